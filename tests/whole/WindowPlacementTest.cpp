// Where the real program's window goes on a real X desktop: at its start on a desktop too small
// for the chosen size, and when the system menu changes its size: the large window's frame under
// a window manager with a panel, and full screen on a display that has no window manager at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "DesktopSupport.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"
#include "support/WindowManager.h"

namespace {

using desktoptest::DesktopView;
using desktoptest::ScreenRect;
using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Running;
using testsupport::Video;
namespace aim = testsupport::aim;
namespace sign = testsupport::sign;

constexpr testsupport::WorkPoint kRadio800 = {410, 283};

// Whether a frame lies wholly inside an area.
bool Inside(const ScreenRect& frame, const ScreenRect& area) {
    return frame.x >= area.x && frame.y >= area.y && frame.x + frame.w <= area.x + area.w &&
           frame.y + frame.h <= area.y + area.h;
}

// On a 1280x1024 desktop whose window manager keeps a 32-pixel panel along the top, the large
// window's frame, title bar included, starts right below the panel, and the whole frame is on
// the desktop: the window came from x 240, where 1200 pixels do not fit, and moved left just
// enough. Back at 800x600 the frame stays on the desktop too.
TEST(WindowPlacement, TheLargeWindowsFrameStartsAtTheTopOfTheUsableArea) {
    testsupport::VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.ready()) << display.problem();
    desktoptest::TopPanel panel(32);
    testsupport::WindowManager manager;
    ASSERT_TRUE(manager.ready()) << manager.problem();
    ASSERT_TRUE(panel.Reserved(5)) << "the window manager kept no room for the panel";
    InstalledGame game;
    Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    GameWindow window(run.pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    ASSERT_TRUE(testsupport::WaitForTheTitle(window));
    DesktopView view;
    ScreenRect area, frame;
    ASSERT_TRUE(view.WorkArea(&area));
    ASSERT_EQ(area.y, 32);
    const ScreenRect desktop{0, 0, 1280, 1024};

    ASSERT_TRUE(desktoptest::OpenTheScreenPanel(window));
    int w = 0, h = 0;
    const auto sized = [&](int width, int height) {
        return [&view, &window, &w, &h, width, height] {
            return view.Size(window.id(), &w, &h) && w == width && h == height;
        };
    };
    ASSERT_TRUE(desktoptest::ApplyWindowSize(window, aim::kRadio1200, sized(1200, 900)));
    // The window manager moves the frame once it has the request.
    const testsupport::Deadline moved(5, {run.pid});
    while (!(view.Frame(window.id(), &frame) && frame.y == area.y && Inside(frame, desktop)) &&
           !moved.Passed())
        testsupport::Pause(0.05);
    ASSERT_TRUE(view.Frame(window.id(), &frame));
    EXPECT_GT(frame.h, 900) << "no title bar: " << desktoptest::Describe(frame);
    EXPECT_EQ(frame.y, area.y) << desktoptest::Describe(frame);
    EXPECT_TRUE(Inside(frame, desktop)) << desktoptest::Describe(frame);
    // From x 240 it moved left just enough for its frame to fit.
    EXPECT_EQ(frame.x + frame.w, area.x + area.w) << desktoptest::Describe(frame);
    // The menu shows at the new size, and takes the clicks at its points.
    ASSERT_TRUE(window.WaitToShow(sign::kScreenPanel, 5));

    ASSERT_TRUE(desktoptest::ApplyWindowSize(window, kRadio800, sized(800, 600)));
    const testsupport::Deadline back(5, {run.pid});
    while (!(view.Frame(window.id(), &frame) && Inside(frame, desktop)) && !back.Passed())
        testsupport::Pause(0.05);
    EXPECT_TRUE(Inside(frame, desktop)) << desktoptest::Describe(frame);

    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
}

// On a 640x480 desktop the player's 800x600 window would run off every edge, the title's icons
// with it: the window opens at 640x480 wholly on the screen, its icons take clicks, the screen
// panel speaks of the window as it is (closing the menu asks nothing), and the settings keep the
// player's choice for a larger desktop.
TEST(WindowPlacement, ADesktopTooSmallForTheChosenWindowOpensTheLargestThatFits) {
    testsupport::VirtualDisplay display(640, 480);
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::WindowManager manager;
    ASSERT_TRUE(manager.ready()) << manager.problem();
    InstalledGame game;
    // The tutorial seen, and the 800x600 window chosen.
    const std::string settings = desktoptest::SettingsFile(0);
    ASSERT_EQ(desktoptest::SettingsLine(settings, 8), "1");
    testsupport::WriteFile(game.file("user/system.dat"), settings);
    Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    GameWindow window(run.pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    DesktopView view;
    const ScreenRect screen{0, 0, 640, 480};
    ScreenRect area;
    const testsupport::Deadline placed(5, {run.pid});
    while (!(view.Area(window.id(), &area) && Inside(area, screen)) && !placed.Passed())
        testsupport::Pause(0.05);
    ASSERT_TRUE(view.Area(window.id(), &area));
    EXPECT_EQ(area.w, 640) << desktoptest::Describe(area);
    EXPECT_EQ(area.h, 480) << desktoptest::Describe(area);
    EXPECT_TRUE(Inside(area, screen)) << desktoptest::Describe(area);
    ASSERT_TRUE(testsupport::WaitForTheTitle(window));

    // The system menu's icon in the title's corner, then the menu closed from its own icon.
    ASSERT_TRUE(desktoptest::OpenTheScreenPanel(window));
    window.Click(aim::kCloseIcon.x, aim::kCloseIcon.y);
    EXPECT_TRUE(window.WaitToShow(sign::kTitle, 10));

    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
    EXPECT_EQ(desktoptest::SettingsLine(testsupport::ReadFile(game.file("user/system.dat")), 8),
              "1");
}

// With no window manager nobody can make the window full screen: the window keeps its own size
// and its picture drawn to that size, the game says why on standard error, and the settings
// keep the size the window has.
TEST(WindowPlacement, FullScreenWithoutAWindowManagerKeepsTheWindowAndItsPicture) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game;
    Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    GameWindow window(run.pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    ASSERT_TRUE(testsupport::WaitForTheTitle(window));
    DesktopView view;

    ASSERT_TRUE(desktoptest::OpenTheScreenPanel(window));
    // The reason, on standard error, tells that the panel's 適用 was taken.
    const auto said = [&] {
        return testsupport::ReadFile(game.errors()).find("window manager") != std::string::npos;
    };
    EXPECT_TRUE(desktoptest::ApplyWindowSize(window, aim::kRadioFullScreen, said))
        << "no reason given: " << testsupport::ReadFile(game.errors());
    int w = 0, h = 0;
    EXPECT_TRUE(view.Size(window.id(), &w, &h) && w == 800 && h == 600) << w << "x" << h;
    // The whole panel where it belongs, its tabs at the right edge among it.
    EXPECT_TRUE(window.WaitToShow(sign::kScreenPanel, 2));
    EXPECT_TRUE(window.WaitToShow(sign::kSystemMenu, 2));

    window.Click(aim::kCloseIcon.x, aim::kCloseIcon.y);
    EXPECT_TRUE(window.WaitToShow(sign::kTitle, 10));
    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
    // The window mode is the settings' eighth line.
    EXPECT_EQ(desktoptest::SettingsLine(testsupport::ReadFile(game.file("user/system.dat")), 8),
              "1");
}

}  // namespace
