// The real program when its X server goes away under it (killed, as a crash or a dropped
// remote session ends it): the game ends through its shutdown, which writes the player's
// settings and keys, says so in one line and ends with status 1.
#include <gtest/gtest.h>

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

}  // namespace
