// Turns the library's per-poll key state into hold counts.
#include "frame/KeyHoldTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "gamelib/Input.h"

namespace halvenne {

void KeyHoldTable::Update() {
    uint8_t state[gamelib::kKeyCodeCount];
    gamelib::GetKeyStateAll(state);
    for (int i = 0; i < 256; ++i) {
        int& c = counts[i];
        // A key pressed again since the last update starts a new press, even when it was
        // released and pressed in between two updates.
        if (state[i] == gamelib::kKeyStatePressed)
            c = 1;
        else if (state[i] == gamelib::kKeyStateHeld)
            c = c > 0 ? c + 1 : 1;
        else
            c = c > 0 ? -1 : (c < 0 && c > INT_MIN ? c - 1 : c);
    }
}

int KeyHoldTable::Held(int keyCode) const {
    return counts[std::max(0, std::min(255, keyCode))];
}

bool KeyHoldTable::AnyPressed() const {
    return std::any_of(std::begin(counts), std::end(counts), [](int c) { return c == 1; });
}

}  // namespace halvenne
