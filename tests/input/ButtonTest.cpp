// Buttons selected and decided by the mouse, the keys and the pad.
#include <memory>

#include "InputFixture.h"
#include "frame/AbsControlWindow.h"
#include "gamelib/HeadlessControl.h"

namespace halvenne {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

// The ids name both the buttons and the grid cells that hold them, so cursor cell (0,1), which
// holds kIdB, is button B.
constexpr int kIdA = 10, kIdB = 11;
// Each button posts its own event code to the layer when decided, and TakeEvent hands the codes
// back in posting order.
constexpr int kEventA = 13, kEventB = 15;

// A column of two buttons: A at (100,100)-(200,150), B at (100,200)-(200,250).
class ButtonTest : public InputFixture {
  protected:
    // The grid is filled before the buttons are made. The pointer is parked at (700,500), outside
    // both rectangles, so every test starts with nothing hovered and the cursor unplaced.
    void SetUp() override {
        InputFixture::SetUp();
        layer.cursorGrid.columns = 1;
        layer.cursorGrid.rows = 2;
        layer.cursorGrid.cells = {kIdA, kIdB};
        MakeButtons();
        InjectMouseMove(700, 500);  // away from both
    }
    void MakeButtons(bool enabledA = true) {
        // Both old buttons are destroyed before either new one is built, so two buttons with one
        // id never exist at once.
        a.reset();
        b.reset();
        a = std::make_unique<AbsObjButton>(kIdA, 100, 100, 200, 150, kEventA, &layer, enabledA);
        b = std::make_unique<AbsObjButton>(kIdB, 100, 200, 200, 250, kEventB, &layer);
    }
    // One update of the layer, in the order every layer runs it.
    void Step() {
        Poll();
        // HoveredButtonId is cleared before the buttons run, so only a button hovered in this
        // update can set it. The cursor moves first, so the buttons see its new cell, and A
        // updates before B, which fixes the order of their events.
        HoveredButtonId = -1;
        layer.cursor.Update();
        UpdateMouseIdle();
        a->Update();
        b->Update();
    }
    std::vector<int> TakeEvents() {
        std::vector<int> out;
        // TakeEvent returns false once the queue is empty, so the loop drains every event posted
        // since the last call.
        int code = 0;
        while (layer.TakeEvent(&code)) out.push_back(code);
        return out;
    }

    AbsControlWindow layer;
    std::unique_ptr<AbsObjButton> a, b;
};

TEST_F(ButtonTest, ClickInsideDecidesOncePerPress) {
    // The click leaves the pointer at (150,120). The first update decides A once and posts
    // kEventA. The second sees no new press, so A falls back to being selected by mouse hover and
    // posts nothing.
    InjectMouseClick(gamelib::kMouseLeft, 150, 120);
    Step();
    EXPECT_EQ(a->state, kButtonPushed);
    EXPECT_EQ(a->decideSource, kDecideMouse);
    EXPECT_FALSE(LastDecideByKeys);
    EXPECT_EQ(b->state, kButtonIdle);
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventA});
    Step();
    EXPECT_EQ(a->state, kButtonSelected);
    EXPECT_EQ(a->hoverKind, kHoverMouse);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, PressThatBeganOutsideDoesNotDecide) {
    // The press begins at (10,10), outside A, and is still held when the pointer moves onto A, so
    // A is only hovered, never decided.
    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 10, 10, true);
    Step();
    InjectMouseMove(150, 120);
    Step();
    EXPECT_EQ(a->state, kButtonSelected);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, ClickIsTestedInWorkScreenPixels) {
    // In windowMode 3, window pixels are scaled by 2/3, so (225,180) becomes (150,120), inside A.
    g_systemData->Modify().windowMode = 3;
    InjectMouseClick(gamelib::kMouseLeft, 225, 180);  // (150, 120) on the work screen
    Step();
    EXPECT_EQ(a->state, kButtonPushed);
    g_systemData->Modify().windowMode = 0;
    // In windowMode 0 the scale is 5/4 with truncation, so (100,170) becomes (125,212). That point
    // lies inside B's 100..200 by 200..250, not inside A.
    InjectMouseClick(gamelib::kMouseLeft, 100, 170);  // (125, 212)
    Step();
    EXPECT_EQ(b->state, kButtonPushed);
}

