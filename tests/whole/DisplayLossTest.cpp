// The real program when its X server goes away under it (killed, as a crash or a dropped
// remote session ends it): the game ends through its shutdown, which writes the player's
// settings and keys, says so in one line and ends with status 1. And when its X server stops
// answering (stopped, as a hung server is): a quit signal still ends the game within a few
// seconds, through the same shutdown, with the status of a quit.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <sstream>
#include <string>

#include "DesktopSupport.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Video;

// Where the game is when the display goes: the settings it starts with, what the player does
// first, and how the settings written at the end show that they were written then.
struct LossCase {
    const char* name;
    std::string settings;
    std::function<bool(GameWindow&, const InstalledGame&)> before;
    std::function<void(const std::string& settings)> expectWritten;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

// A helper program that never ends.
constexpr char kEndlessHelper[] =
    "echo $$ > \"$(dirname \"$0\")/helper.pid\"\n"
    "exec sleep 100000\n";

std::vector<LossCase> Cases() {
    return {
        // Settings of an older form are written anew, in the current one.
        {"AtTheTitle",
         testsupport::ReadFile(testsupport::SourceDir() +
                               "/tests/fuzz/corpus/systemdata/v20-lf.dat"),
         [](GameWindow&, const InstalledGame&) { return true; },
         [](const std::string& settings) {
             EXPECT_EQ(settings.rfind("\xEF\xBB\xBFSystem Version 40\r\n", 0), 0u);
         }},
        // The questionnaire answered just before, while its helper program still runs.
        {"WhileTheHelperProgramRuns", desktoptest::SettingsFile(0x10),
         [](GameWindow& window, const InstalledGame& game) {
             if (!desktoptest::AgreeToTheQuestionnaire(window)) return false;
             return desktoptest::WaitUntilTheGameWaitsForItsHelper(game, window.pid(), 10) > 0;
         },
         [](const std::string& settings) {
             // The questionnaire answered is the settings' sixteenth line.
             EXPECT_EQ(desktoptest::SettingsLine(settings, 16), "1");
         }},
    };
}

class DisplayLoss : public ::testing::TestWithParam<LossCase> {};

TEST_P(DisplayLoss, TheGameEndsThroughItsShutdown) {
    const LossCase& c = GetParam();
    ASSERT_FALSE(c.settings.empty());
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game(true);
    testsupport::WriteFile(game.file("data/script.dat"),
                           testsupport::ReadFile(testsupport::DemoDataPath("data/script.dat")));
    testsupport::WriteFile(game.file("user/system.dat"), c.settings);
    desktoptest::InstallHelper(game, kEndlessHelper);
    struct HelperLeft {
        const InstalledGame& game;
        ~HelperLeft() { desktoptest::EndHelper(desktoptest::HelperPid(game)); }
    } cleanUp{game};
    testsupport::Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    {
        GameWindow window(run.pid);
        ASSERT_TRUE(window.Find(20)) << window.problem();
        ASSERT_TRUE(testsupport::WaitForTheTitle(window));
        ASSERT_TRUE(c.before(window, game));
    }
    display.Kill();

    const pid_t pid = run.pid;
    run.pid = -1;
    const std::string errors = game.errors();
    EXPECT_EQ(testsupport::ExitStatus(pid, 20), 1) << testsupport::ReadFile(errors);
    c.expectWritten(testsupport::ReadFile(game.file("user/system.dat")));
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
    // One line says why, and nothing else speaks of the display (Xlib's own words).
    std::istringstream lines(testsupport::ReadFile(errors));
    int said = 0, others = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("the display was lost") != std::string::npos)
            ++said;
        else if (line.find("X server") != std::string::npos || line.find("XIO") == 0 ||
                 line.find("X connection") != std::string::npos)
            ++others;
    }
    EXPECT_EQ(said, 1) << testsupport::ReadFile(errors);
    EXPECT_EQ(others, 0) << testsupport::ReadFile(errors);
}

INSTANTIATE_TEST_SUITE_P(XServerKilled, DisplayLoss, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             return std::string(info.param.name);
                         });

// A quit signal sent to the game at its title once its X server has stopped: right away, so
// that the loop answers it and the shutdown then waits on the server; or once the loop itself
// has come to wait on the server (the title's next picture).
struct FrozenCase {
    const char* name;
    int signal;
    bool loopWaitsFirst;
};

void PrintTo(const FrozenCase& c, std::ostream* os) {
    *os << c.name;
}

class FrozenDisplay : public ::testing::TestWithParam<FrozenCase> {};

TEST_P(FrozenDisplay, AQuitSignalEndsTheGameThroughItsShutdown) {
    const FrozenCase& c = GetParam();
    const std::string oldSettings = testsupport::ReadFile(
        testsupport::SourceDir() + "/tests/fuzz/corpus/systemdata/v20-lf.dat");
    ASSERT_FALSE(oldSettings.empty());
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game;
    testsupport::WriteFile(game.file("user/system.dat"), oldSettings);
    testsupport::Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    {
        // The test's own connection goes before the server stops.
        GameWindow window(run.pid);
        ASSERT_TRUE(window.Find(20)) << window.problem();
        ASSERT_TRUE(testsupport::WaitForTheTitle(window));
    }
    display.Stop();
    if (c.loopWaitsFirst) {
        const testsupport::ProgressClock waiting({run.pid});
        while (waiting.Elapsed() < 1 && testsupport::Alive(run.pid)) testsupport::Pause(0.02);
    }
    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, c.signal, 6), 0) << testsupport::ReadFile(game.errors());
    display.Continue();
    // The shutdown save: settings of an older form written anew, and the keys.
    EXPECT_EQ(testsupport::ReadFile(game.file("user/system.dat"))
                  .rfind("\xEF\xBB\xBFSystem Version 40\r\n", 0),
              0u);
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
    // One line says why, and nothing else speaks of the display (Xlib's own words).
    std::istringstream lines(testsupport::ReadFile(game.errors()));
    int said = 0, others = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("the display did not answer") != std::string::npos)
            ++said;
        else if (line.find("X server") != std::string::npos || line.find("XIO") == 0 ||
                 line.find("X connection") != std::string::npos ||
                 line.find("display was lost") != std::string::npos)
            ++others;
    }
    EXPECT_EQ(said, 1) << testsupport::ReadFile(game.errors());
    EXPECT_EQ(others, 0) << testsupport::ReadFile(game.errors());
}

INSTANTIATE_TEST_SUITE_P(XServerStopped, FrozenDisplay,
                         ::testing::Values(FrozenCase{"SigtermWhileTheLoopWaits", SIGTERM, true},
                                           FrozenCase{"SigintWhileTheLoopWaits", SIGINT, true},
                                           FrozenCase{"SighupWhileTheLoopWaits", SIGHUP, true},
                                           FrozenCase{"SigtermAsTheServerStops", SIGTERM, false}),
                         [](const ::testing::TestParamInfo<FrozenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
