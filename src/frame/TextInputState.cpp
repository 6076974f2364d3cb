// Sending the name field's pending key presses.
#include "frame/TextInputState.h"

#include <vector>

namespace halvenne {
namespace {

constexpr int kVirtualKeys[kPendingKeyCount] = {platform::kVkReturn, platform::kVkLeft,
                                                platform::kVkRight,  platform::kVkSpace,
                                                platform::kVkUp,     platform::kVkDown};
// The send buffer holds 1000 records, a press and a release each.
constexpr int kMaxPresses = 500;

}  // namespace

int TextInputState::PendingTotal() const {
    int total = 0;
    for (int n : pendingKeys) total += n;
    return total;
}

void TextInputState::SendPendingKeys() {
    std::vector<int> keys;
    for (int k = 0; k < kPendingKeyCount; ++k) {
        for (int i = 0; i < pendingKeys[k] && int(keys.size()) < kMaxPresses; ++i)
            keys.push_back(kVirtualKeys[k]);
        pendingKeys[k] = 0;
    }
    if (!keys.empty()) platform::SendKeyPresses(keys.data(), int(keys.size()));
}

void TextInputState::DropPendingKeys() {
    for (int& n : pendingKeys) n = 0;
}

}  // namespace halvenne
