// The real program with damaged player files in user/: a key table of countless pad sections, as
// a player's machine once had (the game took gigabytes to start, wrote gigabytes back, and then
// aborted at every start), damaged files found start after start (the earlier copies are kept),
// and a couple-data slot of a thousand characters. It must stay as small as ever, end on SIGTERM
// and leave or write the files as it should.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/InstalledGame.h"
#include "support/VirtualDisplay.h"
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

// A couple-data slot file as the game writes it, of a couple whose girlfriend has every part.
std::string SlotFile(const std::string& date, const std::string& hero, const std::string& girl) {
    std::string bytes =
        "\xEF\xBB\xBFPlayData Version 10\r\n" + date + "\r\n" + hero + "\r\n" + girl + "\r\n";
    for (int n : {3, 8, 1, 6, 2, 9, 5, 1, 2}) bytes += std::to_string(n) + "\r\n";
    return bytes;
}

// A thousand characters, UTF-8, 61 code points apart from U+00A0 on: letters, signs and
// ideographs of dozens of scripts, which call on every face the machine has for them.
std::string ThousandCharactersOfManyScripts() {
    std::string text;
    int count = 0;
    for (char32_t c = 0xA0; count < 1000; c += 61) {
        if (c >= 0xD800 && c < 0xE000) continue;
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
        ++count;
    }
    return text;
}

// The title's カップルデータをロード, and the first slot's card in the slots it opens.
constexpr testsupport::WorkPoint kLoadCouples = {554, 427};
constexpr testsupport::WorkPoint kFirstSlot = {592, 48};
// The girlfriend of the slot under the pointer, beside the slots: her cheek below her mouth.
constexpr testsupport::ScreenSign kSlotGirlfriend = {
    "the previewed girlfriend's cheek", 190, 215, 220, 240, [](gamelib::Pixel p) {
        return p.r > 220 && p.g > 170 && p.r > p.b + 20;
    }};

// The most resident memory of the game once the player has opened the couple-data slots from
// the title and rests the pointer on the first slot, whose card and girlfriend then show; 0,
// with the test failed, when they do not show. The test fails too when the game does not end
// normally on SIGTERM or leaves the slot file other than it was.
int64_t PeakWithTheFirstSlotShown(const std::string& slotFile) {
    testsupport::VirtualDisplay display;
    if (!display.ready()) {
        ADD_FAILURE() << display.problem();
        return 0;
    }
    InstalledGame game;
    game.LimitMemory(int64_t(4096) << 20);
    testsupport::WriteFile(game.file("user/slot0.dat"), slotFile);
    testsupport::Running run{game.StartRunning(testsupport::Video::Window, true)};
    if (run.pid <= 0) return 0;
    int64_t peak = 0;
    {
        testsupport::GameWindow window(run.pid);
        if (!window.Find(20)) {
            ADD_FAILURE() << window.problem();
            return 0;
        }
        if (!testsupport::WaitForTheTitle(window)) return 0;
        // The pointer rests on the slot once the slots show; a click on the title's button
        // while the title still fades in is answered by nothing.
        const testsupport::WindowShot shot =
            testsupport::ClickUntil(window, kLoadCouples, [&](const testsupport::WindowShot& s) {
                window.MoveTo(kFirstSlot.x, kFirstSlot.y);
                return Shows(s, kSlotGirlfriend);
            });
        if (!Shows(shot, kSlotGirlfriend)) {
            ADD_FAILURE() << "no girlfriend beside the slots; last screen in "
                          << testsupport::KeepShot(shot, "no-slot-girlfriend");
            return 0;
        }
        // A second of the slots drawn with the card and her.
        const testsupport::ProgressClock shown({run.pid});
        while (testsupport::Alive(run.pid) && shown.Elapsed() < 1.0) testsupport::Pause(0.05);
        peak = testsupport::PeakResidentBytes(run.pid);
    }
    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
    EXPECT_EQ(testsupport::ReadFile(game.file("user/slot0.dat")), slotFile);
    return peak;
}

// A slot file whose date or names run to a thousand characters costs the slots no more than
// a couple as the game saves it: their card shows only what it has room for, and only that is
// measured and drawn. Measured whole, the texts made a glyph of every character in every font
// that showed them, and opened a face for every script among them.
TEST(PlayerFiles, ASlotOfAThousandCharactersCostsWhatAnyOtherSlotCosts) {
    // Measured whole, the texts cost one and a half to two megabytes more; two runs of one game
    // may differ by half a megabyte and more on a busy machine, so the higher of two plain runs
    // stands for a plain slot and the bound is a few megabytes: it holds the card to what it
    // shows, while CutToWidth's own test holds how far a text is measured. A sanitized game pads
    // every allocation.
    constexpr int64_t kMostMore = int64_t(testsupport::kSanitizedBuild ? 8 : 4) << 20;
    const std::string plainFile = SlotFile("2026/12/14 10:00:00", "ゆうき", "さくら");
    const int64_t plain =
        std::max(PeakWithTheFirstSlotShown(plainFile), PeakWithTheFirstSlotShown(plainFile));
    ASSERT_GT(plain, 0);
    RecordProperty("peak KiB with a plain slot", int(plain >> 10));
    const std::string thousand = ThousandCharactersOfManyScripts();
    const struct {
        const char* name;
        std::string slotFile;
    } cases[] = {
        {"the date", SlotFile(thousand, "ゆうき", "さくら")},
        {"both names", SlotFile("2026/12/14 10:00:00", thousand, thousand)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t peak = PeakWithTheFirstSlotShown(c.slotFile);
        ASSERT_GT(peak, 0);
        RecordProperty(std::string("peak KiB with a thousand characters in ") + c.name,
                       int(peak >> 10));
        EXPECT_LT(peak - plain, kMostMore)
            << "peak " << (peak >> 10) << " KiB, with a plain slot " << (plain >> 10) << " KiB";
    }
}

}  // namespace
