// Merging two cursor grids side by side.
#include "frame/CursorGrid.h"

#include <algorithm>

namespace halvenne {
namespace {

// The cell of g at (column, row), the row clamped to the grid's bottom row so that a shorter
// grid repeats its last row; 0 where the grid has no such cell.
int CellOf(const CursorGrid& g, int column, int row) {
    int r = std::max(0, std::min(row, g.rows - 1));
    long index = long(r) * g.columns + column;
    if (index < 0 || index >= long(g.cells.size())) return 0;
    return g.cells[size_t(index)];
}

CursorGrid Merge(const CursorGrid& left, const CursorGrid& right) {
    CursorGrid out;
    out.columns = left.columns + right.columns;
    out.rows = std::max(left.rows, right.rows);
    for (int r = 0; r < out.rows; ++r) {
        for (int c = 0; c < out.columns; ++c) {
            if (c < left.columns)
                out.cells.push_back(CellOf(left, c, r));
            else
                out.cells.push_back(CellOf(right, c - left.columns, r));
        }
    }
    return out;
}

}  // namespace

void MergeCursorGridsSideBySide(CursorGrid& a, const CursorGrid& b, int, bool) {
    a = Merge(a, b);
}

void MergeCursorGridsSideBySideSwapped(CursorGrid& a, const CursorGrid& b, int, bool) {
    a = Merge(b, a);
}

}  // namespace halvenne
