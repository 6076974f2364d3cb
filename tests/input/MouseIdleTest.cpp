// The software mouse cursor: hiding after a still spell, and its drawing.
#include "InputFixture.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {
namespace {

using gamelib::headless::InjectMouseMove;

class MouseIdleTest : public InputFixture {
  protected:
    // The idle update runs after the poll, so a move injected before this step is already seen by
    // the same update.
    void Step() {
        Poll();
        UpdateMouseIdle();
    }
    // Reads the system pointer through the library, as distinct from g_mouseCursor.x and y, which
    // are what the game reads.
    ScreenPoint Mouse() {
        ScreenPoint p;
        gamelib::GetMousePoint(&p.x, &p.y);
        return p;
    }
};

TEST_F(MouseIdleTest, StillMouseIsParkedInTheGameOnlyAndFades) {
    // In the 1200x900 window the right and bottom thirds hide the cursor as well.
    g_systemData->Modify().windowMode = 3;
    InjectMouseMove(1100, 800);
    std::vector<int> parkedAt;
    float alphaBefore = 0;
    for (int update = 1; update <= 300; ++update) {
        alphaBefore = g_mouseCursor.alpha;
        Step();
        // Trace: update 1 sees the move and leaves the counter at 0, and updates 2 to 91 each add
        // one, so only update 91 finds it at 90. The expected single entry also means the counter
        // must not stay at 90 on later updates.
        if (g_mouseCursor.idleCounter == 90) parkedAt.push_back(update);
        if (update == 5) {
            EXPECT_FLOAT_EQ(g_mouseCursor.alpha, 1.0f);
        }
        // By update 95 the cursor is fading at 0.06 per update. From 1.0 that reaches 0 within
        // about seventeen updates, long before update 300 and the final alpha check.
        if (update == 95) {
            EXPECT_NEAR(g_mouseCursor.alpha, alphaBefore - 0.06f, 1e-6);
        }
    }
    // The first update sees the move; ninety still ones follow.
    EXPECT_EQ(parkedAt, std::vector<int>{91});
    // The game reads (0, 0); the system pointer stays where the player left it.
    EXPECT_EQ(g_mouseCursor.x, 0);
    EXPECT_EQ(g_mouseCursor.y, 0);
    EXPECT_EQ(Mouse().x, 1100);
    EXPECT_EQ(Mouse().y, 800);
    EXPECT_FLOAT_EQ(g_mouseCursor.alpha, 0.0f);
    EXPECT_EQ(g_mouseCursor.visibleX, 1100);
}

// A pointer that arrives somewhere else by an absolute jump (a touch screen, a tablet, a
// remote desktop) is taken where it lands, never thrown back to the parked cursor's spot.
TEST_F(MouseIdleTest, TheFirstMoveAfterParkingIsThePlayersOwn) {
    // Each row ends with a move or a click that lands at its x and y after the cursor has been
    // parked.
    const struct {
        const char* what;
        int x, y;
        bool click;
    } rows[] = {{"a move", 40, 500, false},
                {"a tap elsewhere", 40, 500, true},
                {"a tap where it was", 400, 300, true}};
    for (const auto& r : rows) {
        // Input and cursor state are reset so that no row inherits the parked or faded state of
        // the row before it.
        gamelib::detail::ResetInput();
        g_mouseCursor = MouseCursorState();
        InjectMouseMove(400, 300);
        // 150 still updates are more than the 91 needed to park, and the fade has finished by
        // then.
        for (int i = 0; i < 150; ++i) Step();
        ASSERT_EQ(g_mouseCursor.x, 0) << r.what;
        ASSERT_FLOAT_EQ(g_mouseCursor.alpha, 0.0f) << r.what;
        if (r.click)
            gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, r.x, r.y);
        else
            InjectMouseMove(r.x, r.y);
        Step();
        EXPECT_EQ(g_mouseCursor.idleCounter, 0) << r.what;
        EXPECT_EQ(Mouse().x, r.x) << r.what;
        EXPECT_EQ(Mouse().y, r.y) << r.what;
        EXPECT_EQ(g_mouseCursor.x, r.x) << r.what;
        EXPECT_EQ(g_mouseCursor.visibleY, r.y) << r.what;
        // One update after the player's input takes alpha from 0 to 0.2, so the cursor fades back
        // in rather than reappearing at full strength.
        EXPECT_FLOAT_EQ(g_mouseCursor.alpha, 0.2f) << r.what;
    }
}

