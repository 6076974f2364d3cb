// The keyboard and pad cursor of a screen layer: which cell of the layer's cursor grid is
// selected, moved by the arrow keys, W/A/S/D, the numeric pad and the pad's directions.
#pragma once

#include "frame/CursorGrid.h"

namespace halvenne {

class Cursorキー {
  public:
    // Not placed, home cell (0, 0). The grid is the owner's and must outlive the cursor.
    Cursorキー(const CursorGrid* grid, bool allowWasd);
    virtual ~Cursorキー() = default;

    // Once per update, before the layer's buttons: a direction fires when its key or pad
    // direction has been held 1, 11, 21, ... updates. The first firing places a cursor that
    // is not placed on its home cell (clamped to the grid) and does nothing more; later ones
    // step one cell with wrap-around, crossing every cell of the button it started on. Does
    // nothing without a grid (no rows or columns) or while the input method is composing;
    // while a key-input field is active only Up, Down and the pad move it.
    virtual void Update();

    // Places the cursor on a cell (no checks: the owner knows its grid).
    void Place(int column, int row);
    // Makes the cursor not placed; the next direction places it on this home cell.
    void Unplace(int homeColumn, int homeRow);
    bool IsPlaced() const { return !notPlaced; }
    // The id in the cell under the cursor; false when not placed or when the cursor lies
    // outside the grid (a grid that shrank under it).
    bool CellId(int* id) const;

    const CursorGrid* grid;
    int column = -1;
    int row = -1;
    bool notPlaced = true;
    int homeColumn = 0;
    int homeRow = 0;
    bool allowWasd;
};

}  // namespace halvenne
