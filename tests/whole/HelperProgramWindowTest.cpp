// The helper program "data/api.exe" started by the real program in a real window: the window
// minimised around the photo comes back under a window manager, and a helper that never ends
// does not keep the game from ending on a quit signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "DesktopSupport.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"
#include "support/WindowManager.h"

namespace {

using desktoptest::DesktopView;
using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Running;
using testsupport::Video;
using testsupport::WindowShot;
namespace aim = testsupport::aim;
namespace sign = testsupport::sign;

// A date that goes straight to the end menu of a route that offers the photo.
constexpr char kStraightToTheEndMenu[] =
    "\xEF\xBB\xBF# 写真\r\n[Jump],EN=1,nowhere\r\n[EndMenu]\r\n";

// The end menu's buttons with the photo offered: ツーショット写真を保存 and タイトルに戻る.
constexpr testsupport::WorkPoint kPhotoButton = {400, 314};
constexpr testsupport::WorkPoint kBackToTitleButton = {400, 434};
// The end menu: the pink face of カップルデータをセーブ, left of its label.
constexpr testsupport::ScreenSign kEndMenu = {
    "the end menu's pink カップルデータをセーブ button", 268, 264, 300, 284, [](gamelib::Pixel p) {
        return testsupport::Near(p, gamelib::Pixel{220, 113, 169, 255}, 40);
    }};

// From the title to the end menu: はじめから, ＯＫ on both name screens and はい; the tutorial
// was seen, and the date goes straight on to the end menu.
bool IntoTheEndMenu(GameWindow& window) {
    window.Click(aim::kNewGame.x, aim::kNewGame.y);
    if (!window.WaitToShow(sign::kNameEntry, 20)) return false;
    WindowShot shot;
    for (int i = 0; i < 8 && !testsupport::ShowsQuestion(shot); ++i) {
        window.Click(aim::kNameOk.x, aim::kNameOk.y);
        shot = window.WaitForShot(3, testsupport::ShowsQuestion);
    }
    if (!testsupport::ShowsQuestion(shot)) {
        ADD_FAILURE() << "no question after ＯＫ on both name screens; last screen in "
                      << testsupport::KeepShot(shot, "no-name-question");
        return false;
    }
    window.Click(aim::kYes.x, aim::kYes.y);
    return window.WaitToShow(kEndMenu, 20);
}

// Under a window manager, the photo minimises the window while the helper program runs; once
// the helper has ended the window is shown again, raised, with the keyboard focus, and takes
// the next click.
TEST(HelperProgramWindow, AfterThePhotoTheWindowIsBackAndTakesAClick) {
    testsupport::VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::WindowManager manager;
    ASSERT_TRUE(manager.ready()) << manager.problem();
    InstalledGame game(true);
    testsupport::WriteFile(game.file("data/script.dat"), kStraightToTheEndMenu);
    testsupport::WriteFile(game.file("user/system.dat"), desktoptest::SettingsFile(0x1));
    Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    GameWindow window(run.pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    ASSERT_TRUE(testsupport::WaitForTheTitle(window));
    ASSERT_TRUE(IntoTheEndMenu(window));

    DesktopView view;
    ASSERT_TRUE(view.ready());
    view.WatchMapping(window.id(), run.pid);
    window.Click(kPhotoButton.x, kPhotoButton.y);
    // The window goes while the helper runs (the photo is written before), and comes back.
    ASSERT_TRUE(view.WaitForMapping(false, 10)) << "the window was not minimised";
    EXPECT_TRUE(testsupport::FileExists(game.file("data/temp.png")));
    EXPECT_TRUE(view.WaitForMapping(true, 10)) << "the window stayed minimised";
    const testsupport::Deadline focused(5, {run.pid});
    while (!view.Focused(window.id()) && !focused.Passed()) testsupport::Pause(0.05);
    EXPECT_TRUE(view.Viewable(window.id()));
    EXPECT_TRUE(view.Focused(window.id())) << "the window came back without the focus";

    // The menu takes the next click: タイトルに戻る asks about the couple not saved.
    WindowShot shot;
    for (int i = 0; i < 3 && !testsupport::ShowsQuestion(shot); ++i) {
        window.Click(kBackToTitleButton.x, kBackToTitleButton.y);
        shot = window.WaitForShot(3, testsupport::ShowsQuestion);
    }
    EXPECT_TRUE(testsupport::ShowsQuestion(shot))
        << "no question after タイトルに戻る; last screen in "
        << testsupport::KeepShot(shot, "no-question-after-the-photo");

    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
}

// A helper program that never ends and ignores every quit signal.
constexpr char kEndlessHelper[] =
    "echo $$ > \"$(dirname \"$0\")/helper.pid\"\n"
    "trap '' TERM INT HUP\n"
    "exec sleep 100000\n";

struct QuitSignal {
    const char* name;
    int number;
};

void PrintTo(const QuitSignal& s, std::ostream* os) {
    *os << s.name;
}

class EndlessHelper : public ::testing::TestWithParam<QuitSignal> {};

// The game waits for the questionnaire's helper without a time limit, but a quit signal during
// the wait ends the game through its shutdown, which writes the settings (the questionnaire
// answered among them) and the keys. The helper is the player's program: it is left running.
TEST_P(EndlessHelper, AQuitSignalDuringTheWaitEndsTheGameAndLeavesTheHelper) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game(true);
    testsupport::WriteFile(game.file("data/script.dat"),
                           testsupport::ReadFile(testsupport::DemoDataPath("data/script.dat")));
    testsupport::WriteFile(game.file("user/system.dat"), desktoptest::SettingsFile(0x10));
    desktoptest::InstallHelper(game, kEndlessHelper);
    struct HelperLeft {
        const InstalledGame& game;
        ~HelperLeft() { desktoptest::EndHelper(desktoptest::HelperPid(game)); }
    } cleanUp{game};
    Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    GameWindow window(run.pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    ASSERT_TRUE(testsupport::WaitForTheTitle(window));
    ASSERT_TRUE(desktoptest::AgreeToTheQuestionnaire(window));
    const pid_t helper = desktoptest::WaitUntilTheGameWaitsForItsHelper(game, run.pid, 10);
    ASSERT_GT(helper, 0) << "the helper program never started, or the game does not wait for it";

    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, GetParam().number, 10), 0)
        << testsupport::ReadFile(game.errors());
    // The questionnaire answered is the settings' sixteenth line.
    EXPECT_EQ(desktoptest::SettingsLine(testsupport::ReadFile(game.file("user/system.dat")), 16),
              "1")
        << "the answer was not saved";
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
    EXPECT_TRUE(testsupport::Alive(helper)) << "the helper program was ended with the game";
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, EndlessHelper,
                         ::testing::Values(QuitSignal{"SIGTERM", SIGTERM},
                                           QuitSignal{"SIGINT", SIGINT},
                                           QuitSignal{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<QuitSignal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
