// The player's files under faults, with the real program: killed (SIGKILL) at random moments
// while it saves, and saving into a full file system. Each file is afterwards its old or its new
// version, never a part or a mix, and the temporary files of a killed save go at the next start.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "ui/MenuDialogOk.h"
#include "support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;
using testsupport::InstalledGame;
using testsupport::Video;

// The player's files in user/, by name.
using PlayerFiles = std::map<std::string, std::string>;

std::string Corpus(const std::string& name) {
    const std::string bytes =
        testsupport::ReadFile(testsupport::SourceDir() + "/tests/fuzz/corpus/" + name);
    if (bytes.empty()) ADD_FAILURE() << "missing fixture tests/fuzz/corpus/" << name;
    return bytes;
}

// One kind of save the game makes, as these tests drive it: the player's files before it (each
// one the save writes anew), and what makes the running game save them. A save that needs the
// player's input (a slot, the suspend save) drives the game's window; the shutdown save needs
// none.
struct SaveKind {
    std::string name;
    Video video;
    PlayerFiles before;
    // Asks the running game to save; the game may end on its own afterwards.
    std::function<void(pid_t, testsupport::GameWindow*)> makeSave;
    // The words on standard error that report each failed save.
    std::vector<std::string> failureReports;
};

std::vector<SaveKind> SaveKinds() {
    return {
        // Settings in an older form and key assignments in an odd spacing are both written
        // anew when the game ends.
        {"settings and keys at shutdown",
         Video::Dummy,
         {{"system.dat", Corpus("systemdata/v20-lf.dat")},
          {"keypad.ini", Corpus("keypad/spacing.ini")}},
         [](pid_t pid, testsupport::GameWindow*) { kill(pid, SIGTERM); },
         {"the settings could not be saved", "the key assignments could not be saved"}},
        // The window manager's close request opens the question, which saves the settings while
        // it waits for the answer. A failure there is silent; the shutdown tries again and
        // reports.
        {"settings while the close question is open",
         Video::Window,
         {{"system.dat", Corpus("systemdata/v20-lf.dat")}},
         [](pid_t, testsupport::GameWindow* window) { window->RequestClose(); },
         {"the settings could not be saved"}},
    };
}

