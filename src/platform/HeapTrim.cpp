// The heap trim over glibc's allocator.
#include "platform/HeapTrim.h"

#include <malloc.h>

namespace halvenne::platform {

void ReturnFreedHeap() {
    // With a pad of 0 the top of each arena is cut back to what is in use, and the free pages
    // inside the arenas are handed back as well.
    malloc_trim(0);
}

}  // namespace halvenne::platform
