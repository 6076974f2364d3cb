// Moves a screen layer's keyboard cursor over its grid, with the key-repeat rule.
#include "frame/Cursorキー.h"

#include <algorithm>

#include "frame/Globals.h"
#include "frame/KeyHoldTable.h"
#include "frame/PadState.h"
#include "frame/TextInputState.h"
#include "gamelib/Input.h"

namespace halvenne {

namespace {

// Fires at once when pressed, then every 10 updates (a third of a second) while held.
bool Fires(int holdCount) {
    // The hold count is 1 on the update a key goes down, and 0 while it is up. So a count of 1, 11
    // or 21 fires, 2 to 10 do not, and a key that is not held never fires.
    return holdCount > 0 && holdCount % 10 == 1;
}

// False while no key hold table exists, that is before CreateInputStates or after
// ReleaseGameGlobals; PadFires does the same without a pad state.
bool KeyFires(int keyCode) {
    return g_keyHoldTable && Fires(g_keyHoldTable->Held(keyCode));
}
bool PadFires(uint32_t mask) {
    return g_padState && Fires(g_padState->Held(mask));
}

// Each value indexes fires[] twice: slots 0 to 3 hold the keyboard's directions and slots 4 to 7
// the pad's, and i % 4 maps a slot back to its direction.
enum Direction { kUp, kDown, kLeft, kRight };

// Library key codes.
constexpr int kW = 0x11, kA = 0x1E, kS = 0x1F, kD = 0x20;
constexpr int kNumpad8 = 0x48, kNumpad4 = 0x4B, kNumpad6 = 0x4D, kNumpad2 = 0x50;

}  // namespace

Cursorキー::Cursorキー(const CursorGrid* grid, bool allowWasd) : grid(grid), allowWasd(allowWasd) {}

void Cursorキー::Place(int c, int r) {
    column = c;
    row = r;
    notPlaced = false;
}

void Cursorキー::Unplace(int homeC, int homeR) {
    column = -1;
    row = -1;
    notPlaced = true;
    homeColumn = homeC;
    homeRow = homeR;
}

bool Cursorキー::CellId(int* id) const {
    if (notPlaced || !grid) return false;
    if (column < 0 || row < 0 || column >= grid->columns || row >= grid->rows) return false;
    const size_t index = size_t(row) * size_t(grid->columns) + size_t(column);
    if (index >= grid->cells.size()) return false;
    if (id) *id = grid->cells[index];
    return true;
}

void Cursorキー::Update() {
    if (!grid || grid->columns <= 0 || grid->rows <= 0) return;
    if (ImeComposing()) return;
    // While a key-input field is active, only the Up and Down arrows and the pad move the cursor.
    // The Left and Right arrows, the numeric pad and W/A/S/D are ignored then.
    const bool typing = g_textInputState && g_textInputState->typingActive != 0;
    const bool wasd = allowWasd && !typing;

    bool fires[8] = {};
    fires[kUp] =
        KeyFires(gamelib::kKeyUp) || (wasd && KeyFires(kW)) || (!typing && KeyFires(kNumpad8));
    fires[kDown] =
        KeyFires(gamelib::kKeyDown) || (wasd && KeyFires(kS)) || (!typing && KeyFires(kNumpad2));
    fires[kLeft] =
        (wasd && KeyFires(kA)) || (!typing && (KeyFires(gamelib::kKeyLeft) || KeyFires(kNumpad4)));
    fires[kRight] =
        (wasd && KeyFires(kD)) || (!typing && (KeyFires(gamelib::kKeyRight) || KeyFires(kNumpad6)));
    fires[4 + kUp] = PadFires(gamelib::kPadUp);
    fires[4 + kDown] = PadFires(gamelib::kPadDown);
    fires[4 + kLeft] = PadFires(gamelib::kPadLeft);
    fires[4 + kRight] = PadFires(gamelib::kPadRight);

    const int columns = grid->columns;
    const int rows = grid->rows;
    // Column and row always lie inside the grid here because of the modulo steps; a deque shorter
    // than columns * rows reads as 0.
    auto cellAt = [&](int c, int r) -> int {
        const size_t index = size_t(r) * size_t(columns) + size_t(c);
        return index < grid->cells.size() ? grid->cells[index] : 0;
    };

    int startId = 0;
    // A cursor left outside a grid that shrank has no cell: it is placed anew.
    const bool onCell = CellId(&startId);
    // Keyboard and pad are checked separately, so holding Up on both in one update moves two
    // cells. Placing a cursor ends the update at once, so only one placement happens.
    for (int i = 0; i < 8; ++i) {
        if (!fires[i]) continue;
        if (!onCell) {
            // Example: home (5, 2) on a grid of 3 columns and 2 rows places the cursor at (2, 1).
            Place(std::clamp(homeColumn, 0, columns - 1), std::clamp(homeRow, 0, rows - 1));
            return;
        }
        const Direction d = Direction(i % 4);
        const bool vertical = d == kUp || d == kDown;
        const int limit = vertical ? rows : columns;
        // The loop is capped at one full lap. In a row of 4 cells that all hold id 7, starting at
        // column 1, no step breaks, and after 4 steps the cursor is back on column 1.
        for (int step = 0; step < limit; ++step) {
            switch (d) {
                case kUp:
                    // Adding rows first keeps the operand non-negative. Up from row 0 of 3 rows
                    // gives (0 + 2) % 3 = 2.
                    row = (row + rows - 1) % rows;
                    break;
                case kDown:
                    row = (row + 1) % rows;
                    break;
                case kLeft:
                    column = (column + columns - 1) % columns;
                    break;
                case kRight:
                    column = (column + 1) % columns;
                    break;
            }
            // A button spanning several cells is crossed in one move.
            if (cellAt(column, row) != startId) break;
        }
    }
}

}  // namespace halvenne