// A temporary name of a save in progress: "." + the file's name + "." + ten of a-z and 0-9 +
// ".tmp".
bool IsSaveInProgress(const std::string& name) {
    if (name.size() < 17 || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    const size_t dot = name.size() - 15;
    if (name[dot] != '.') return false;
    for (size_t i = dot + 1; i < dot + 11; ++i)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9')))
            return false;
    return true;
}

PlayerFiles ReadUserFolder(const std::string& folder) {
    PlayerFiles files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        files[entry.path().filename().string()] = testsupport::ReadFile(entry.path().string());
    return files;
}

void WriteUserFolder(const std::string& folder, const PlayerFiles& files) {
    for (const auto& [name, bytes] : files) testsupport::WriteFile(folder + "/" + name, bytes);
}

// The game started, and given a moment past its start-up to settle into its loop (a quit signal
// before then ends it through the same shutdown, only later).
struct Running {
    pid_t pid = -1;
    std::unique_ptr<testsupport::GameWindow> window;
};

Running Start(const InstalledGame& game, const SaveKind& kind) {
    Running run;
    run.pid = game.StartRunning(kind.video, true, 0.3);
    if (run.pid > 0 && kind.video == Video::Window) {
        run.window = std::make_unique<testsupport::GameWindow>(run.pid);
        if (!run.window->Find(20)) ADD_FAILURE() << run.window->problem();
    }
    return run;
}

class SaveFaults : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(display_.ready()) << display_.problem(); }
    void TearDown() override {
        if (mounted_) umount2(user().c_str(), MNT_DETACH);
    }
    std::string user() const { return game_.file("user"); }
    // A small tmpfs under user/, in a mount namespace of the test's own so that nothing outlives
    // the test; that takes root, as CI has.
    void MountSmallUserFolder() {
        ASSERT_EQ(geteuid(), 0u)
            << "this test mounts a small tmpfs under user/ and so must run as root (CI does); as "
               "another user it cannot check saves on a full file system";
        ASSERT_EQ(unshare(CLONE_NEWNS), 0) << "no mount namespace of its own: " << strerror(errno);
        ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
        ASSERT_EQ(mount("tmpfs", user().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                        "size=256k,mode=0700"),
                  0)
            << strerror(errno);
        mounted_ = true;
    }
    // Fills what is left of user/ with the file "filler".
    void FillUserFolder() {
        std::FILE* filler = std::fopen((user() + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    // For the saves that need a window.
    testsupport::VirtualDisplay display_;
    InstalledGame game_;
    bool mounted_ = false;
};

// Fifty kills at random moments of a save, the game started again between them: the old or the
// new version of every file, and nothing half-made left once the game has started again.
TEST_F(SaveFaults, KilledWhileSavingLeavesOldOrNewFilesAndNoLeftovers) {
    const std::vector<SaveKind> kinds = SaveKinds();
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // Without a kill: how long the save takes from its ask until every file is new, and the new
    // version of each file, with what the game's end writes besides.
    std::vector<PlayerFiles> after;
    std::vector<double> saveSeconds;
    for (const SaveKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        WriteUserFolder(user(), kind.before);
        Running run = Start(game_, kind);
        ASSERT_GT(run.pid, 0);
        const double asked = testsupport::Now();
        kind.makeSave(run.pid, run.window.get());
        const auto saved = [&] {
            for (const auto& [name, bytes] : kind.before)
                if (testsupport::ReadFile(user() + "/" + name) == bytes) return false;
            return true;
        };
        const testsupport::Deadline deadline(20, {run.pid});
        while (!saved() && !deadline.Passed()) testsupport::Pause(0.002);
        saveSeconds.push_back(testsupport::Now() - asked);
        ASSERT_TRUE(saved()) << "not saved within " << testsupport::WaitedFor(20);
        EXPECT_EQ(testsupport::EndWith(run.pid, SIGTERM, 20), 0);
        after.push_back(ReadUserFolder(user()));
        fs::remove_all(user());
        fs::create_directory(user());
    }

    int leftoversSeen = 0;
    for (int round = 0; round < 50; ++round) {
        const size_t k = size_t(round) % kinds.size();
        const SaveKind& kind = kinds[k];
        SCOPED_TRACE(kind.name + ", kill " + std::to_string(round));
        // Each round saves over the old version again, from the files of its own kind alone;
        // what the last kill left in progress stays for the start to clear.
        for (const auto& [name, bytes] : ReadUserFolder(user()))
            if (!IsSaveInProgress(name)) fs::remove(user() + "/" + name);
        WriteUserFolder(user(), kind.before);
        Running run = Start(game_, kind);
        ASSERT_GT(run.pid, 0);
        for (const auto& [name, bytes] : ReadUserFolder(user()))
            EXPECT_FALSE(IsSaveInProgress(name)) << name << " was left from an earlier kill";

        std::uniform_real_distribution<double> moment(0.0, saveSeconds[k] * 1.2);
        const double wait = moment(random);
        kind.makeSave(run.pid, run.window.get());
        testsupport::Pause(wait);
        kill(run.pid, SIGKILL);
        int status = 0;
        waitpid(run.pid, &status, 0);

        for (const auto& [name, bytes] : ReadUserFolder(user())) {
            if (IsSaveInProgress(name)) {
                ++leftoversSeen;
                continue;
            }
            const auto old = kind.before.find(name);
            const auto now = after[k].find(name);
            const bool isOld = old != kind.before.end() && old->second == bytes;
            const bool isNew = now != after[k].end() && now->second == bytes;
            EXPECT_TRUE(isOld || isNew) << name << " is neither its old nor its new version after "
                                        << wait << " s: " << bytes.size() << " bytes";
        }
    }
    // A last start clears what the last kill left.
    Running run = Start(game_, kinds.front());
    ASSERT_GT(run.pid, 0);
    for (const auto& [name, bytes] : ReadUserFolder(user()))
        EXPECT_FALSE(IsSaveInProgress(name)) << name << " was left from an earlier kill";
    EXPECT_EQ(testsupport::EndWith(run.pid, SIGTERM, 20), 0);
    RecordProperty("kills that left a save in progress", leftoversSeen);
}

// A file system with no room left under user/: every save fails, says so, and leaves every file
// as it was. A small tmpfs of the test's own, mounted in a mount namespace of the test's own so
// that nothing outlives the test; that takes root, as CI has.
TEST_F(SaveFaults, FullFileSystemFailsEverySaveVisiblyAndKeepsEveryFile) {
    ASSERT_NO_FATAL_FAILURE(MountSmallUserFolder());

    for (const SaveKind& kind : SaveKinds()) {
        SCOPED_TRACE(kind.name);
        WriteUserFolder(user(), kind.before);
        ASSERT_NO_FATAL_FAILURE(FillUserFolder());
        const PlayerFiles before = ReadUserFolder(user());
        Running run = Start(game_, kind);
        ASSERT_GT(run.pid, 0);
        // The close question is asked over the title (the copyright page's wipe has the pink of
        // its band), and has saved (silently) once it shows; a shutdown ends by itself.
        if (run.window) {
            ASSERT_TRUE(testsupport::WaitForTheTitle(*run.window));
        }
        kind.makeSave(run.pid, run.window.get());
        if (run.window) {
            EXPECT_TRUE(
                testsupport::ShowsQuestion(run.window->WaitForShot(10, testsupport::ShowsQuestion)))
                << "the close question did not open";
        }
        EXPECT_EQ(testsupport::EndWith(run.pid, SIGTERM, 20), 0);
        const std::string errors = testsupport::ReadFile(game_.errors());
        for (const std::string& report : kind.failureReports)
            EXPECT_NE(errors.find(report), std::string::npos)
                << "no \"" << report << "\" among: " << errors;
        EXPECT_EQ(ReadUserFolder(user()), before);
        fs::remove(user() + "/filler");
    }
}

// The pixels of a work-screen rectangle [x1,x2)x[y1,y2) that differ between two screenshots.
int DifferingPixels(const testsupport::WindowShot& a, const testsupport::WindowShot& b, int x1,
                    int y1, int x2, int y2) {
    int differing = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
            if (!testsupport::Near(a.AtWork(x, y), b.AtWork(x, y), 0)) ++differing;
    return differing;
}

// The suspend save in the date with no room left under user/: the notice names the full disk,
// where a save that fails otherwise (a folder in the save's place) gets the usual lines on the
// user folder; with room again, the same save goes through to the title.
TEST_F(SaveFaults, AFullDiskIsNamedInTheNoticeOfAFailedSuspendSave) {
    namespace aim = testsupport::aim;
    namespace sign = testsupport::sign;
    ASSERT_NO_FATAL_FAILURE(MountSmallUserFolder());
    const pid_t pid = game_.StartRunning(Video::Window, true);
    ASSERT_GT(pid, 0);
    testsupport::GameWindow window(pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    ASSERT_TRUE(testsupport::PlayIntoTheDate(window));

    // The system menu (its key, Z), its 中断セーブ tab, and はい to every question until what
    // shows is no question: the notice of a failed save (its one button stands mid-screen), or
    // the title. The screen that shows.
    constexpr halvenne::ScreenPoint ok = halvenne::MenuDialogOk::kOkButton.Centre();
    // Where a question shows the white of its box between はい and いいえ.
    const testsupport::ScreenSign notice = {
        "the notice's ＯＫ button", ok.x - 20, ok.y - 4, ok.x + 20, ok.y + 4, [](gamelib::Pixel p) {
            return p.r > 150 && p.g < 150 && p.b > 90;
        }};
    const auto suspend = [&](const char* kept) {
        testsupport::WindowShot shot = window.Shot();
        for (int i = 0; i < 3 && !Shows(shot, sign::kSystemMenu); ++i) {
            window.PressKey("z");
            shot = window.WaitForShot(
                5, [](const testsupport::WindowShot& s) { return Shows(s, sign::kSystemMenu); });
        }
        shot = testsupport::ClickUntil(window, aim::kSuspendTab, testsupport::ShowsQuestion);
        for (int i = 0; i < 3 && testsupport::ShowsQuestion(shot) && !Shows(shot, notice); ++i) {
            // The next question, the notice or the title: other lines above the buttons.
            const testsupport::WindowShot asked = shot;
            window.Click(aim::kYes.x, aim::kYes.y);
            shot = window.WaitForShot(5, [&](const testsupport::WindowShot& s) {
                return DifferingPixels(asked, s, 110, 190, 690, 295) > 50;
            });
        }
        shot = window.WaitForShot(10, [&](const testsupport::WindowShot& s) {
            return Shows(s, notice) || Shows(s, sign::kTitle);
        });
        if (!Shows(shot, notice) && !Shows(shot, sign::kTitle))
            ADD_FAILURE() << "neither a notice nor the title; last screen in "
                          << testsupport::KeepShot(shot, kept);
        return shot;
    };

    ASSERT_NO_FATAL_FAILURE(FillUserFolder());
    const testsupport::WindowShot full = suspend("no-full-disk-notice");
    ASSERT_TRUE(Shows(full, notice));
    window.Click(ok.x, ok.y);
    ASSERT_TRUE(window.WaitToShow(sign::kSystemMenu, 5));

    fs::remove(user() + "/filler");
    fs::create_directory(user() + "/temp.dat");
    const testsupport::WindowShot folder = suspend("no-usual-notice");
    ASSERT_TRUE(Shows(folder, notice));
    window.Click(ok.x, ok.y);
    ASSERT_TRUE(window.WaitToShow(sign::kSystemMenu, 5));

    // Both notices begin with the same line; the next says why, differently. The notice's lines
    // stand 22 points apart from 217 down, 19 high.
    constexpr int kLineTop = 217, kLinePitch = 22, kLineHeight = 19;
    EXPECT_EQ(DifferingPixels(full, folder, 100, kLineTop, 700, kLineTop + kLineHeight), 0)
        << testsupport::KeepShot(full, "full-disk-notice") << " "
        << testsupport::KeepShot(folder, "usual-notice");
    EXPECT_GT(DifferingPixels(full, folder, 100, kLineTop + kLinePitch, 700,
                              kLineTop + kLinePitch + kLineHeight),
              100)
        << testsupport::KeepShot(full, "full-disk-notice") << " "
        << testsupport::KeepShot(folder, "usual-notice");

    fs::remove(user() + "/temp.dat");
    const testsupport::WindowShot title = suspend("no-title-after-the-save");
    EXPECT_TRUE(Shows(title, sign::kTitle));
    EXPECT_TRUE(window.WaitToShow(sign::kResumeOffered, 5));
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0);
}

}  // namespace