TEST_F(ButtonTest, DecideKeysOnTheCursorButton) {
    // Return and Space are the two default decide keys.
    for (int key : {gamelib::kKeyReturn, 0x39}) {
        // The flag is cleared each round so the second key's check cannot pass on the first key's
        // leftover value.
        LastDecideByKeys = false;
        // Column 0, row 1 holds kIdB, so the decide key acts on B.
        layer.cursor.Place(0, 1);
        InjectKey(key, true);
        Step();
        EXPECT_EQ(b->state, kButtonPushed) << key;
        EXPECT_EQ(b->hoverKind, kHoverCursor);
        EXPECT_EQ(b->decideSource, kDecideKeyboard);
        EXPECT_TRUE(LastDecideByKeys);
        EXPECT_EQ(a->state, kButtonIdle);
        EXPECT_EQ(TakeEvents(), std::vector<int>{kEventB});
        InjectKey(key, false);
        // After the release, B returns to selected under the cursor: the held key was counted
        // once.
        Step();
        EXPECT_EQ(b->state, kButtonSelected);  // a held key decides once
        // A further idle update keeps the last decide source as keyboard.
        Step();
        EXPECT_EQ(b->decideSource, kDecideKeyboard);
    }
}

TEST_F(ButtonTest, DecideKeyWithOnlyTheMouseHoveringDoesNothing) {
    // The cursor was never placed, so Return has no cursor button to decide; mouse hover alone
    // only selects A.
    InjectMouseMove(150, 120);
    InjectKey(gamelib::kKeyReturn, true);
    Step();
    EXPECT_EQ(a->state, kButtonSelected);
    EXPECT_EQ(a->hoverKind, kHoverMouse);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, PadDecideButtonOnTheCursorButton) {
    const int pad = gamelib::headless::InjectPadConnect(true, "pad", "guid");
    // The input states are remade after the pad is chosen, because the pad state takes its pad
    // settings when it is made.
    g_systemData->Modify().padNumber = pad;
    MakeInputStates();
    layer.cursor.Place(0, 0);
    gamelib::headless::InjectPadButton(pad, 2, true);  // mask 32, the default decide
    Step();
    EXPECT_EQ(a->state, kButtonPushed);
    EXPECT_EQ(a->decideSource, kDecidePad);
    // A pad decide sets LastDecideByKeys as the keyboard does.
    EXPECT_TRUE(LastDecideByKeys);
    // Without a chosen pad the same button does nothing.
    gamelib::headless::InjectPadButton(pad, 2, false);
    Step();
    // padNumber -1 and 0 both mean no pad is chosen. The same pad button leaves A selected under
    // the cursor and posts nothing, so only the first kEventA ever reaches the queue.
    for (int number : {-1, 0}) {
        g_systemData->Modify().padNumber = number;
        gamelib::headless::InjectPadButton(pad, 2, true);
        Step();
        EXPECT_EQ(a->state, kButtonSelected) << number;
        gamelib::headless::InjectPadButton(pad, 2, false);
        Step();
    }
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventA});
}

TEST_F(ButtonTest, MouseTakesPrecedenceOverTheCursor) {
    // The cursor sits on B while the pointer is over A.
    layer.cursor.Place(0, 1);
    InjectMouseMove(150, 120);
    Step();
    EXPECT_EQ(a->state, kButtonSelected);
    EXPECT_EQ(a->hoverKind, kHoverMouse);
    EXPECT_EQ(b->state, kButtonIdle);
    EXPECT_EQ(HoveredButtonId, kIdA);
    EXPECT_TRUE(MouseOverButton);
    // Hovering took the cursor off the grid, to resume from the hovered button.
    EXPECT_FALSE(layer.cursor.IsPlaced());
}

