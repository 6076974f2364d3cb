// Per-update mouse state from the library's button state and press log.
#include "frame/MouseState.h"

#include "gamelib/Input.h"

namespace halvenne {

namespace {
int SlotOf(int buttonMask) {
    switch (buttonMask) {
        case gamelib::kMouseLeft:
            return 0;
        case gamelib::kMouseRight:
            return 1;
        case gamelib::kMouseMiddle:
            return 2;
        default:
            return -1;
    }
}
}  // namespace

void MouseState::Update() {
    wheel = gamelib::TakeMouseWheel();
    for (auto& list : presses) list.clear();
    gamelib::MouseLogRecord r{};
    while (gamelib::TakeMouseLogRecord(&r)) {
        int slot = SlotOf(r.button);
        if (slot >= 0 && r.down) presses[slot].push_back(ToLogicalPoint({r.x, r.y}));
    }
    // A click that went down and up since the last update still reads as a press now, and
    // a second click in the next update is a new press, not a longer hold.
    int pressed = 0;
    const int bits = gamelib::PollMouseButtons(&pressed);
    const int masks[3] = {gamelib::kMouseLeft, gamelib::kMouseRight, gamelib::kMouseMiddle};
    for (int i = 0; i < 3; ++i)
        held[i] = (pressed & masks[i]) ? 1 : (bits & masks[i]) ? held[i] + 1 : 0;
    // A press brings the pointer with it (a touch screen's tap, a remote desktop's click): the
    // buttons hit-test where it landed, also in a layer that takes the pointer's position only
    // after its buttons have run.
    if (pressed != 0) gamelib::GetMousePoint(&g_mouseCursor.x, &g_mouseCursor.y);
}

std::vector<ScreenPoint> MouseState::GetClicks(int buttonMask) const {
    int slot = SlotOf(buttonMask);
    return slot < 0 ? std::vector<ScreenPoint>() : presses[slot];
}

int MouseState::Held(int buttonMask) const {
    int slot = SlotOf(buttonMask);
    return slot < 0 ? 0 : held[slot];
}

int MouseState::PressedButtons() const {
    return (held[0] == 1 ? gamelib::kMouseLeft : 0) | (held[1] == 1 ? gamelib::kMouseRight : 0) |
           (held[2] == 1 ? gamelib::kMouseMiddle : 0);
}

}  // namespace halvenne
