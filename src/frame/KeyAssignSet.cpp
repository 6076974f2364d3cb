// One set of input bindings.
#include "frame/KeyAssignSet.h"

namespace halvenne {

KeyAssignSet::KeyAssignSet() {
    // Each mask shifts past three low bits: Enter's button 2 is 1 << 5 = 32, and System's button 8
    // is 1 << 11 = 2048.
    bindings[KeyAction::Enter] = PadButtonMask(2);
    bindings[KeyAction::Cansel] = PadButtonMask(1);
    bindings[KeyAction::Highspeed] = PadButtonMask(3);
    bindings[KeyAction::Auto] = PadButtonMask(4);
    bindings[KeyAction::Skip] = PadButtonMask(6);
    bindings[KeyAction::Backlog] = PadButtonMask(5);
    bindings[KeyAction::System] = PadButtonMask(8);
}

int KeyAssignSet::Get(KeyAction action) const {
    // find, unlike operator[], never inserts, so a lookup on a const set leaves it unchanged.
    auto it = bindings.find(action);
    return it == bindings.end() ? 0 : it->second;
}

}  // namespace halvenne
