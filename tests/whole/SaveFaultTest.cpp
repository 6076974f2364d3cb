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
    std::string user() const { return game_.file("user"); }
    // For the saves that need a window.
    testsupport::VirtualDisplay display_;
    InstalledGame game_;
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
    ASSERT_EQ(geteuid(), 0u)
        << "this test mounts a small tmpfs under user/ and so must run as root (CI does); as "
           "another user it cannot check saves on a full file system";
    ASSERT_EQ(unshare(CLONE_NEWNS), 0) << "no mount namespace of its own: " << strerror(errno);
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
    ASSERT_EQ(mount("tmpfs", user().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=256k,mode=0700"),
              0)
        << strerror(errno);
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{user()};

    for (const SaveKind& kind : SaveKinds()) {
        SCOPED_TRACE(kind.name);
        WriteUserFolder(user(), kind.before);
        // Fill what is left.
        {
            std::FILE* filler = std::fopen((user() + "/filler").c_str(), "wb");
            ASSERT_NE(filler, nullptr);
            const std::string block(4096, 'f');
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
                   std::fflush(filler) == 0) {
            }
            std::fclose(filler);
        }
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

}  // namespace
