// The real program with nothing to show itself on: no display at all, one that cannot be opened,
// or a window manager that never maps its window. It ends with one line on stderr and status 1 (a
// copy without a display before it touches the player's folder, which stays free for the next
// copy); while it waits for its window, a lost display or a quit signal end it through its
// shutdown. A window manager that misses the first map request (one still starting with the
// desktop can) shows the window all the same.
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

// A window manager of the test's own on the display named by DISPLAY, in a process of its own:
// it takes the map requests of the display's new windows, as every window manager does, and
// honours their moves and resizes, but maps them only as its way says. It tells the test through
// a pipe that it manages the display ('r') and of every map request it reads ('m').
enum class Mapping {
    // Maps nothing ever.
    Never,
    // Leaves a map request unanswered until something else reaches it, as a window manager does
    // whose event loop read the request while it was starting and then sleeps until its
    // connection has more to read.
    OnlyOnTheNextEvent,
};

class TestWindowManager {
  public:
    explicit TestWindowManager(Mapping mapping) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            testsupport::BecomeQuietHelper();
            close(fds[0]);
            _exit(Run(mapping, fds[1]));
        }
        close(fds[1]);
        said_ = fds[0];
        testsupport::WatchHelper(pid_);
        ready_ = WaitFor('r', 10);
    }
    ~TestWindowManager() {
        if (pid_ > 0) {
            testsupport::ForgetHelper(pid_);
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (said_ >= 0) close(said_);
    }
    TestWindowManager(const TestWindowManager&) = delete;
    TestWindowManager& operator=(const TestWindowManager&) = delete;

    bool ready() const { return ready_; }
    // Waits up to `seconds` (of a quiet machine, on the progress of `watched`) for a map request.
    bool WaitForAMapRequest(double seconds, pid_t watched) {
        return WaitFor('m', seconds, watched);
    }

  private:
    bool WaitFor(char word, double seconds, pid_t watched = 0) {
        const testsupport::Deadline deadline(
            seconds, watched > 0 ? std::vector<pid_t>{pid_, watched} : std::vector<pid_t>{pid_});
        do {
            pollfd p{said_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                char c = 0;
                if (read(said_, &c, 1) != 1) return false;
                if (c == word) return true;
            }
        } while (!deadline.Passed());
        return false;
    }

    // The window manager's life, in its own process; its exit status.
    static int Run(Mapping mapping, int tell) {
        Display* d = XOpenDisplay(nullptr);
        if (!d) return 2;
        const Window root = DefaultRootWindow(d);
        XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(d, False);
        // It announces itself as the desktop standard asks, as the game looks for.
        const Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
        const Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        XChangeProperty(d, root, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
        XChangeProperty(d, check, supporting, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&check), 1);
        XSync(d, False);
        if (write(tell, "r", 1) != 1) return 3;
        std::vector<Window> waiting;
        for (;;) {
            XEvent e;
            XNextEvent(d, &e);
            if (mapping == Mapping::OnlyOnTheNextEvent) {
                for (Window w : waiting) XMapWindow(d, w);
                waiting.clear();
            }
            if (e.type == MapRequest) {
                if (write(tell, "m", 1) != 1) return 3;
                if (mapping == Mapping::OnlyOnTheNextEvent) waiting.push_back(e.xmaprequest.window);
            } else if (e.type == ConfigureRequest) {
                const XConfigureRequestEvent& r = e.xconfigurerequest;
                XWindowChanges changes{};
                changes.x = r.x;
                changes.y = r.y;
                changes.width = r.width;
                changes.height = r.height;
                changes.border_width = r.border_width;
                changes.sibling = r.above;
                changes.stack_mode = r.detail;
                XConfigureWindow(d, r.window, unsigned(r.value_mask), &changes);
            }
            XFlush(d);
        }
    }

    pid_t pid_ = -1;
    int said_ = -1;
    bool ready_ = false;
};

