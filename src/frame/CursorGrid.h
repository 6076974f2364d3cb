// The cursor grid of a screen layer: which button id sits in which cell, and the two ways of
// merging grids.
#pragma once

#include <deque>

namespace halvenne {

// Row-major cells: the cell at (column, row) is cells[row * columns + column] and holds the id
// of the button occupying it (a button may occupy several cells; -1 marks an empty cell).
// Owners set columns and rows and append the cells row by row, and rebuild the grid whenever
// their set of selectable buttons changes.
struct CursorGrid {
    int columns = 0;
    int rows = 0;
    std::deque<int> cells;

    bool operator==(const CursorGrid& o) const {
        return columns == o.columns && rows == o.rows && cells == o.cells;
    }
    bool operator!=(const CursorGrid& o) const { return !(*this == o); }
};

// Replaces a by a and b side by side, a on the left, aligned at the top row. The shorter grid
// repeats its bottom row downwards, so moving sideways from any row lands on a button; a grid
// with no rows contributes cells of 0. Every caller passes rowOffset 0 and fill false; other
// values are accepted and ignored.
void MergeCursorGridsSideBySide(CursorGrid& a, const CursorGrid& b, int rowOffset, bool fill);
// The same with b on the left and a on the right; the result again replaces a.
void MergeCursorGridsSideBySideSwapped(CursorGrid& a, const CursorGrid& b, int rowOffset,
                                       bool fill);

}  // namespace halvenne
