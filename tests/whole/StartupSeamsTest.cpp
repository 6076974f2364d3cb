// The real program at the seams of its start and its standard streams: the start-up error box on
// a real X display is shown by the program started anew, ends with the game and starts no box in
// turn, data the game cannot run without shows that box, an X server that does not answer at the
// start holds no launcher of a session bus, and broken or closed standard streams never cost the
// player's shutdown save.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/FontFiles.h"
#include "script/ADVScriptLoader.h"
#include "support/InstalledGame.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using testsupport::Deadline;
using testsupport::FontFault;
using testsupport::InstalledGame;
using testsupport::Video;

constexpr char kBoxCaption[] = "起動エラー";
constexpr char kDataFileLine[] = "起動エラー: データファイルにアクセスできませんでした。";
constexpr char kScript[] = "data/script.dat";

// The start-up error boxes on the display named by DISPLAY, seen through a connection of the
// test's own.
class ErrorBoxes {
  public:
    ErrorBoxes() : display_(XOpenDisplay(nullptr)) {
        // A box may close between the listing and a question about it: each call here answers
        // by its result instead of ending the test (Xlib's own handler would).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~ErrorBoxes() {
        if (display_) XCloseDisplay(display_);
    }
    ErrorBoxes(const ErrorBoxes&) = delete;
    ErrorBoxes& operator=(const ErrorBoxes&) = delete;
    bool ready() const { return display_ != nullptr; }

    // Whether a window titled as the box is mapped where a player sees it.
    bool Shown() const { return ShownUnder(DefaultRootWindow(display_), 2); }

    // Waits up to `seconds` (of a quiet machine, on the game's progress) until a box shows
    // (shown true; the wait ends early when the game has ended) or none does (false).
    bool WaitUntil(bool shown, double seconds, pid_t game) const {
        const Deadline deadline(seconds, {game});
        do {
            if (Shown() == shown) return true;
            if (shown && !testsupport::Alive(game)) break;
            testsupport::Pause(0.05);
        } while (!deadline.Passed());
        return Shown() == shown;
    }

  private:
    std::string Title(Window w) const {
        const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, w, name, 0, 256, False, utf8, &type, &format, &count,
                               &after, &data) == Success &&
            data && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        return title;
    }

    bool ShownUnder(Window w, int depth) const {
        XWindowAttributes a{};
        if (Title(w) == kBoxCaption && XGetWindowAttributes(display_, w, &a) &&
            a.map_state == IsViewable)
            return true;
        if (depth == 0) return false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        bool found = false;
        if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i)
                found = ShownUnder(children[i], depth - 1);
            if (children) XFree(children);
        }
        return found;
    }

    Display* display_;
};

// Every process below pid: its children, theirs and so on.
std::vector<pid_t> Descendants(pid_t pid) {
    std::multimap<pid_t, pid_t> children;
    DIR* proc = opendir("/proc");
    if (!proc) return {};
    while (const dirent* entry = readdir(proc)) {
        const pid_t child = std::atoi(entry->d_name);
        if (child <= 0) continue;
        // "pid (command) state ppid ...": the command may hold spaces and brackets.
        const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(child) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) continue;
        children.emplace(std::atoi(stat.c_str() + close + 4), child);
    }
    closedir(proc);
    std::vector<pid_t> found;
    std::vector<pid_t> parents{pid};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto range = children.equal_range(parent);
        for (auto it = range.first; it != range.second; ++it) {
            found.push_back(it->second);
            parents.push_back(it->second);
        }
    }
    return found;
}

// Waits up to `seconds` (of a quiet machine) until none of the processes runs; the ones that
// still do.
std::vector<pid_t> StillRunning(const std::vector<pid_t>& pids, double seconds) {
    const Deadline deadline(seconds, pids);
    std::vector<pid_t> running;
    do {
        running.clear();
        for (pid_t p : pids)
            if (testsupport::Alive(p)) running.push_back(p);
        if (running.empty()) break;
        testsupport::Pause(0.05);
    } while (!deadline.Passed());
    return running;
}

