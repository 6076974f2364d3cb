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
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopHarness.h"
#include "files/FilesTestSupport.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"
#include "gamelib/WindowBackend.h"
#include "script/ADVEngine.h"
#include "support/InstalledGame.h"
#include "support/VirtualDisplay.h"
#include "support/WindowCheck.h"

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

TEST(Startup, SilentScriptAndFontErrorsText) {
    EXPECT_EQ(StartupErrorText(kStartupSilent, 0), u"");
    EXPECT_EQ(StartupErrorText(kStartupSilent, gamelib::kErrWindowCreate), u"");
    EXPECT_EQ(StartupErrorText(kStartupScriptFailed, 0),
              u"データファイルにアクセスできませんでした。");
    EXPECT_EQ(StartupErrorText(kStartupFontFailed, 0),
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

// A quit signal while the script loads stops the load, and is no failure of it: no box shows,
// and the loop ends at its first round through its shutdown save.
TEST(Startup, AQuitSignalDuringTheScriptLoadEndsThroughTheShutdown) {
    HeadlessGame h;
    gamelib::CatchQuitSignals();
    ScriptEngineSteps& steps = InstalledScriptEngine();
    const std::function<bool()> load = steps.loadScript;
    steps.loadScript = [load] {
        kill(getpid(), SIGTERM);
        return load();
    };
    const int boxes = gamelib::headless::ErrorBoxCount();
    EXPECT_TRUE(h.game().Init());
    EXPECT_EQ(h.game().startupError(), kStartupSilent);
    ASSERT_NE(g_advEngine, nullptr);
    EXPECT_TRUE(g_advEngine->chunks.empty()) << "the load went on to its end";
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("first", &log));
    h.game().Run();
    EXPECT_EQ(log.updates, 0);
    EXPECT_TRUE(testsupport::FileExists("user/keypad.ini"));
    EXPECT_EQ(gamelib::headless::ErrorBoxCount(), boxes);
    gamelib::headless::ClearQuitSignal();
    steps.loadScript = load;
}

// The start-up picture is read and decoded on a thread of its own while the library starts, and
// still only once: a picture that reads fills the back buffer, a damaged or missing one leaves it
// as it was, and either way the picture cache has the outcome for the copyright notice, which does
// not read the file again.
TEST(Startup, TheStartUpPictureIsDecodedBesideTheLibraryStartAndOnce) {
    const std::string name = "data/img/system_bg.png";
    std::vector<uint8_t> good;
    {
        std::vector<gamelib::Pixel> px(4 * 3, gamelib::Pixel{200, 40, 10, 255});
        px[5] = gamelib::Pixel{0, 90, 0, 255};
        const gamelib::PictureHandle picture(gamelib::CreatePictureFromPixels(4, 3, px));
        ASSERT_TRUE(gamelib::EncodePng(picture, &good));
    }
    struct Case {
        const char* what;
        std::string file;  // empty: no file
        bool shows;
    };
    const std::vector<Case> cases = {
        {"a picture", std::string(good.begin(), good.end()), true},
        {"a damaged picture", std::string(good.begin(), good.begin() + 60), false},
        {"no picture", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessGame h;
        if (!c.file.empty()) testsupport::WriteFile(name, c.file);
        std::mutex lock;
        std::vector<std::thread::id> readers;
        const int provider =
            gamelib::AddFileProvider([&](const std::string& path, std::vector<uint8_t>*) {
                const std::lock_guard<std::mutex> hold(lock);
                if (path == name) readers.push_back(std::this_thread::get_id());
                return false;  // the file itself is read as usual
            });
        // What the back buffer held before: a picture that does not read leaves it so.
        const gamelib::Pixel before{0, 0, 70, 255};
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::DrawBox(0, 0, 8, 8, gamelib::MakeColor(0, 0, 70), true);
        const int64_t decodes = gamelib::headless::PictureDecodes(name);
        EXPECT_TRUE(h.game().Init());
        const gamelib::SharedPicture cached = GetCachedImage(name);
        gamelib::RemoveFileProvider(provider);
        ASSERT_EQ(readers.size(), 1u);
        EXPECT_NE(readers[0], std::this_thread::get_id());
        EXPECT_EQ(gamelib::headless::PictureDecodes(name) - decodes, c.shows ? 1 : 0);
        EXPECT_EQ(bool(cached), c.shows);
        std::vector<gamelib::Pixel> back;
        int w = 0, hh = 0;
        ASSERT_TRUE(gamelib::ReadPixels(gamelib::kBackBuffer, &back, &w, &hh));
        ASSERT_GE(w, 4);
        const gamelib::Pixel red{200, 40, 10, 255}, green{0, 90, 0, 255};
        EXPECT_EQ(back[0], c.shows ? red : before);
        EXPECT_EQ(back[size_t(w) + 1], c.shows ? green : before);
    }
}

// Once the game knows it can run, its window shows the start-up picture while the first scene is
// still being made; a start that fails shows no window at all.
std::string CheckTheWindowShowsTheStartUpPictureOnceTheStartHolds(bool withScript) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::TempDir dir;
    std::vector<uint8_t> png;
    const std::vector<gamelib::Pixel> px(
        size_t(gamelib::kWorkScreenWidth) * gamelib::kWorkScreenHeight,
        gamelib::Pixel{20, 120, 220, 255});
    if (!gamelib::EncodePng(gamelib::PictureHandle(gamelib::CreatePictureFromPixels(
                                gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, px)),
                            &png))
        return "no picture to start with";
    testsupport::WriteFile(dir.file("data/img/system_bg.png"), std::string(png.begin(), png.end()));
    testsupport::WriteFile(dir.file("user/.keep"), "");
    if (withScript) testsupport::WriteFile(dir.file("data/script.dat"), "#\n[Click]\n");
    if (chdir(dir.path().c_str()) != 0) return "cannot change to the game's folder";
    gamelib::SetBackend(gamelib::Backend::Window);
    InstallScriptEngine();
    std::string problems;
    {
        MainLoopGame game;
        if (game.Init() != withScript) problems += "the start did not end as it should\n";
        const int64_t uploads = gamelib::detail::WindowPresents().uploads;
        std::vector<gamelib::Pixel> shown;
        int w = 0, h = 0;
        if (!withScript) {
            if (uploads != 0) problems += "a failed start showed its window\n";
        } else if (uploads != 1 || !gamelib::detail::ReadWindowFramebuffer(&shown, &w, &h)) {
            problems += std::to_string(uploads) + " uploads after the start\n";
        } else if (shown.empty() || shown[0] != px[0] || shown.back() != px.back()) {
            problems += "the window does not show the start-up picture\n";
        }
        ReleaseGameGlobals();
    }
    gamelib::End();
    return problems;
}

TEST(Startup, TheWindowShowsTheStartUpPictureOnceTheStartHoldsAndNotBefore) {
    for (bool withScript : {true, false}) {
        SCOPED_TRACE(withScript ? "the start holds" : "the script is missing");
        EXPECT_EQ(testsupport::RunInChildWithoutADisplay([withScript] {
                      return CheckTheWindowShowsTheStartUpPictureOnceTheStartHolds(withScript);
                  }),
                  "");
    }
}

using testsupport::EndWith;
using testsupport::InstalledGame;
using testsupport::Launch;
using testsupport::Stop;
using testsupport::Video;
using testsupport::WaitFor;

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

// A FIFO in place of a file held start-up in its open, before the first frame, deaf to the quit
// signal: the player's files, the data files and every archive the search for one may try.
TEST(Startup, FifosInPlaceOfFilesNeverHoldTheProgram) {
    struct Case {
        const char* what;
        std::vector<std::string> fifos;  // in the run folder
        bool besideRunFolder;            // also the archive named after the run folder itself
        bool starts;  // runs until the quit signal; else ends by itself with a failure
        std::function<void(const InstalledGame&)> check;
    };
    const Case cases[] = {
        {"user/system.dat and user/keypad.ini",
         {"user/system.dat", "user/keypad.ini"},
         false,
         true,
         [](const InstalledGame& game) {
             // Unreadable: kept aside, and the defaults written in its place.
             struct stat kept {
             }, written{};
             EXPECT_EQ(lstat(game.file("user/keypad.ini.bad").c_str(), &kept), 0);
             EXPECT_TRUE(S_ISFIFO(kept.st_mode));
             ASSERT_EQ(lstat(game.file("user/keypad.ini").c_str(), &written), 0);
             ASSERT_TRUE(S_ISREG(written.st_mode));  // reading a FIFO would hold the test
             EXPECT_NE(testsupport::ReadFile(game.file("user/keypad.ini")).find("Enter = 28"),
                       std::string::npos);
         }},
        {"the picture folder's archive", {"data/img.dat"}, false, true, nullptr},
        {"the data folder's archive", {"data.dat"}, false, true, nullptr},
        {"the run folder's archive", {}, true, true, nullptr},
        {"the start-up picture", {"data/img/system_bg.png"}, false, true, nullptr},
        {"the licence", {"license/license.txt"}, false, true, nullptr},
        {"the script", {"data/script.dat"}, false, false, nullptr},
        {"the font", {"data/Koruri-Regular.ttf"}, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstalledGame game;
        // Removed with the case, also when it fails: it lies outside the run folder.
        struct Beside {
            std::string path;
            ~Beside() {
                if (!path.empty()) unlink(path.c_str());
            }
        } beside;
        if (c.besideRunFolder) {
            beside.path = game.folder() + ".dat";
            ASSERT_EQ(mkfifo(beside.path.c_str(), 0600), 0) << beside.path;
        }
        for (const std::string& fifo : c.fifos)
            ASSERT_EQ(mkfifo(game.OwnPath(fifo).c_str(), 0600), 0) << fifo;
        // Each limit is a quiet machine's, counted while the program gets to run.
        if (c.starts) {
            const pid_t pid = game.StartRunning();
            if (pid < 0) continue;
            EXPECT_EQ(EndWith(pid, SIGTERM, 2), 0);
        } else {
            const pid_t pid = Launch(game.program());
            ASSERT_GT(pid, 0);
            int status = 0;
            if (!WaitFor(pid, 20, &status)) {
                Stop(pid);
                ADD_FAILURE() << "still starting " << testsupport::WaitedFor(20) << " later";
                continue;
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
        }
        if (c.check) c.check(game);
    }
}

// A save killed half-way leaves a hidden temporary file. The next start removes exactly those,
// and a second copy started meanwhile ends at once without touching anything.
TEST(Startup, LeftoversOfKilledSavesGoAndASecondCopyIsRefused) {
    InstalledGame game;
    const std::string user = game.file("user");
    // A settings file the game takes, so that it stays where it is.
    const std::string settings =
        testsupport::ReadFile(testsupport::SourceDir() + "/tests/fuzz/corpus/systemdata/v40.dat");
    ASSERT_FALSE(settings.empty());
    testsupport::WriteFile(user + "/system.dat", settings);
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
