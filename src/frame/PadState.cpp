// Counts how long the chosen pad's buttons, stick and hat directions have been held.
#include "frame/PadState.h"

#include <algorithm>

#include "frame/Globals.h"
#include "frame/PadQueries.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"

namespace halvenne {

namespace {

// XInput thumb axes read -32768..32767 and DirectInput axes -1000..1000; a stick direction counts
// as held only past these margins, so a slight lean near centre reads as released.
constexpr int kXInputThreshold = 2000;      // of -32768..32767
constexpr int kDirectInputThreshold = 100;  // of -1000..1000

// A held input's counter rises by one each update, so a value of 1 marks the update it went down;
// a release resets it to 0.
void Count(int& counter, bool on) {
    counter = on ? counter + 1 : 0;
}

}  // namespace

PadState::PadState() {
    // Every single-bit mask gets an entry up front, so Update walks all 32, and Held can tell
    // these masks from any other.
    for (int bit = 0; bit < 32; ++bit) buttons[uint32_t(1) << bit] = 0;
    const int pad = ChosenPad();
    xinput = pad != 0 && gamelib::IsXInputPad(pad);
}

int PadState::ChosenPad() {
    // -1 (never chosen) and 0 both mean that no pad is in use.
    if (!g_systemData) return 0;
    const int pad = g_systemData->values().padNumber;
    if (pad < 1 || pad > gamelib::GetPadCount()) return 0;
    return pad;
}

uint32_t PadState::HatDirections(uint32_t pov) {
    // Up spans both ends of the circle: 31500..36000 and 0..4499 give up, 4500 gives right, 18000
    // gives down. A centred hat (all bits set) is above 36000 and falls through to 0.
    if (pov >= 31500 && pov <= 36000) return gamelib::kPadUp;
    if (pov < 4500) return gamelib::kPadUp;
    if (pov < 13500) return gamelib::kPadRight;
    if (pov < 22500) return gamelib::kPadDown;
    if (pov < 31500) return gamelib::kPadLeft;
    return 0;
}

void PadState::Update() {
    const int pad = ChosenPad();
    if (pad == 0) return;
    uint32_t pressed = 0;
    const uint32_t bits = gamelib::GetPadInput(pad, &pressed);
    // A button the library reports as pressed since its last read restarts at 1, even when its
    // counter was already running, so a quick release and re-press still counts as a new press.
    for (auto& b : buttons) {
        // A button pressed again since the last update starts a new press.
        if (pressed & b.first)
            b.second = 1;
        else
            Count(b.second, (bits & b.first) != 0);
    }

    // XInput pads feed only the stick counters, so their hat counters stay 0.
    if (xinput) {
        gamelib::XInputPadState s;
        if (!gamelib::GetXInputPadState(pad, &s)) return;  // the counters keep their values
        Count(stickUp, s.thumbLY > kXInputThreshold);
        Count(stickDown, s.thumbLY < -kXInputThreshold);
        Count(stickLeft, s.thumbLX < -kXInputThreshold);
        Count(stickRight, s.thumbLX > kXInputThreshold);
        return;
    }
    gamelib::DirectInputPadState s;
    if (!gamelib::GetDirectInputPadState(pad, &s)) return;
    // DirectInput's y axis grows downward, so up is a negative y, unlike XInput's thumbLY.
    Count(stickUp, s.y < -kDirectInputThreshold);
    Count(stickDown, s.y > kDirectInputThreshold);
    Count(stickLeft, s.x < -kDirectInputThreshold);
    Count(stickRight, s.x > kDirectInputThreshold);
    const uint32_t hat = HatDirections(s.pov[0]);
    Count(hatUp, hat == gamelib::kPadUp);
    Count(hatDown, hat == gamelib::kPadDown);
    Count(hatLeft, hat == gamelib::kPadLeft);
    Count(hatRight, hat == gamelib::kPadRight);
}

int PadState::Held(uint32_t mask) const {
    if (ChosenPad() == 0) return 0;
    auto it = buttons.find(mask);
    if (it == buttons.end()) return 0;
    const int button = it->second;
    // For example, with the up button at 0, the stick held up for 5 updates and the hat at 0,
    // Held(kPadUp) returns 5.
    switch (mask) {
        case gamelib::kPadUp:
            return std::max({button, stickUp, hatUp});
        case gamelib::kPadDown:
            return std::max({button, stickDown, hatDown});
        case gamelib::kPadLeft:
            return std::max({button, stickLeft, hatLeft});
        case gamelib::kPadRight:
            return std::max({button, stickRight, hatRight});
        default:
            return button;
    }
}

bool PadState::AnyPressed() const {
    if (ChosenPad() == 0) return false;
    for (const auto& b : buttons)
        if (b.second == 1) return true;
    return false;
}

void InstallLibraryPadQueries() {
    PadQueries& q = LibraryPadQueries();
    // The lambdas ask the library on every call, so each query sees the pads connected at that
    // moment.
    q.count = [] { return gamelib::GetPadCount(); };
    q.names = [](int pad, std::u16string* instance, std::u16string* product) {
        return gamelib::GetPadNames(pad, instance, product);
    };
}

}  // namespace halvenne
