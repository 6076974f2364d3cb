// The real program with a key table of countless pad sections in user/, as a player's machine
// once had: the game took gigabytes to start, wrote gigabytes back, and then aborted at every
// start. It must start as small as ever, end on SIGTERM and write a small table back. And the
// real program finding damaged player files start after start: it keeps the earlier copies.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/InstalledGame.h"
#include "support/Waiting.h"

namespace {

using testsupport::InstalledGame;

// A key section, then one pad section over and over: the file of the fault (a bare header), or
// one whose sections each bind a button.
std::string ManyPadSections(size_t count, const std::string& section) {
    std::string bytes = "[KeySet]\r\n";
    bytes.reserve(bytes.size() + count * section.size());
    for (size_t i = 0; i < count; ++i) bytes += section;
    return bytes;
}

// Resident memory of a process in KiB ("VmRSS"), 0 once it has gone.
long ResidentKiB(pid_t pid) {
    const std::string status = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

struct GameRun {
    int status = -1;       // the exit status, -1 when it did not exit by itself
    long peakKiB = 0;      // the most resident memory it ever had
    bool overran = false;  // killed for passing the memory limit
};

// Starts the game, gives it a moment of its own progress in its loop, ends it with SIGTERM and
// waits for its end. It is killed at once when its resident memory passes limitKiB, so that a
// relapse costs the machine nothing.
GameRun RunOnce(const InstalledGame& game, long limitKiB) {
    GameRun run;
    const pid_t pid = testsupport::Launch(game.program(), game.errors());
    if (pid <= 0) {
        ADD_FAILURE() << "cannot start the program";
        return run;
    }
    const auto watch = [&](double seconds, bool (*done)(pid_t)) {
        const testsupport::Deadline deadline(seconds, {pid});
        while (!done(pid) && !deadline.Passed()) {
            if (ResidentKiB(pid) > limitKiB) {
                run.overran = true;
                kill(pid, SIGKILL);
                return;
            }
            testsupport::Pause(0.01);
        }
    };
    // Its start, then a second and a half of its loop.
    watch(20, [](pid_t p) { return testsupport::CatchesSigterm(p) || !testsupport::Alive(p); });
    const testsupport::ProgressClock settling({pid});
    while (!run.overran && testsupport::Alive(pid) && settling.Elapsed() < 1.5) {
        if (ResidentKiB(pid) > limitKiB) {
            run.overran = true;
            kill(pid, SIGKILL);
        }
        testsupport::Pause(0.01);
    }
    if (!run.overran) kill(pid, SIGTERM);
    watch(20, [](pid_t p) { return !testsupport::Alive(p); });
    if (testsupport::Alive(pid)) kill(pid, SIGKILL);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.peakKiB = usage.ru_maxrss;
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// The table as read and written back: above the limit of a player's file it is refused unread
// and kept aside; below it, its sections are read up to the most kept. Either way the game
// costs what it costs without it.
TEST(PlayerFiles, AKeyTableOfCountlessPadSectionsCostsNothing) {
    constexpr long kMiB = 1024;
    // A game that has gone wrong passes this long before it could take the machine down.
    constexpr long kRelapseKiB = 1536 * kMiB;
    GameRun plain;
    {
        InstalledGame game;
        plain = RunOnce(game, kRelapseKiB);
        ASSERT_EQ(plain.status, 0) << testsupport::ReadFile(game.errors());
        ASSERT_GT(plain.peakKiB, 0);
        RecordProperty("peak MiB without the file", int(plain.peakKiB / kMiB));
    }
    struct Case {
        const char* name;
        size_t sections;
        std::string section;
        bool keptAside;
    };
    // 1.5 million bare headers are 16 MiB; 43,000 sections that bind a button stay just below
    // the 1 MiB of a player's file.
    const Case cases[] = {
        {"above the limit of a player's file", 1500000, "[PadSet1]\r\n", true},
        {"below the limit of a player's file", 43000, "[PadSet1]\r\nEnter = 32\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledGame game;
        const std::string bytes = ManyPadSections(c.sections, c.section);
        ASSERT_EQ(bytes.size() > 1024 * 1024, c.keptAside);
        testsupport::WriteFile(game.file("user/keypad.ini"), bytes);
        const GameRun run = RunOnce(game, plain.peakKiB + kRelapseKiB);
        const std::string errors = testsupport::ReadFile(game.errors());
        EXPECT_FALSE(run.overran) << "killed past " << (plain.peakKiB + kRelapseKiB) / kMiB
                                  << " MiB";
        EXPECT_EQ(run.status, 0) << errors;
        EXPECT_LT(run.peakKiB - plain.peakKiB, 64 * kMiB)
            << "peak " << run.peakKiB / kMiB << " MiB, without the file " << plain.peakKiB / kMiB
            << " MiB";
        RecordProperty(std::string("peak MiB ") + (c.keptAside ? "above" : "below"),
                       int(run.peakKiB / kMiB));
        const std::string written = testsupport::ReadFile(game.file("user/keypad.ini"));
        EXPECT_EQ(written.rfind("\xEF\xBB\xBF[KeySet]\r\n", 0), 0u) << written.substr(0, 40);
        EXPECT_LT(written.size(), size_t(64 * 1024));
        if (c.keptAside) {
            EXPECT_EQ(testsupport::ReadFile(game.file("user/keypad.ini.bad")), bytes);
            EXPECT_NE(errors.find("keypad.ini.bad"), std::string::npos) << errors;
        } else {
            EXPECT_FALSE(testsupport::FileExists(game.file("user/keypad.ini.bad")));
        }
    }
}

// Damaged settings, key table and suspend save found at four starts in a row: each start sets
// them aside beside the copies kept before, up to three of each, and the fourth says on stderr
// which copy made room.
TEST(PlayerFiles, DamagedFilesFoundStartAfterStartKeepTheEarlierCopies) {
    struct Case {
        const char* file;
        std::string (*damaged)(int start);
    };
    const Case cases[] = {
        {"user/system.dat",
         [](int start) { return "\xEF\xBB\xBFSystem Version 9" + std::to_string(start) + "\r\n"; }},
        {"user/keypad.ini",
         [](int start) { return "[Settings]\r\nstart=" + std::to_string(start) + "\r\n"; }},
        {"user/temp.dat",
         [](int start) {
             return "\xEF\xBB\xBFTempData Version 9" + std::to_string(start) + "\r\n";
         }},
    };
    InstalledGame game;
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        for (const Case& c : cases) testsupport::WriteFile(game.file(c.file), c.damaged(start));
        const GameRun run = RunOnce(game, 1536 * 1024);
        const std::string errors = testsupport::ReadFile(game.errors());
        EXPECT_EQ(run.status, 0) << errors;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file);
            const std::string kept[] = {game.file(c.file) + ".bad", game.file(c.file) + ".bad.1",
                                        game.file(c.file) + ".bad.2"};
            for (int n = 0; n < 3; ++n) {
                if (n <= start)
                    EXPECT_EQ(testsupport::ReadFile(kept[n]), c.damaged(start - n)) << kept[n];
                else
                    EXPECT_FALSE(testsupport::FileExists(kept[n])) << kept[n];
            }
            EXPECT_FALSE(testsupport::FileExists(game.file(c.file) + ".bad.3"));
            EXPECT_EQ(errors.find(std::string(c.file) +
                                  ".bad.2, the oldest of 3 kept copies, was removed") !=
                          std::string::npos,
                      start == 3)
                << errors;
        }
    }
}

}  // namespace
