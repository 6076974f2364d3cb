// The heap's large blocks and its trim, over glibc's allocator.
#include "platform/HeapTrim.h"

#include <malloc.h>

namespace halvenne::platform {

namespace {

// glibc's own starting threshold: smaller blocks come from the heap.
constexpr int kOwnMappingFrom = 128 * 1024;

}  // namespace

void KeepLargeBlocksApart() {
    // glibc serves a large block from a mapping of its own, but each such block freed raises the
    // threshold to its size (up to 32 MiB), after which pictures come from the heap and stay
    // resident once freed whenever anything lies above them. A threshold set by hand no longer
    // moves. A mapping costs a system call when it is made and freed; pictures are made when a
    // scene loads, not per frame.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
}

void ReturnFreedHeap() {
    // With a pad of 0 the top of each arena is cut back to what is in use, and the free pages
    // inside the arenas are handed back as well.
    malloc_trim(0);
}

}  // namespace halvenne::platform
