// Screen layers: the event queue's order and the cursor-grid merges.
#include <gtest/gtest.h>

#include <type_traits>

#include "frame/AbsControlWindow.h"
#include "frame/CursorGrid.h"

namespace halvenne {
namespace {

// Buttons and the keyboard cursor keep pointers into their layer.
static_assert(!std::is_copy_constructible_v<AbsControlWindow> &&
                  !std::is_move_constructible_v<AbsControlWindow> &&
                  !std::is_copy_assignable_v<AbsControlWindow> &&
                  !std::is_move_assignable_v<AbsControlWindow>,
              "a screen layer must stay where its buttons point");

TEST(EventQueue, CodesAreTakenOnePerUpdateInPostingOrder) {
    AbsControlWindow layer;
    // Two buttons post in the same update.
    layer.PostEvent(17);
    layer.PostEvent(18);
    int code = 0;
    ASSERT_TRUE(layer.TakeEvent(&code));
    EXPECT_EQ(code, 17);
    // Posted after 17 was taken, 13 still waits behind 18, so codes come out first-in first-out
    // however posts and takes interleave.
    layer.PostEvent(13);
    ASSERT_TRUE(layer.TakeEvent(&code));
    EXPECT_EQ(code, 18);
    ASSERT_TRUE(layer.TakeEvent(&code));
    EXPECT_EQ(code, 13);
    // With the queue empty, TakeEvent returns false and leaves the out value as it was, here the
    // 13 taken last.
    EXPECT_FALSE(layer.TakeEvent(&code));
    EXPECT_EQ(code, 13);
}

// Sets the fields directly, so a case can give a cell count that does not match columns times
// rows; cells are read row by row.
CursorGrid Grid(int columns, int rows, std::deque<int> cells) {
    CursorGrid g;
    g.columns = columns;
    g.rows = rows;
    g.cells = std::move(cells);
    return g;
}

TEST(CursorGridMerge, SideBySideAndSwapped) {
    const CursorGrid tabs = Grid(1, 6, {10, 11, 12, 13, 14, 15});
    // Six rows against two: the merged grid takes the taller height, and the extra rows exercise
    // the repeat rule.
    const CursorGrid panel = Grid(3, 2, {1, 2, 3, 4, 5, 6});
    struct Case {
        const char* name;
        CursorGrid a, b;
        bool swapped;
        CursorGrid expected;
    };
    // The swapped merge puts b on the left: tabs and panel merge to 4 columns, and rows 3 to 6
    // repeat the panel's bottom row 4, 5, 6 beside tabs 12 to 15.
    const std::vector<Case> cases = {
        {"panel left of the tab column: the short panel repeats its bottom row", tabs, panel, true,
         Grid(4, 6,
              {1, 2, 3, 10, 4, 5, 6, 11, 4, 5, 6, 12, 4, 5, 6, 13, 4, 5, 6, 14, 4, 5, 6, 15})},
        {"tab column left of the panel", tabs, panel, false,
         Grid(4, 6,
              {10, 1, 2, 3, 11, 4, 5, 6, 12, 4, 5, 6, 13, 4, 5, 6, 14, 4, 5, 6, 15, 4, 5, 6})},
        {"equal heights join row by row", Grid(2, 2, {1, 2, 3, 4}), Grid(1, 2, {7, 8}), false,
         Grid(3, 2, {1, 2, 7, 3, 4, 8})},
        {"a grid without rows gives cells of 0", Grid(2, 0, {}), Grid(1, 2, {7, 8}), false,
         Grid(3, 2, {0, 0, 7, 0, 0, 8})},
        {"a grid with too few cells gives 0 where they are missing", Grid(2, 2, {1, 2, 3}),
         Grid(1, 2, {7, 8}), false, Grid(3, 2, {1, 2, 7, 3, 0, 8})},
        {"empty cells keep their id", Grid(1, 1, {-1}), Grid(1, 1, {5}), false,
         Grid(2, 1, {-1, 5})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The merge writes its result into its first argument, so each case works on a copy of a.
        CursorGrid a = c.a;
        if (c.swapped)
            MergeCursorGridsSideBySideSwapped(a, c.b, 0, false);
        else
            MergeCursorGridsSideBySide(a, c.b, 0, false);
        EXPECT_EQ(a.columns, c.expected.columns);
        EXPECT_EQ(a.rows, c.expected.rows);
        EXPECT_EQ(a.cells, c.expected.cells);
    }
}

}  // namespace
}  // namespace halvenne