std::string Listed(const std::vector<pid_t>& pids) {
    std::string text;
    for (pid_t p : pids) text += (text.empty() ? "" : " ") + std::to_string(p);
    return text;
}

// The box of a failed start (here: no script) goes the moment the game does: a quit signal ends
// the game and its box at once, and a game killed outright takes its box with it.
TEST(StartupErrorBox, EndsWithTheGame) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    const ErrorBoxes boxes;
    ASSERT_TRUE(boxes.ready());
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const InstalledGame game(true);  // its data without the script
        const pid_t pid = testsupport::Launch(game.program(), game.errors(), Video::Window);
        ASSERT_GT(pid, 0);
        if (!boxes.WaitUntil(true, 20, pid)) {
            testsupport::Stop(pid);
            ADD_FAILURE() << "no error box within " << testsupport::WaitedFor(20) << "; "
                          << testsupport::ReadFile(game.errors());
            continue;
        }
        const std::vector<pid_t> boxProcesses = Descendants(pid);
        EXPECT_FALSE(boxProcesses.empty()) << "the box is shown by a process of its own";
        if (signal == SIGKILL) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        } else {
            EXPECT_EQ(testsupport::EndWith(pid, signal, 2), 1);
        }
        EXPECT_TRUE(boxes.WaitUntil(false, 2, pid)) << "the box stayed on the screen";
        const std::vector<pid_t> left = StillRunning(boxProcesses, 2);
        EXPECT_TRUE(left.empty()) << "the box's processes outlived the game: " << Listed(left);
        for (pid_t p : left) kill(p, SIGKILL);
    }
}

// The pid of a process's parent; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
    const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return 0;
    return pid_t(std::atoi(stat.c_str() + close + 4));
}

// The box is shown by the game's own program started anew with the box's words, not by a fork of
// the game: by the time the start fails the game runs threads (the picture decoded ahead, the
// sound device's), and a lock one of them held at the moment of a fork would stay held in the
// child for good, which would then show no box and keep the game waiting.
TEST(StartupErrorBox, IsShownByTheProgramStartedAnew) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    const ErrorBoxes boxes;
    ASSERT_TRUE(boxes.ready());
    const InstalledGame game(true);  // its data without the script
    testsupport::Running run{testsupport::Launch(game.program(), game.errors(), Video::Window)};
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(boxes.WaitUntil(true, 20, run.pid))
        << "no error box; " << testsupport::ReadFile(game.errors());
    pid_t box = 0;
    for (pid_t p : Descendants(run.pid))
        if (ParentOf(p) == run.pid) box = p;
    ASSERT_GT(box, 0) << "the box is shown by a process of its own";
    const std::string proc = "/proc/" + std::to_string(box);
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(proc + "/exe", error),
              std::filesystem::canonical(game.program()));
    const std::string words =
        std::string(kBoxCaption) + '\0' + "データファイルにアクセスできませんでした。" + '\0';
    const std::string arguments = testsupport::ReadFile(proc + "/cmdline");
    EXPECT_NE(arguments, testsupport::ReadFile("/proc/" + std::to_string(run.pid) + "/cmdline"));
    EXPECT_NE(arguments.find(words), std::string::npos) << arguments;
    EXPECT_EQ(testsupport::EndWith(run.pid, SIGTERM, 5), 1);
    run.pid = -1;
}