TEST_F(MouseIdleTest, MovingAgainBeforeTheMouseIsParkedIsNotUndone) {
    InjectMouseMove(400, 300);
    for (int i = 0; i < 10; ++i) Step();
    // The first step only sees the move, and the nine still steps after it give 9.
    EXPECT_EQ(g_mouseCursor.idleCounter, 9);
    InjectMouseMove(420, 310);
    Step();
    EXPECT_EQ(g_mouseCursor.idleCounter, 0);
    EXPECT_EQ(Mouse().x, 420);
    EXPECT_EQ(g_mouseCursor.visibleX, 420);
    EXPECT_EQ(g_mouseCursor.visibleY, 310);
}

TEST_F(MouseIdleTest, ThingsThatKeepTheCursorShown) {
    const struct {
        const char* what;
        bool hideSetting;
        bool overButton;
        bool buttonHeld;
        int x, y;
    } rows[] = {
        {"auto-hide off", false, false, false, 400, 300},
        {"over a button", true, true, false, 400, 300},
        {"button held", true, false, true, 400, 300},
        {"outside the work screen", true, false, false, 900, 700},
    };
    for (const auto& r : rows) {
        gamelib::detail::ResetInput();
        g_mouseCursor = MouseCursorState();
        // In window mode 1, the last row's point (900, 700) is taken as lying outside the work
        // screen.
        g_systemData->Modify().windowMode = 1;
        g_systemData->Modify().hideIdleCursor = r.hideSetting;
        InjectMouseMove(r.x, r.y);
        if (r.buttonHeld) gamelib::headless::InjectMouseButton(1, r.x, r.y, true);
        for (int i = 0; i < 150; ++i) {
            // This is set again before every step, so the row's value holds through all 150
            // updates.
            MouseOverButton = r.overButton;
            Step();
        }
        // In every row the counter never starts, so nothing is parked and alpha stays at 1.
        EXPECT_EQ(g_mouseCursor.idleCounter, 0) << r.what;
        EXPECT_EQ(Mouse().x, r.x) << r.what;
        EXPECT_FLOAT_EQ(g_mouseCursor.alpha, 1.0f) << r.what;
    }
}

class MouseCursorDrawTest : public MouseIdleTest {
  protected:
    void SetUp() override {
        MouseIdleTest::SetUp();
        // The cursor is drawn into an off-screen target the size of the work screen, so its pixels
        // can be read back.
        screen = gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
        ASSERT_GT(screen, 0);
        gamelib::SetDrawTarget(screen);
        // A 2x2 opaque white picture covers only x and x+1 from where it is drawn.
        std::vector<gamelib::Pixel> white(4, gamelib::Pixel{255, 255, 255, 255});
        g_mouseCursor.picture =
            gamelib::Share(gamelib::PictureHandle(gamelib::CreatePictureFromPixels(2, 2, white)));
        g_mouseCursor.alpha = 1.0f;
    }
    // The draw target goes back to the back buffer before the screen it pointed at is released.
    void TearDown() override {
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::ReleasePicture(screen);
        g_mouseCursor.picture.reset();
        MouseIdleTest::TearDown();
    }
    gamelib::Pixel At(int x, int y) {
        std::vector<gamelib::Pixel> px;
        int w = 0, h = 0;
        gamelib::ReadPixels(screen, &px, &w, &h);
        // The pixels are read row by row, so the index is y times the width plus x.
        return px[size_t(y) * size_t(w) + size_t(x)];
    }
    // The value is -1 until SetUp creates the screen.
    int screen = -1;
};

TEST_F(MouseCursorDrawTest, DrawnAtTheVisiblePointTintedWhileHeld) {
    g_systemData->Modify().windowMode = 3;
    InjectMouseMove(300, 150);  // (200, 100) on the work screen
    Step();
    gamelib::ClearDrawTarget();
    DrawMouseCursor();
    EXPECT_EQ(At(200, 100), (gamelib::Pixel{255, 255, 255, 255}));
    // The picture is two pixels wide, so x 202 lies just past it and stays clear.
    EXPECT_EQ(At(202, 100).a, 0);

    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 300, 150, true);
    gamelib::ClearDrawTarget();
    DrawMouseCursor();
    EXPECT_EQ(At(200, 100), (gamelib::Pixel{0, 194, 224, 255}));
    // The draw state is left as it was.
    int r = 0, g = 0, b = 0;
    gamelib::GetBrightness(&r, &g, &b);
    // A brightness of 255 after drawing shows that the tint used while the button is held was
    // undone.
    EXPECT_EQ(r, 255);
}

TEST_F(MouseCursorDrawTest, NothingDrawnOffTheWorkScreen) {
    // With the fixture's default window mode, x 850 lies off the work screen, so every pixel must
    // stay transparent.
    InjectMouseMove(850, 100);
    Step();
    gamelib::ClearDrawTarget();
    DrawMouseCursor();
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    gamelib::ReadPixels(screen, &px, &w, &h);
    for (const auto& p : px) ASSERT_EQ(p.a, 0);
}

}  // namespace
}  // namespace halvenne