// A window manager that misses the game's first map request still shows the window: the game
// asks again while it waits, and plays on.
TEST(TheWindowManager, ThatMissesTheFirstMapRequestStillShowsTheWindow) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    TestWindowManager manager(Mapping::OnlyOnTheNextEvent);
    ASSERT_TRUE(manager.ready());
    InstalledGame game;
    const pid_t pid = game.StartRunning(Video::Window, true, 0);
    ASSERT_GT(pid, 0);
    {
        testsupport::GameWindow window(pid);
        EXPECT_TRUE(window.Find(20)) << window.problem();
    }
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
}

// A window manager that never maps the window: once the game has waited long enough for it, it
// ends with status 1 and says so, and the player's files are as they were: nothing is saved from
// a start that never showed.
TEST(TheWindowManager, ThatNeverMapsTheWindowEndsTheGame) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    TestWindowManager manager(Mapping::Never);
    ASSERT_TRUE(manager.ready());
    InstalledGame game;
    const std::string settings = desktoptest::SettingsFile(0x10);
    testsupport::WriteFile(game.file("user/system.dat"), settings);
    const pid_t pid = testsupport::Launch(game.program(), game.errors(), Video::Window);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(manager.WaitForAMapRequest(20, pid)) << testsupport::ReadFile(game.errors());
    // The game waits some twenty seconds of its own progress.
    EXPECT_EQ(testsupport::ExitStatus(pid, 40), 1) << testsupport::ReadFile(game.errors());
    const std::string said = testsupport::ReadFile(game.errors());
    EXPECT_EQ(LinesSaying(said, "halvenne: the desktop did not show the game's window"), 1) << said;
    EXPECT_EQ(testsupport::ReadFile(game.file("user/system.dat")), settings);
    EXPECT_FALSE(testsupport::FileExists(game.file("user/keypad.ini")));
}

// What may end the wait for a window manager that does not map the window, and how the game
// then ends: at once, through its shutdown (which writes the player's settings), as it does when
// the same comes later in the game.
struct WhileItWaitsCase {
    const char* name;
    std::function<void(testsupport::VirtualDisplay&, pid_t)> happens;
    int status;
    // What a line on stderr says; nothing when empty.
    const char* said;
};

void PrintTo(const WhileItWaitsCase& c, std::ostream* os) {
    *os << c.name;
}

class WhileTheWindowWaits : public ::testing::TestWithParam<WhileItWaitsCase> {};

TEST_P(WhileTheWindowWaits, TheGameEndsThroughItsShutdown) {
    const WhileItWaitsCase& c = GetParam();
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    TestWindowManager manager(Mapping::Never);
    ASSERT_TRUE(manager.ready());
    InstalledGame game;
    const pid_t pid = testsupport::Launch(game.program(), game.errors(), Video::Window);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(manager.WaitForAMapRequest(20, pid)) << testsupport::ReadFile(game.errors());
    c.happens(display, pid);
    EXPECT_EQ(testsupport::ExitStatus(pid, 10), c.status) << testsupport::ReadFile(game.errors());
    const std::string said = testsupport::ReadFile(game.errors());
    if (*c.said) {
        EXPECT_EQ(LinesSaying(said, c.said), 1) << said;
    }
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
}

INSTANTIATE_TEST_SUITE_P(
    ForAMap, WhileTheWindowWaits,
    ::testing::Values(
        // Instead of waiting on a dead connection.
        WhileItWaitsCase{"TheDisplayIsLost",
                         [](testsupport::VirtualDisplay& display, pid_t) { display.Kill(); }, 1,
                         "the display was lost"},
        WhileItWaitsCase{"AQuitSignalComes",
                         [](testsupport::VirtualDisplay&, pid_t pid) { kill(pid, SIGTERM); }, 0,
                         ""}),
    [](const ::testing::TestParamInfo<WhileItWaitsCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
