// Turns the library's per-poll key state into hold counts.
#include "frame/KeyHoldTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gamelib/Input.h"

namespace halvenne {

void KeyHoldTable::Update() {
    uint8_t down[gamelib::kKeyCodeCount];
    gamelib::GetKeyStateAll(down);
    for (int i = 0; i < 256; ++i) {
        int& c = counts[i];
        if (down[i]) c = c > 0 ? c + 1 : 1;
        else c = c > 0 ? -1 : (c < 0 && c > INT_MIN ? c - 1 : c);
    }
}

int KeyHoldTable::Held(int keyCode) const { return counts[std::max(0, std::min(255, keyCode))]; }

}  // namespace halvenne
