// Start-up failures: which library errors show which box, and the real program's exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "LoopHarness.h"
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

// Runs a program with the dummy video and audio drivers; returns its pid.
pid_t Launch(const std::string& program) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Waits up to `seconds` for the child; true with its status when it ended.
bool WaitFor(pid_t pid, double seconds, int* status) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Whether the process has a handler for SIGTERM (its caught-signals mask in /proc).
bool CatchesSigterm(pid_t pid) {
    std::string status = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
}

TEST(Startup, RealProgramRunsHeadlessAndEndsCleanlyOnSigterm) {
    // The built program with the build's data beside it and a user folder of its own, started
    // from another folder: it must find everything beside itself and save there.
    testsupport::TempDir dir;
    std::string program = dir.file("halvenne");
    std::filesystem::copy_file(testsupport::RuntimeDir() + "/halvenne", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    testsupport::LinkDemoData(dir.path(), {"data", "license"});
    std::filesystem::create_directory(dir.file("user"));
    pid_t pid = Launch(program);
    ASSERT_GT(pid, 0);
    int status = 0;
    // Wait until the program catches SIGTERM (the busier the machine, the longer that takes),
    // then give it a moment in the loop: it must still be running.
    bool catching = false;
    for (int i = 0; i < 1000 && !catching; ++i) {
        catching = CatchesSigterm(pid);
        if (!catching && WaitFor(pid, 0.02, &status))
            FAIL() << "ended early with status " << status;
    }
    ASSERT_TRUE(catching);
    ASSERT_FALSE(WaitFor(pid, 1.0, &status)) << "ended early with status " << status;
    kill(pid, SIGTERM);
    if (!WaitFor(pid, 20, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "did not end on SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The normal shutdown wrote the player's files.
    EXPECT_TRUE(testsupport::FileExists(dir.file("user/keypad.ini")));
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
