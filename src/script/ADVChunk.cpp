// Out-of-line destructor so the chunk's virtual table lives in one place.
#include "script/ADVChunk.h"

namespace halvenne {

ADVChunk::~ADVChunk() = default;

}  // namespace halvenne
