// The keyboard and pad cursor over a layer's grid.
#include "InputFixture.h"
#include "frame/Cursorキー.h"
#include "frame/LineEditor.h"
#include "frame/TextInputState.h"
#include "gamelib/HeadlessControl.h"
#include "platform/ScriptedInputMethod.h"

namespace halvenne {
namespace {

using gamelib::headless::InjectKey;

class CursorTest : public InputFixture {
  protected:
    // Cells are listed row by row, each holding the id of the button there; equal ids in
    // neighbouring cells make one wide button.
    void SetGrid(int columns, int rows, std::deque<int> cells) {
        grid.columns = columns;
        grid.rows = rows;
        grid.cells = std::move(cells);
    }
    // One update: poll, then the cursor.
    void Step() {
        Poll();
        cursor.Update();
    }
    // The key is down for one update and up for the next, so a tap moves at most once and leaves
    // no held key behind for the following tap.
    void Tap(int key) {
        InjectKey(key, true);
        Step();
        InjectKey(key, false);
        Step();
    }

    // A name field being typed in, over a scripted input method.
    platform::ScriptedInputMethod* StartTyping() {
        // g_textInputState owns the source. The raw pointer returned stays valid until TearDown
        // resets that state.
        g_textInputState = std::make_unique<TextInputState>();
        auto source = std::make_unique<platform::ScriptedInputMethod>();
        platform::ScriptedInputMethod* raw = source.get();
        g_textInputState->source = std::move(source);
        g_textInputState->StartTyping(editor);
        return raw;
    }
    void TearDown() override {
        // The text input state is dropped before the fixture's own teardown runs.
        g_textInputState.reset();
        InputFixture::TearDown();
    }