// The game starts its own program only to show its box, and marks the copy so. A copy whose mark
// was lost on the way (a launcher or a sandbox that clears the environment) ran as the game,
// failed its start as the game had (the player's folder is the game's), and started a box of its
// own, whose own copy could do the same: process after process. Such a copy now ends at once,
// with a line on standard error, and starts nothing. Here the copy is a process the game's own
// forked before it became the game; it waits until the game shows its box, then takes the
// place of a box's process with the box's words but without the mark.
TEST(StartupErrorBox, IsNeverStartedInTurnByACopyThatLostItsMark) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    const ErrorBoxes boxes;
    ASSERT_TRUE(boxes.ready());
    const InstalledGame game(true);  // its data without the script
    const std::string program = game.program(), errors = game.errors(),
                      copyErrors = game.file("copy-errors.txt");
    int release[2], noted[2];
    ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(noted, O_CLOEXEC), 0);
    testsupport::Running run{testsupport::Launch(program, Video::Window, [&] {
        const pid_t copy = fork();
        if (copy == 0) {
            close(release[1]);
            char go = 0;
            if (read(release[0], &go, 1) != 1) _exit(127);
            const int fd = open(copyErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, STDERR_FILENO);
            execl(program.c_str(), "halvenne", kBoxCaption,
                  "データファイルにアクセスできませんでした。", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (write(noted[1], &copy, sizeof copy) != sizeof copy) _exit(127);
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, STDERR_FILENO);
    })};
    close(release[0]);
    close(noted[1]);
    pid_t copy = 0;
    const bool toldTheCopy = read(noted[0], &copy, sizeof copy) == sizeof copy && copy > 0;
    close(noted[0]);
    ASSERT_GT(run.pid, 0);
    if (!toldTheCopy) close(release[1]);
    ASSERT_TRUE(toldTheCopy);
    if (!boxes.WaitUntil(true, 20, run.pid)) {
        close(release[1]);
        FAIL() << "no error box; " << testsupport::ReadFile(errors);
    }
    ASSERT_EQ(write(release[1], "!", 1), 1);
    close(release[1]);
    std::vector<pid_t> started;
    const Deadline deadline(10, {copy});
    do {
        for (pid_t p : Descendants(copy))
            if (std::find(started.begin(), started.end(), p) == started.end()) started.push_back(p);
        if (!testsupport::Alive(copy)) break;
        testsupport::Pause(0.05);
    } while (!deadline.Passed());
    EXPECT_FALSE(testsupport::Alive(copy)) << "the copy still runs " << testsupport::WaitedFor(10)
                                           << " later; " << testsupport::ReadFile(copyErrors);
    EXPECT_TRUE(started.empty()) << "the copy started processes: " << Listed(started) << "; "
                                 << testsupport::ReadFile(copyErrors);
    EXPECT_NE(testsupport::ReadFile(copyErrors).find("halvenne: "), std::string::npos)
        << "the copy ended without a word";
    for (pid_t p : started) kill(p, SIGKILL);
    if (testsupport::Alive(copy)) kill(copy, SIGKILL);
    EXPECT_EQ(testsupport::EndWith(run.pid, SIGTERM, 5), 1);
    run.pid = -1;
}

// With no session bus to find (no address named, none where the login session keeps it), SDL
// would have libdbus start one as the game's video starts, through dbus-launch, which asks the X
// server first and is waited for. An X server that does not answer at the start must hold no such
// launcher: a quit signal ends the game within a few seconds, and a game killed outright leaves no
// process of its own behind. The launcher is a stand-in first on the game's path, which libdbus
// runs where /usr/bin/dbus-launch is missing (elsewhere the real one waits on the stopped server
// just the same): it notes its pid and never answers.
TEST(StoppedDisplayAtStart, HoldsNoLauncherOfASessionBus) {
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        testsupport::VirtualDisplay display;
        ASSERT_TRUE(display.ready()) << display.problem();
        const InstalledGame game;
        const testsupport::TempDir tools;
        testsupport::WriteFile(tools.file("dbus-launch"),
                               "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/launcher.pid\"\n"
                               "exec sleep 100000\n");
        ASSERT_EQ(chmod(tools.file("dbus-launch").c_str(), 0755), 0);
        const std::string path = tools.path() + ":" + std::getenv("PATH");
        const std::string errors = game.errors();
        display.Stop();
        const pid_t pid = testsupport::WaitUntilRunning(
            testsupport::Launch(game.program(), Video::Window, [&path, &errors] {
                unsetenv("DBUS_SESSION_BUS_ADDRESS");
                unsetenv("XDG_RUNTIME_DIR");
                setenv("PATH", path.c_str(), 1);
                const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0) dup2(fd, STDERR_FILENO);
            }));
        if (pid < 0) continue;
        std::vector<pid_t> started = Descendants(pid);
        const pid_t launcher =
            pid_t(std::atol(testsupport::ReadFile(tools.file("launcher.pid")).c_str()));
        if (launcher > 0 && std::find(started.begin(), started.end(), launcher) == started.end())
            started.push_back(launcher);
        if (signal == SIGKILL) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        } else {
            EXPECT_EQ(testsupport::EndWith(pid, signal, 6), 0)
                << testsupport::ReadFile(game.errors());
        }
        const std::vector<pid_t> left = StillRunning(started, 2);
        EXPECT_TRUE(left.empty()) << "processes the game started outlived it: " << Listed(left);
        for (pid_t p : left) kill(p, SIGKILL);
    }
}

