// The real program with no display to show itself on: none at all, or one that cannot be opened.
// It ends at once with one line on stderr and status 1, and leaves the player's folder as it
// was, free for the next copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DesktopSupport.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using testsupport::InstalledGame;
using testsupport::Video;

// Environment variables set (a value) or removed (none) for as long as it lives, for the
// programs the test starts.
class ScopedEnvironment {
  public:
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& changes) {
        for (const auto& [name, value] : changes) {
            const char* old = std::getenv(name.c_str());
            old_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : old_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::map<std::string, std::optional<std::string>> old_;
};

// How many lines of the program's standard error contain `words`.
int LinesSaying(const std::string& errors, const std::string& words) {
    std::istringstream lines(errors);
    int n = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(words) != std::string::npos) ++n;
    return n;
}

// Where the program looks for a display: DISPLAY and SDL's choice of video driver as given, no
// Wayland display, and a runtime folder with no desktop's sockets in it.
std::map<std::string, std::optional<std::string>> WithoutADesktop(
    const std::optional<std::string>& display, const std::string& runtimeFolder,
    const std::optional<std::string>& driver = std::nullopt) {
    return {{"DISPLAY", display},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", driver},
            {"XDG_RUNTIME_DIR", runtimeFolder}};
}

// A display that is not there (with SDL's video driver left to SDL, or chosen), and what the
// program's line on stderr says of it.
struct NoDisplayCase {
    const char* name;
    std::optional<std::string> display;
    std::optional<std::string> driver;
    const char* said;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// The program ends at once with status 1 and says why, before it touches the player's folder
// (not even making it): SDL would otherwise settle for its off-screen video driver, and the game
// run unseen with the folder locked.
TEST_P(NoDisplay, TheGameEndsAtOnceAndLeavesThePlayersFolderAlone) {
    const NoDisplayCase& c = GetParam();
    InstalledGame game;
    std::filesystem::remove(game.file("user"));
    const testsupport::TempDir runtime;
    const ScopedEnvironment environment(WithoutADesktop(c.display, runtime.path(), c.driver));
    const pid_t pid = testsupport::Launch(game.program(), game.errors(), Video::Window);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(testsupport::ExitStatus(pid, 10), 1) << testsupport::ReadFile(game.errors());
    const std::string said = testsupport::ReadFile(game.errors());
    EXPECT_EQ(LinesSaying(said, "halvenne: no display to show the game on"), 1) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_FALSE(testsupport::FileExists(game.file("user"))) << "the player's folder was made";
}

INSTANTIATE_TEST_SUITE_P(
    Start, NoDisplay,
    ::testing::Values(NoDisplayCase{"Unset", std::nullopt, std::nullopt, "DISPLAY is not set"},
                      NoDisplayCase{"NoServerThere", ":999", std::nullopt,
                                    "cannot open the display \":999\""},
                      NoDisplayCase{"X11ChosenWithNoServerThere", ":999", "x11",
                                    "cannot open the display \":999\": "}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
        return std::string(info.param.name);
    });

// A copy started without a display has ended by the time the next one starts on a real display,
// which is not told that the game is already running, and runs.
TEST(NoDisplayThenADisplay, TheNextCopyRuns) {
    InstalledGame game;
    {
        const testsupport::TempDir runtime;
        const ScopedEnvironment environment(WithoutADesktop(std::nullopt, runtime.path()));
        const pid_t pid = testsupport::Launch(game.program(), game.errors(), Video::Window);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(testsupport::ExitStatus(pid, 10), 1) << testsupport::ReadFile(game.errors());
    }
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    const pid_t pid = game.StartRunning(Video::Window, true);
    ASSERT_GT(pid, 0) << testsupport::ReadFile(game.errors());
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0);
    const std::string said = testsupport::ReadFile(game.errors());
    EXPECT_EQ(said.find("already"), std::string::npos) << said;
}

}  // namespace
