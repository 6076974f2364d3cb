// Storage of the draw log pointer.
#include "adv/ADVDrawRecorder.h"

namespace halvenne {

std::vector<std::string>* ADVDrawRecorder::log_ = nullptr;

}  // namespace halvenne