// Data the game cannot show a word without ends the start with the data-file box, as a missing
// script does, and with a failure; a font cut short, or one that cannot draw the game's own
// text, is refused like a missing one, rather than starting a game without text.
TEST(StartupErrorBox, ShowsWhenTheFontOrTheDataFolderIsUnusable) {
    struct Case {
        const char* what;
        std::function<void(const InstalledGame&)> spoil;
    };
    const std::string font = "data/Koruri-Regular.ttf";
    const Case cases[] = {
        {"the font cut in half",
         [&font](const InstalledGame& game) {
             const std::string bytes = testsupport::ReadFile(testsupport::DemoDataPath(font));
             ASSERT_FALSE(bytes.empty());
             testsupport::WriteFile(game.OwnPath(font), bytes.substr(0, bytes.size() / 2));
         }},
        {"no font", [&font](const InstalledGame& game) { game.OwnPath(font); }},
        // Fonts that register but cannot draw the game's text: the title would have blank buttons.
        {"the font's outlines zeroed",
         [&font](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath(font),
                                    testsupport::FontFileWith(FontFault::kOutlinesZeroed));
         }},
        {"the font's outlines drawing blank bitmaps",
         [&font](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath(font),
                                    testsupport::FontFileWith(FontFault::kOutlinesWithoutInk));
         }},
        {"the font's outline index pointing nowhere",
         [&font](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath(font),
                                    testsupport::FontFileWith(FontFault::kIndexPointingNowhere));
         }},
        {"the font's character map and glyph names lost",
         [&font](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath(font), testsupport::FontFileWith(
                                                            FontFault::kCharacterMapAndNamesLost));
         }},
        {"a face for Latin text as the font",
         [&font](const InstalledGame& game) {
             const std::string latin = testsupport::FontFileWith(FontFault::kLatinOnly);
             ASSERT_FALSE(latin.empty());
             testsupport::WriteFile(game.OwnPath(font), latin);
         }},
        {"no data folder",
         [](const InstalledGame& game) { std::filesystem::remove(game.file("data")); }},
        // A script without a chunk the date can play started a black date that never moved on.
        {"an empty script",
         [](const InstalledGame& game) { testsupport::WriteFile(game.OwnPath(kScript), ""); }},
        {"a script of a byte-order mark alone",
         [](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath(kScript), "\xEF\xBB\xBF");
         }},
        {"a script of stray bytes",
         [](const InstalledGame& game) {
             std::mt19937 random(7);
             std::string bytes(64 * 1024, '\0');
             for (char& b : bytes) b = static_cast<char>(random());
             testsupport::WriteFile(game.OwnPath(kScript), bytes);
         }},
        {"a script of more chunks than a script may hold",
         [](const InstalledGame& game) {
             std::string script = "#\n[Click]\n";
             for (size_t i = 0; i < halvenne::kMaxScriptChunks; ++i) script += "#\n";
             testsupport::WriteFile(game.OwnPath(kScript), script);
         }},
    };
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    const ErrorBoxes boxes;
    ASSERT_TRUE(boxes.ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InstalledGame game;
        c.spoil(game);
        const pid_t pid = testsupport::Launch(game.program(), game.errors(), Video::Window);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(boxes.WaitUntil(true, 20, pid)) << "no error box";
        EXPECT_NE(testsupport::ReadFile(game.errors()).find(kDataFileLine), std::string::npos)
            << testsupport::ReadFile(game.errors());
        EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 5), 1);
    }
}