    CursorGrid grid;
    // The second argument enables the W/A/S/D keys; the noWasd cursor below is made with it off.
    Cursorキー cursor{&grid, true};
    LineEditor editor{10};
};

TEST_F(CursorTest, HeldDownRepeatsEveryTenUpdatesAndWraps) {
    SetGrid(1, 3, {0, 1, 2});
    cursor.Place(0, 0);
    // Held Down moves on the first update and then on every tenth: updates 1, 11 and 21. The row
    // goes 0 to 1 to 2, then wraps to 0.
    InjectKey(gamelib::kKeyDown, true);
    std::vector<int> movedAt;
    int lastRow = cursor.row;
    for (int update = 1; update <= 25; ++update) {
        Step();
        if (cursor.row != lastRow) movedAt.push_back(update);
        lastRow = cursor.row;
    }
    EXPECT_EQ(movedAt, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(cursor.row, 0);  // 0 -> 1 -> 2 -> wrapped to 0
    InjectKey(gamelib::kKeyDown, false);
    // After the release, 25 more updates leave row 0 unchanged.
    for (int update = 0; update < 25; ++update) Step();
    EXPECT_EQ(cursor.row, 0);  // a released key never fires
}

TEST_F(CursorTest, FirstPressPlacesOnTheHomeCellOnly) {
    SetGrid(3, 2, {0, 1, 2, 3, 4, 5});
    const struct {
        int homeColumn, homeRow, wantColumn, wantRow;
    } rows[] = {{1, 1, 1, 1}, {0, 0, 0, 0}, {7, 9, 2, 1}, {-1, -1, 0, 0}};
    for (const auto& r : rows) {
        cursor.Unplace(r.homeColumn, r.homeRow);
        Tap(gamelib::kKeyRight);
        ASSERT_TRUE(cursor.IsPlaced());
        EXPECT_EQ(cursor.column, r.wantColumn) << r.homeColumn;
        EXPECT_EQ(cursor.row, r.wantRow) << r.homeRow;
    }
}

TEST_F(CursorTest, AButtonSpanningCellsIsCrossedInOneMove) {
    // Columns 1 and 2 share id 8. Right from column 1 skips column 2 and reaches id 9 at column 3.
    // Left from 3 stops at column 2, the first cell of id 8 it meets.
    SetGrid(4, 1, {7, 8, 8, 9});
    cursor.Place(1, 0);
    Tap(gamelib::kKeyRight);
    EXPECT_EQ(cursor.column, 3);
    Tap(gamelib::kKeyLeft);
    EXPECT_EQ(cursor.column, 2);  // lands on the first cell of the wide button going left
    // In a row that is a single button, Right finds no other id and wraps back to column 0.
    SetGrid(2, 1, {5, 5});        // a row of one button comes back where it was
    cursor.Place(0, 0);
    Tap(gamelib::kKeyRight);
    EXPECT_EQ(cursor.column, 0);
}

TEST_F(CursorTest, EveryKeyOfADirectionMovesIt) {
    const struct {
        int key;
        int dColumn, dRow;
    } rows[] = {
        {gamelib::kKeyUp, 0, -1},   {0x11, 0, -1}, {0x48, 0, -1},  // Up, W, numpad 8
        {gamelib::kKeyDown, 0, 1},  {0x1F, 0, 1},  {0x50, 0, 1},   // Down, S, numpad 2
        {gamelib::kKeyLeft, -1, 0}, {0x1E, -1, 0}, {0x4B, -1, 0},  // Left, A, numpad 4
        {gamelib::kKeyRight, 1, 0}, {0x20, 1, 0},  {0x4D, 1, 0},   // Right, D, numpad 6
    };
    SetGrid(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Each key is tapped from the centre of a 3 by 3 grid, so every direction reaches a neighbour
    // without wrapping.
    for (const auto& r : rows) {
        cursor.Place(1, 1);
        Tap(r.key);
        EXPECT_EQ(cursor.column, 1 + r.dColumn) << "key " << r.key;
        EXPECT_EQ(cursor.row, 1 + r.dRow) << "key " << r.key;
    }
}

TEST_F(CursorTest, TypingLeavesOnlyUpDownAndThePad) {
    SetGrid(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    // While typing, the left and right arrows, W/A/S/D and the numpad keys are ignored; only Up
    // and Down move the cursor. The pad's right direction still moves it.
    StartTyping();
    const struct {
        int key;
        bool moves;
    } rows[] = {{0x1E, false},
                {0x20, false},
                {gamelib::kKeyLeft, false},
                {gamelib::kKeyRight, false},
                {0x11, false},
                {0x1F, false},
                {0x48, false},
                {0x50, false},
                {0x4B, false},
                {0x4D, false},
                {gamelib::kKeyUp, true},
                {gamelib::kKeyDown, true}};
    for (const auto& r : rows) {
        cursor.Place(1, 1);
        Tap(r.key);
        EXPECT_EQ(cursor.column != 1 || cursor.row != 1, r.moves) << "key " << r.key;
    }
    const int pad = gamelib::headless::InjectPadConnect(true, "pad", "guid");
    g_systemData->Modify().padNumber = pad;
    cursor.Place(1, 1);
    gamelib::headless::InjectPadDirection(pad, gamelib::kPadRight, true);
    Step();
    EXPECT_EQ(cursor.column, 2);
}

TEST_F(CursorTest, LayerWithoutWasdIgnoresThoseKeysOnly) {
    // This is a second cursor over the same grid, with WASD off: D leaves it on column 1, while
    // the Right arrow moves it to 2. Polling by hand keeps the fixture's own cursor from updating.
    Cursorキー noWasd(&grid, false);
    SetGrid(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    noWasd.Place(1, 1);
    InjectKey(0x20, true);  // D
    Poll();
    noWasd.Update();
    EXPECT_EQ(noWasd.column, 1);
    InjectKey(0x20, false);
    InjectKey(gamelib::kKeyRight, true);
    Poll();
    noWasd.Update();
    EXPECT_EQ(noWasd.column, 2);
}

TEST_F(CursorTest, CompositionBlocksEverything) {
    SetGrid(1, 3, {0, 1, 2});
    cursor.Place(0, 0);
    platform::ScriptedInputMethod* source = StartTyping();
    platform::Composition composing;
    // While the input method holds uncommitted text, Down does not move the cursor. Once Enter is
    // sent through the method, Down moves it to row 1.
    composing.text = u"かな";
    source->Compose(composing);
    Tap(gamelib::kKeyDown);
    EXPECT_EQ(cursor.row, 0);
    source->Navigate(platform::NavigateKey::Enter, 1);
    Tap(gamelib::kKeyDown);
    EXPECT_EQ(cursor.row, 1);
}

TEST_F(CursorTest, EmptyOrShrunkenGrids) {
    // A grid with no columns or no rows leaves the cursor unplaced after a key press.
    for (auto dims : {std::pair<int, int>{0, 3}, {3, 0}, {0, 0}}) {
        SetGrid(dims.first, dims.second, {});
        cursor.Unplace(0, 0);
        Tap(gamelib::kKeyDown);
        EXPECT_FALSE(cursor.IsPlaced()) << dims.first << "x" << dims.second;
    }
    // The grid shrank under a placed cursor: it has no cell, and the next key places it anew.
    SetGrid(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    cursor.Place(2, 2);
    // Home is set to (0,0). After the grid shrinks to 2 by 2, the cursor at (2,2) has no cell, so
    // the Down tap places it on home, which holds id 0.
    cursor.homeColumn = 0;
    cursor.homeRow = 0;
    SetGrid(2, 2, {0, 1, 3, 4});
    int id = -1;
    EXPECT_FALSE(cursor.CellId(&id));
    Tap(gamelib::kKeyDown);
    EXPECT_EQ(cursor.column, 0);
    EXPECT_EQ(cursor.row, 0);
    EXPECT_TRUE(cursor.CellId(&id));
    EXPECT_EQ(id, 0);
}

}  // namespace
}  // namespace halvenne