TEST_F(ButtonTest, CursorResumesFromTheLastHoveredButton) {
    // The buttons were made after the grid was filled, so their copies equal the grid: the
    // home cell must still be searched.
    InjectMouseMove(150, 220);
    Step();
    // Hovering B records row 1, B's cell, as the home the cursor resumes from.
    EXPECT_EQ(b->controller.HomeRow(), 1);
    InjectMouseMove(700, 500);
    Step();
    // With the cursor unplaced, the first Down press places it on the home cell rather than moving
    // it, so it lands on row 1 and not past it.
    InjectKey(gamelib::kKeyDown, true);
    Step();
    EXPECT_EQ(layer.cursor.row, 1);
    EXPECT_EQ(b->state, kButtonSelected);
    EXPECT_EQ(b->hoverKind, kHoverCursor);
    EXPECT_EQ(a->state, kButtonIdle);
}

TEST_F(ButtonTest, GridChangedAfterTheButtonWasMade) {
    // The grid becomes one row {B, A} after the buttons were made. Hovering A must therefore find
    // its home in the grid as it is now: column 1, row 0.
    layer.cursorGrid.columns = 2;
    layer.cursorGrid.rows = 1;
    layer.cursorGrid.cells = {kIdB, kIdA};
    InjectMouseMove(150, 120);
    Step();
    EXPECT_EQ(a->controller.HomeColumn(), 1);
    EXPECT_EQ(a->controller.HomeRow(), 0);
}

TEST_F(ButtonTest, ButtonLockedByAnotherStaysIdle) {
    // Another id holds the lock, so A ignores the click and posts nothing.
    LockedButtonId = 99;
    InjectMouseClick(gamelib::kMouseLeft, 150, 120);
    Step();
    EXPECT_EQ(a->state, kButtonIdle);
    EXPECT_TRUE(TakeEvents().empty());
    // The locking button keeps its state while its press animation runs.
    LockedButtonId = kIdA;
    // A is forced into pushed while holding the lock. With the pointer away, the update keeps that
    // state and B stays idle.
    a->state = kButtonPushed;
    InjectMouseMove(700, 500);
    Step();
    EXPECT_EQ(a->state, kButtonPushed);
    EXPECT_EQ(b->state, kButtonIdle);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, DisabledButtonNeverPosts) {
    // A is remade disabled. The click, Press and the decide key on its cell each leave it
    // disabled, and none of them posts.
    MakeButtons(false);
    EXPECT_EQ(a->state, kButtonDisabled);
    InjectMouseClick(gamelib::kMouseLeft, 150, 120);
    Step();
    EXPECT_EQ(a->state, kButtonDisabled);
    a->Press();
    Step();
    EXPECT_EQ(a->state, kButtonDisabled);
    layer.cursor.Place(0, 0);
    InjectKey(gamelib::kKeyReturn, true);
    Step();
    EXPECT_EQ(a->state, kButtonDisabled);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, PressPostsOnceOnTheNextUpdate) {
    // Press queues nothing by itself; the event is posted in the next update. The update after
    // that returns A to idle, since neither the mouse nor the cursor hovers it.
    a->Press();
    EXPECT_TRUE(TakeEvents().empty());
    Step();
    EXPECT_EQ(a->state, kButtonPushed);
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventA});
    Step();
    EXPECT_EQ(a->state, kButtonIdle);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(ButtonTest, TwoPostsInOneUpdateAreTakenInOrder) {
    // Both presses post in one update, and the queue yields A's event before B's, the order in
    // which Step updates them.
    a->Press();
    b->Press();
    Step();
    int code = 0;
    ASSERT_TRUE(layer.TakeEvent(&code));
    EXPECT_EQ(code, kEventA);
    ASSERT_TRUE(layer.TakeEvent(&code));
    EXPECT_EQ(code, kEventB);
}

TEST_F(ButtonTest, OverrideRectangleReplacesTheOwnForHitTests) {
    // While the override rectangle is set, A's own rectangle no longer takes the click at
    // (150,120); only a click inside (300,300)-(330,330) pushes A. The button keeps knob's
    // address, so knob must outlive its use.
    ScreenRect knob{300, 300, 330, 330};
    a->controller.SetOverrideRect(&knob);
    InjectMouseClick(gamelib::kMouseLeft, 150, 120);
    Step();
    EXPECT_EQ(a->state, kButtonIdle);
    InjectMouseClick(gamelib::kMouseLeft, 310, 310);
    Step();
    EXPECT_EQ(a->state, kButtonPushed);
}

}  // namespace
}  // namespace halvenne