// The 36 MB script of one-line chunks was loaded whole before the title, near 2 GB, and a
// quit signal waited for the whole load. A script past what a script may hold now ends the start
// with the data-file box before any of it is read.
TEST(StartupErrorBox, ShowsForAScriptPastItsBoundsWithTheGameSmall) {
    // As for the other hostile files (see OversizedDataTest.cpp).
    constexpr int64_t kMostResident = int64_t(testsupport::kSanitizedBuild ? 600 : 300) << 20;
    constexpr int64_t kMemoryLimit = int64_t(testsupport::kSanitizedBuild ? 1536 : 4096) << 20;
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    const ErrorBoxes boxes;
    ASSERT_TRUE(boxes.ready());
    const InstalledGame game;
    {
        std::string script;
        for (int i = 0; i < 3000000; ++i) script += "# c\n[Click]\n";
        testsupport::WriteFile(game.OwnPath(kScript), script);
    }
    const std::string errors = game.errors();
    const pid_t pid = testsupport::Launch(game.program(), Video::Window, [&errors] {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        testsupport::LimitMemoryOfProgram(kMemoryLimit);
    });
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(boxes.WaitUntil(true, 20, pid)) << "no error box";
    const int64_t peak = testsupport::PeakResidentBytes(pid);
    EXPECT_LT(peak, kMostResident) << "the game grew to " << (peak >> 20) << " MB";
    const std::string said = testsupport::ReadFile(errors);
    EXPECT_NE(said.find("data/script.dat: 36000000 bytes"), std::string::npos) << said;
    EXPECT_NE(said.find(kDataFileLine), std::string::npos) << said;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 5), 1);
}

// Whatever the game's standard streams are, it runs until it is told to quit and then writes the
// player's settings. The key assignments cannot be saved (a folder holds their place), so a
// warning is written on the way out, before the settings.
TEST(StandardStreams, NeverCostTheShutdownSave) {
    struct Case {
        const char* what;
        std::function<void()> prepare;  // in the child, before the game starts
        int signalWhileRunning;         // 0: none
    };
    const Case cases[] = {
        {"SIGPIPE sent",
         [] {
             const int quiet = open("/dev/null", O_WRONLY);
             if (quiet >= 0) dup2(quiet, STDERR_FILENO);
         },
         SIGPIPE},
        {"standard error a pipe nobody reads",
         [] {
             int ends[2];
             if (pipe(ends) != 0) _exit(126);
             close(ends[0]);
             dup2(ends[1], STDERR_FILENO);
             close(ends[1]);
         },
         0},
        {"standard input, output and error closed",
         [] {
             close(STDIN_FILENO);
             close(STDOUT_FILENO);
             close(STDERR_FILENO);
         },
         0},
    };
    const std::string oldSettings = testsupport::ReadFile(
        testsupport::SourceDir() + "/tests/fuzz/corpus/systemdata/v20-lf.dat");
    ASSERT_FALSE(oldSettings.empty());
    // The closed descriptors matter most beside a connection to a real display.
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InstalledGame game;
        testsupport::WriteFile(game.file("user/system.dat"), oldSettings);
        std::filesystem::create_directory(game.file("user/keypad.ini"));
        const pid_t pid = testsupport::WaitUntilRunning(
            testsupport::Launch(game.program(), Video::Window, c.prepare));
        if (pid < 0) continue;
        if (c.signalWhileRunning) {
            kill(pid, c.signalWhileRunning);
            // A second of its progress to die in, if it would.
            const testsupport::ProgressClock running({pid});
            while (running.Elapsed() < 1 && testsupport::Alive(pid)) testsupport::Pause(0.02);
        }
        EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 10), 0);
        // Settings of an older form are written anew at shutdown.
        EXPECT_EQ(testsupport::ReadFile(game.file("user/system.dat"))
                      .rfind("\xEF\xBB\xBFSystem Version 40\r\n", 0),
                  0u);
    }
}

}  // namespace
