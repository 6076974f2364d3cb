// The window modes on the headless backend's window: which fit the desktop's usable area, where
// the large window goes, how mouse positions reach the work screen in each, and a window that
// refuses a change.
#include <gtest/gtest.h>

#include <string>

#include "frame/MouseCursorState.h"
#include "frame/WindowModes.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"

namespace halvenne {
namespace {

// The headless library started with its window at 800x600 on a desktop of the given size.
class WindowModes : public ::testing::Test {
  protected:
    void StartOn(int desktopW, int desktopH) {
        gamelib::SetBackend(gamelib::Backend::Headless);
        gamelib::End();
        gamelib::headless::SetDesktopSize(desktopW, desktopH);
        gamelib::ChangeWindow(800, 600, true);
        ASSERT_EQ(gamelib::Start(), 0);
        gamelib::detail::ResetInput();
    }
    void TearDown() override {
        gamelib::End();
        gamelib::ChangeWindow(800, 600, true);
        gamelib::detail::ResetInput();
    }

    // Where a mouse press at window (x, y) lands on the work screen in a mode.
    static ScreenPoint WorkPointOf(int mode, int x, int y) {
        gamelib::headless::InjectMouseMove(x, y);
        int nx = 0, ny = 0;
        gamelib::GetMousePoint(&nx, &ny);
        return ToLogicalPoint({nx, ny}, mode);
    }
};

TEST_F(WindowModes, TheLargeWindowIsOfferedOnlyWhereTheUsableAreaHoldsIt) {
    struct Case {
        int desktopW, desktopH;
        int usableY, usableW, usableH;  // usableW 0: the whole desktop
        bool fits;
    };
    const Case cases[] = {
        {1920, 1080, 0, 0, 0, true},        {1200, 900, 0, 0, 0, true},
        {1280, 800, 0, 0, 0, false},        {1199, 1200, 0, 0, 0, false},
        {1920, 1080, 32, 1920, 1048, true},  // a panel at the top leaves room
        {1600, 930, 32, 1600, 898, false},   // the desktop would, its usable part does not
        {1920, 1080, 0, 1150, 1080, false},  // a dock at the side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktopW) + "x" + std::to_string(c.desktopH) + " usable " +
                     std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
        StartOn(c.desktopW, c.desktopH);
        gamelib::headless::SetDesktopUsableArea(0, c.usableY, c.usableW, c.usableH);
        EXPECT_EQ(WindowModeFits(3), c.fits);
        EXPECT_TRUE(WindowModeFits(0) && WindowModeFits(1) && WindowModeFits(2));
        EXPECT_EQ(SetWindowMode(3), c.fits);
        int w = 0, h = 0;
        gamelib::GetWindowSize(&w, &h);
        EXPECT_EQ(w, c.fits ? 1200 : 800);
        EXPECT_EQ(h, c.fits ? 900 : 600);
    }
}

// The large window's frame (the window manager's title bar and borders around the picture
// area) goes to the top of the usable area, and keeps the x the window had where the frame
// still fits across the usable area; otherwise it moves in just enough.
TEST_F(WindowModes, TheLargeWindowsFrameMovesUpToTheUsableAreaKeepingItsX) {
    struct Case {
        const char* name;
        int desktopW, desktopH;
        int usableX, usableY, usableW, usableH;
        int fromX;  // the 800x600 window's x before the change
        int x, y;   // the large window's picture area after it
    };
    // Decorations of 2 on the left, 24 on top, 3 on the right.
    const Case cases[] = {
        {"fits where it was", 1920, 1080, 0, 40, 1920, 1040, 560, 560, 64},
        {"runs off the right", 1280, 1024, 0, 0, 1280, 1024, 240, 1280 - 3 - 1200, 24},
        {"left edge off the desktop", 1920, 1080, 0, 0, 1920, 1080, 0, 2, 24},
        {"a dock on the left", 1920, 1080, 64, 0, 1856, 1080, 30, 66, 24},
        {"frame wider than the usable area", 1920, 1080, 0, 0, 1202, 1080, 500, 2, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOn(c.desktopW, c.desktopH);
        gamelib::headless::SetDesktopUsableArea(c.usableX, c.usableY, c.usableW, c.usableH);
        gamelib::headless::SetWindowFrameMargins(2, 24, 3, 1);
        gamelib::SetWindowPosition(c.fromX, 300);
        ASSERT_TRUE(SetWindowMode(3));
        int x = 0, y = 0;
        gamelib::GetWindowPosition(&x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST_F(WindowModes, OnlyAChangeOfSizeMovesTheLargeWindow) {
    StartOn(1920, 1080);
    gamelib::headless::SetDesktopUsableArea(0, 40, 1920, 1040);
    ASSERT_TRUE(SetWindowMode(3));
    // Applied again at the same size, it stays where the player put it.
    gamelib::SetWindowPosition(100, 120);
    ASSERT_TRUE(SetWindowMode(3));
    int x = 0, y = 0;
    gamelib::GetWindowPosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    // Other sizes are not moved up.
    ASSERT_TRUE(SetWindowMode(0));
    gamelib::GetWindowPosition(&x, &y);
    EXPECT_EQ(y, (1080 - 480) / 2);
}

// Window points to work-screen points: the exact factors of the windowed sizes, and in full
// screen the letterboxed 4:3 rectangle of the desktop (a 1280x800 desktop shows the work
// screen at 1067x800 from x 106).
TEST_F(WindowModes, MousePositionsReachTheWorkScreenInEveryMode) {
    struct Case {
        int desktopW, desktopH;
        int mode;
        int wx, wy;
        int x, y;
    };
    const Case cases[] = {
        {1280, 800, 0, 400, 300, 500, 375},  {1280, 800, 0, 639, 479, 798, 598},
        {1280, 800, 1, 400, 300, 400, 300},  {1920, 1080, 3, 1199, 899, 799, 599},
        {1920, 1080, 3, 600, 450, 400, 300}, {1280, 800, 2, 640, 400, 400, 300},
        {1280, 800, 2, 106, 0, 0, 0},        {1280, 800, 2, 1172, 799, 799, 599},
        {1280, 800, 2, 50, 400, -42, 300},   {1920, 1080, 2, 960, 540, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + std::to_string(c.wx) + "," +
                     std::to_string(c.wy));
        StartOn(c.desktopW, c.desktopH);
        ASSERT_TRUE(SetWindowMode(c.mode));
        const ScreenPoint p = WorkPointOf(c.mode, c.wx, c.wy);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

TEST_F(WindowModes, ARefusedChangeLeavesTheWindowAsItWas) {
    StartOn(1920, 1080);
    ASSERT_TRUE(SetWindowMode(0));
    gamelib::headless::RefuseWindowChanges(true);
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(SetWindowMode(mode));
        int w = 0, h = 0;
        gamelib::GetWindowSize(&w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        EXPECT_TRUE(gamelib::IsWindowed());
        // The mouse still maps as the small window does.
        const ScreenPoint p = WorkPointOf(0, 400, 300);
        EXPECT_EQ(p.x, 500);
        EXPECT_EQ(p.y, 375);
    }
    gamelib::headless::RefuseWindowChanges(false);
    EXPECT_TRUE(SetWindowMode(2));
    EXPECT_FALSE(gamelib::IsWindowed());
}

}  // namespace
}  // namespace halvenne
