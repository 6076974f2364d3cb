// Start-up failures: which library errors show which box; the real program's exit status, its
// answer to quit signals and hostile files, and its one running copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "LoopHarness.h"
#include "support/VirtualDisplay.h"
#include "files/FilesTestSupport.h"
#include "frame/Globals.h"
#include "gamelib/System.h"

namespace halvenne::testing {
namespace {

const std::u16string kColorDepthText = u"24bitカラーモードのPCでは起動できません。";
const std::u16string kEnvironmentText = u"お使いのPC環境では起動できません。";

TEST(Startup, LibraryFailureShowsTheBoxItsErrorCodeNames) {
    struct Case {
        int libraryError;
        std::u16string text;  // empty: no box
    };
    const std::vector<Case> cases = {
        {gamelib::kErrColorDepth24, kColorDepthText},
        {gamelib::kErrWindowCreate, kEnvironmentText},
        {gamelib::kErrLoaderThread, kEnvironmentText},
        {gamelib::kErrGraphicsObject, kEnvironmentText},
        {gamelib::kErrGraphicsInit, kEnvironmentText},
        {gamelib::kErrScreenMode, kEnvironmentText},
        {0x01020003, u""},
        {0x7fffffff, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libraryError);
        HeadlessGame h;
        gamelib::headless::FailNextStart(c.libraryError);
        EXPECT_FALSE(h.game().Init());
        EXPECT_EQ(h.game().startupError(), kStartupLibraryFailed);
        EXPECT_EQ(gamelib::LastError(), c.libraryError);
        // Nothing is created before the library runs.
        EXPECT_EQ(g_systemData, nullptr);
        int boxes = gamelib::headless::ErrorBoxCount();
        h.game().ShowStartupError();
        if (c.text.empty()) {
            EXPECT_EQ(gamelib::headless::ErrorBoxCount(), boxes);
        } else {
            EXPECT_EQ(gamelib::headless::ErrorBoxCount(), boxes + 1);
            EXPECT_EQ(gamelib::headless::LastErrorBoxText(), c.text);
        }
    }
}

TEST(Startup, SilentAndScriptErrorsText) {
    EXPECT_EQ(StartupErrorText(kStartupSilent, 0), u"");
    EXPECT_EQ(StartupErrorText(kStartupSilent, gamelib::kErrWindowCreate), u"");
    EXPECT_EQ(StartupErrorText(kStartupScriptFailed, 0),
              u"データファイルにアクセスできませんでした。");
}

TEST(Startup, MissingOrUnreadableScriptEndsStartWithTheDataFileBox) {
    for (bool folderInstead : {false, true}) {
        SCOPED_TRACE(folderInstead);
        HeadlessGame h;  // the current folder is the harness's own
        ASSERT_EQ(0, std::remove("data/script.dat"));
        if (folderInstead) std::filesystem::create_directory("data/script.dat");
        EXPECT_FALSE(h.game().Init());
        EXPECT_EQ(h.game().startupError(), kStartupScriptFailed);
        h.game().ShowStartupError();
        EXPECT_EQ(gamelib::headless::LastErrorBoxText(),
                  u"データファイルにアクセスできませんでした。");
    }
}

// How the program shows itself: nowhere (SDL's dummy video driver), or in a window on the
// display named by DISPLAY.
enum class Video { Dummy, Window };

// Runs a program with the dummy audio driver, the video of its choice and the default hang-up
// action (the test runner's own may be "ignore"); its standard error goes to errors when
// given. Its pid.
pid_t Launch(const std::string& program, const std::string& errors = std::string(),
             Video video = Video::Dummy) {
    pid_t pid = fork();
    if (pid == 0) {
        if (video == Video::Dummy) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        signal(SIGHUP, SIG_DFL);
        if (!errors.empty()) {
            int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) dup2(fd, 2);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits up to `seconds` for the child; true with its status when it ended.
bool WaitFor(pid_t pid, double seconds, int* status) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Ends a program that did not do what it should.
void Stop(pid_t pid) {
    int status = 0;
    if (WaitFor(pid, 0, &status)) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// Sends a signal and waits up to `seconds` for the end. The exit status, or -1 (the test
// failed) when the program had to be killed or did not exit normally.
int EndWith(pid_t pid, int signal, double seconds) {
    kill(pid, signal);
    int status = 0;
    if (!WaitFor(pid, seconds, &status)) {
        Stop(pid);
        ADD_FAILURE() << "still running " << seconds << " s after signal " << signal;
        return -1;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "did not exit normally: status " << status;
        return -1;
    }
    return WEXITSTATUS(status);
}

// Whether the process has a handler for SIGTERM (its caught-signals mask in /proc).
bool CatchesSigterm(pid_t pid) {
    std::string status = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
}

// The built program copied into a folder of its own, with the build's data and licence linked
// beside it and an empty user folder: started from elsewhere, it must find everything beside
// itself and save there. With ownData, data/ is a folder of links to the build's files but
// script.dat, so that a test can put its own script there.
class InstalledGame {
  public:
    explicit InstalledGame(bool ownData = false) {
        namespace fs = std::filesystem;
        fs::copy_file(testsupport::RuntimeDir() + "/halvenne", program());
        fs::permissions(program(), fs::perms::owner_all);
        if (!ownData) {
            testsupport::LinkDemoData(dir_.path(), {"data", "license"});
        } else {
            testsupport::LinkDemoData(dir_.path(), {"license"});
            fs::create_directory(file("data"));
            for (const auto& entry : fs::directory_iterator(testsupport::DemoDataPath("data"))) {
                const std::string name = entry.path().filename().string();
                if (name != "script.dat") fs::create_symlink(entry.path(), file("data/" + name));
            }
        }
        fs::create_directory(file("user"));
    }
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string program() const { return dir_.file("halvenne"); }

    // Starts the program and waits until it catches SIGTERM (the busier the machine, the longer
    // that takes), then gives it a second in its loop. The pid; -1, with the test failed, when
    // it ends early or never catches the signal.
    pid_t StartRunning(Video video = Video::Dummy) const {
        const pid_t pid = Launch(program(), std::string(), video);
        if (pid <= 0) {
            ADD_FAILURE() << "cannot start the program";
            return -1;
        }
        int status = 0;
        for (int i = 0; i < 1000 && !CatchesSigterm(pid); ++i) {
            if (WaitFor(pid, 0.02, &status)) {
                ADD_FAILURE() << "ended early with status " << status;
                return -1;
            }
        }
        if (!CatchesSigterm(pid)) {
            ADD_FAILURE() << "never caught SIGTERM";
            Stop(pid);
            return -1;
        }
        if (WaitFor(pid, 1.0, &status)) {
            ADD_FAILURE() << "ended early with status " << status;
            return -1;
        }
        return pid;
    }

  private:
    testsupport::TempDir dir_;
};

// Every quit signal, a closed terminal's SIGHUP too, ends the game through its normal
// shutdown: status 0, settings and key assignments written.
TEST(Startup, RealProgramEndsThroughItsShutdownOnEveryQuitSignal) {
    const std::string oldSettings = testsupport::ReadFile(
        testsupport::SourceDir() + "/tests/fuzz/corpus/systemdata/v20-lf.dat");
    ASSERT_FALSE(oldSettings.empty());
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        InstalledGame game;
        // Settings in an older form are written anew at shutdown.
        testsupport::WriteFile(game.file("user/system.dat"), oldSettings);
        const pid_t pid = game.StartRunning();
        if (pid < 0) continue;
        EXPECT_EQ(EndWith(pid, signal, 20), 0);
        EXPECT_EQ(testsupport::ReadFile(game.file("user/system.dat"))
                      .rfind("\xEF\xBB\xBFSystem Version 40\r\n", 0),
                  0u);
        EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
    }
}

// The real program in a window on a real X display ends through its shutdown too. In the
// sanitizer build its leaks are checked, past what the system's own libraries keep (see
// tests/lsan.supp).
TEST(Startup, RealProgramInAnXWindowEndsThroughItsShutdown) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << "no X display: the tests need Xvfb";
    InstalledGame game;
    const pid_t pid = game.StartRunning(Video::Window);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(EndWith(pid, SIGTERM, 20), 0);
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
}

// A FIFO in place of a file held start-up in its open, before the first frame.
TEST(Startup, FifosInPlaceOfFilesNeverHoldTheProgram) {
    // Each case on its own, so that a failed one still lets the other run.
    [] {
        SCOPED_TRACE("user/system.dat and user/keypad.ini");
        InstalledGame game;
        ASSERT_EQ(mkfifo(game.file("user/system.dat").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo(game.file("user/keypad.ini").c_str(), 0600), 0);
        const pid_t pid = game.StartRunning();
        if (pid >= 0) {
            EXPECT_EQ(EndWith(pid, SIGTERM, 2), 0);
            // Unreadable: kept aside, and the defaults written in its place.
            struct stat kept {
            }, written{};
            EXPECT_EQ(lstat(game.file("user/keypad.ini.bad").c_str(), &kept), 0);
            EXPECT_TRUE(S_ISFIFO(kept.st_mode));
            ASSERT_EQ(lstat(game.file("user/keypad.ini").c_str(), &written), 0);
            ASSERT_TRUE(S_ISREG(written.st_mode));  // reading a FIFO would hold the test
            EXPECT_NE(testsupport::ReadFile(game.file("user/keypad.ini")).find("Enter = 28"),
                      std::string::npos);
        }
    }();
    [] {
        SCOPED_TRACE("data/script.dat");
        InstalledGame game(true);
        ASSERT_EQ(mkfifo(game.file("data/script.dat").c_str(), 0600), 0);
        const pid_t pid = Launch(game.program());
        ASSERT_GT(pid, 0);
        int status = 0;
        if (!WaitFor(pid, 20, &status)) {
            Stop(pid);
            FAIL() << "still starting 20 s later";
        }
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
    }();
}

// A save killed half-way leaves a hidden temporary file. The next start removes exactly those,
// and a second copy started meanwhile ends at once without touching anything.
TEST(Startup, LeftoversOfKilledSavesGoAndASecondCopyIsRefused) {
    InstalledGame game;
    const std::string user = game.file("user");
    testsupport::WriteFile(user + "/system.dat", "\xEF\xBB\xBFSystem Version 40\r\n");
    testsupport::WriteFile(user + "/.system.dat.k3j9x0q2zz.tmp", std::string(100000, 'x'));
    testsupport::WriteFile(user + "/.keypad.ini.0a1b2c3d4e.tmp", "half a file");
    testsupport::WriteFile(user + "/.notes.tmp", "not the game's");
    const pid_t first = game.StartRunning();
    ASSERT_GT(first, 0);
    EXPECT_EQ(testfiles::ListFolder(user), (std::vector<std::string>{".notes.tmp", "system.dat"}));

    // What the running copy might be writing right now must survive the second one.
    testsupport::WriteFile(user + "/.keypad.ini.zzzzzzzzzz.tmp", "in progress");
    const std::vector<std::string> before = testfiles::ListFolder(user);
    const std::string errors = game.file("second.txt");
    const pid_t second = Launch(game.program(), errors);
    ASSERT_GT(second, 0);
    int status = 0;
    if (!WaitFor(second, 20, &status)) {
        Stop(second);
        ADD_FAILURE() << "the second copy kept running";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
        EXPECT_NE(testsupport::ReadFile(errors).find("another running copy"), std::string::npos)
            << testsupport::ReadFile(errors);
    }
    EXPECT_EQ(testfiles::ListFolder(user), before);
    EXPECT_EQ(testsupport::ReadFile(user + "/.keypad.ini.zzzzzzzzzz.tmp"), "in progress");
    EXPECT_EQ(EndWith(first, SIGTERM, 20), 0);
}

TEST(Startup, ProgramWithoutItsFontEndsWithFailure) {
    testsupport::TempDir dir;
    std::string program = dir.file("halvenne");
    std::filesystem::copy_file(testsupport::RuntimeDir() + "/halvenne", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    pid_t pid = Launch(program);
    ASSERT_GT(pid, 0);
    int status = 0;
    if (!WaitFor(pid, 20, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "kept running without its font";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace halvenne::testing
