// The real program with one hostile file in place of one of its data files: a file that claims,
// or unpacks to, far more than the game can show of it. The game plays on with its memory small,
// within a memory limit that turns a regression into a failed test, and a quit signal ends it
// through its shutdown save as at any other time.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "support/ArchiveWriter.h"
#include "script/ADVScriptLoader.h"
#include "sound/SoundFixtures.h"
#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Video;

// What the game may hold with any one hostile file in its data: far above what it holds at its
// title, far below what the hostile files unpack to. A sanitized game keeps shadow memory, pads
// every allocation and holds freed memory back for a while (a quarter gigabyte of it): the
// costliest script it takes, 170 MB in a release game, comes to some 700 MB.
constexpr int64_t kMostResident = int64_t(testsupport::kSanitizedBuild ? 1024 : 300) << 20;
// The limit it runs within, which keeps a regression from taking the machine down: its address
// space (some 270 MB at the title), or a sanitized game's resident memory. Loose enough that a
// reader that would allocate gigabytes still does, and shows in the peak, rather than failing
// an allocation it may survive.
constexpr int64_t kMemoryLimit = int64_t(testsupport::kSanitizedBuild ? 1536 : 4096) << 20;

// The licence icon on the title.
constexpr testsupport::WorkPoint kLicenceIcon = {776, 536};
// The licence viewer's black panel, below and right of where its first lines stand.
constexpr testsupport::ScreenSign kLicenceViewer = {
    "the licence viewer's black panel", 560, 420, 700, 500, [](gamelib::Pixel p) {
        return p.r < 8 && p.g < 8 && p.b < 8;
    }};

struct OversizedCase {
    const char* name;
    // Puts the oversized file into the installed game.
    std::function<void(const InstalledGame&)> install;
    // What the player does at the title before the quit signal; false, with the test failed,
    // when it cannot be done.
    std::function<bool(GameWindow&)> atTheTitle;
    // What is checked in the game's folder once it has ended; nothing when null.
    std::function<void(const InstalledGame&)> afterwards = nullptr;
};

void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.name;
}

// Ten hours of silence as 600 chained one-minute links, each under a serial number of its own:
// 5.4 MB that a sound effect decoded whole made 8.6 GB of.
const std::string& TenHoursOfChainedLinks() {
    static const std::string ogg = soundfixtures::Chain(
        soundfixtures::MakeOgg(std::vector<int16_t>(44100 * 2 * 60), 2, 44100, 0.0f), 600);
    return ogg;
}

// Makes a file of the game's data a WAV file whose header claims 250 MB of 8-bit samples (three
// hours at 22 050 Hz), which the file holds as a hole that takes no room on the disk.
void InstallHoleyWav(const InstalledGame& game, const char* name) {
    constexpr uint32_t kData = 250u << 20;
    testsupport::WriteFileWithHole(game.OwnPath(name), soundfixtures::WavHeader(1, 22050, 8, kData),
                                   int64_t(kData) + 44);
}

// The date's first lines, as far as its first choice: the door's sound plays on the way.
bool ReadIntoTheDate(GameWindow& window) {
    return testsupport::NewGameIntoTheDate(window) && testsupport::ReadOnToTheFirstChoice(window);
}

std::vector<OversizedCase> Cases() {
    return {
        // 256 MB of pixels in a file of some 10 KB, where the title's character picture belongs.
        {"PictureBomb",
         [](const InstalledGame& game) {
             ASSERT_TRUE(testsupport::WriteBlackPng(game.OwnPath("data/img/titlecharacter.png"),
                                                    8000, 8000));
         },
         [](GameWindow&) { return true; }},
        // One data archive for everything under data/, of some 10 MB, whose coded entries
        // unpack to far more than they hold: the title's character picture to a quarter
        // gigabyte; its logo to all that a coded entry may hold, the real picture and nothing
        // after it, through an LZ stream of 70 MiB that the Huffman coder packs into 9; and the
        // title's music to the real music and as much nothing, which stays in memory while it
        // plays. What the archive refuses is read from the loose file.
        {"ArchiveBombs",
         [](const InstalledGame& game) {
             const uint64_t most = halvenne::archive::kMaxCodedEntryBytes;
             auto demo = [](const char* path) {
                 return testsupport::ReadFile(testsupport::DemoDataPath(path));
             };
             testsupport::ArchiveWriter writer;
             auto bomb = [&](const char* path, uint64_t size, const std::string& start,
                             bool underHuffman) {
                 const std::string lz = testsupport::EncodeLzZerosForTest(size, start);
                 const std::string stored =
                     underHuffman ? testsupport::EncodeHuffmanForTest(lz) : lz;
                 writer.AddStoredFile(path, stored, size, lz.size(),
                                      underHuffman ? stored.size() : ~uint64_t(0));
             };
             bomb("img/titlecharacter.png", uint64_t(255) << 20, "", false);
             // The escape byte stands for itself written twice: 35 MiB of it take 70.
             bomb("img/logo.png", most, demo("data/img/logo.png") + std::string(35u << 20, '\xFF'),
                  true);
             bomb("bgm/quindale.ogg", most, demo("data/bgm/quindale.ogg"), false);
             testsupport::WriteFile(game.OwnPath("data.dat"), writer.Build());
         },
         [](GameWindow&) { return true; }},
        // A picture's header and then a note that claims 2 GB in a file of 141 bytes, where the
        // title's character picture belongs: libpng allocated the claim whole.
        {"PictureNoteLongerThanTheFile",
         [](const InstalledGame& game) {
             const std::string path = game.OwnPath("data/img/titlecharacter.png");
             ASSERT_TRUE(testsupport::WriteBlackPng(path, 300, 300));
             // The signature and the header chunk, as libpng wrote them.
             const std::string head = testsupport::ReadFile(path).substr(0, 33);
             testsupport::WriteFile(
                 path, head + std::string("\x7f\xff\xff\xf0tEXt", 8) + std::string(100, 'x'));
         },
         [](GameWindow&) { return true; }},
        // The tallest picture there is room for as the title's character: its stripe effect made
        // two screens of the picture's diagonal squared, 270 MB each.
        {"TallestPictureAsTheTitleCharacter",
         [](const InstalledGame& game) {
             ASSERT_TRUE(testsupport::WriteBlackPng(game.OwnPath("data/img/titlecharacter.png"),
                                                    512, 8192));
         },
         [](GameWindow&) { return true; }},
        // A gigabyte of licence, its start a line of text and the rest a hole of zero bytes
        // (nothing of it takes room on the disk), opened from the title's licence icon.
        {"GigabyteLicence",
         [](const InstalledGame& game) {
             testsupport::WriteFileWithHole(game.OwnPath("license/license.txt"),
                                            "\xEF\xBB\xBFLicence texts\r\n", int64_t(1) << 30);
         },
         [](GameWindow& window) {
             const testsupport::WindowShot shot = testsupport::ClickUntil(
                 window, kLicenceIcon,
                 [](const testsupport::WindowShot& s) { return Shows(s, kLicenceViewer); });
             if (Shows(shot, kLicenceViewer)) return true;
             ADD_FAILURE() << "no licence viewer; last screen in "
                           << testsupport::KeepShot(shot, "no-licence-viewer");
             return false;
         }},
        // A suspend save of 100 MB, its start a header and the rest a hole: set aside at start,
        // and the title offers no resume.
        {"HundredMegabyteSuspendSave",
         [](const InstalledGame& game) {
             testsupport::WriteFileWithHole(game.file("user/temp.dat"),
                                            "\xEF\xBB\xBFTempData Version 20\r\n",
                                            int64_t(100) << 20);
         },
         [](GameWindow& window) {
             const testsupport::WindowShot shot =
                 window.WaitForShot(2, [](const testsupport::WindowShot& s) {
                     return Shows(s, testsupport::sign::kResumeOffered);
                 });
             if (!Shows(shot, testsupport::sign::kResumeOffered)) return true;
             ADD_FAILURE() << "中断したところから is offered; the screen in "
                           << testsupport::KeepShot(shot, "resume-offered");
             return false;
         },
         [](const InstalledGame& game) {
             EXPECT_FALSE(testsupport::FileExists(game.file("user/temp.dat")));
             std::error_code ec;
             EXPECT_EQ(std::filesystem::file_size(game.file("user/temp.dat.bad"), ec),
                       uintmax_t(100) << 20);
         }},
        // The costliest script the game takes: as many chunks as a script may hold, each with
        // as many empty jumps (a record of three texts for seven bytes) as the file has room for.
        {"ScriptAtItsBounds",
         [](const InstalledGame& game) {
             const size_t jumpsPerChunk =
                 (halvenne::kMaxScriptBytes / halvenne::kMaxScriptChunks - 2) / 7;
             std::string chunk = "#\n";
             for (size_t i = 0; i < jumpsPerChunk; ++i) chunk += "[Jump]\n";
             std::string script = "#\n[Click]\n";
             for (size_t i = 1; i < halvenne::kMaxScriptChunks; ++i) script += chunk;
             ASSERT_LE(script.size(), halvenne::kMaxScriptBytes);
             testsupport::WriteFile(game.OwnPath("data/script.dat"), script);
         },
         [](GameWindow&) { return true; }},
        // The cursor's sound, which the title's buttons load, as ten hours of chained links.
        {"ChainedHoursOfMoveSound",
         [](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath("data/se/move.wav"), TenHoursOfChainedLinks());
         },
         [](GameWindow&) { return true; }},
        // The three button sounds as WAV files of three hours each, in holes.
        {"HoursOfButtonSoundsInHoles",
         [](const InstalledGame& game) {
             for (const char* name : {"data/se/move.wav", "data/se/ok.wav", "data/se/cansel.wav"})
                 InstallHoleyWav(game, name);
         },
         [](GameWindow&) { return true; }},
        // The door the script plays in the date's second scene, as ten hours of chained links.
        {"ChainedHoursOfTheDateDoor",
         [](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath("data/se/demo_door.wav"),
                                    TenHoursOfChainedLinks());
         },
         ReadIntoTheDate},
        // The title's music as 10 MB of chained fifths of a second, some 3 700 of them, each
        // with headers of its own that the decoder kept for each of its three plays.
        {"MusicOfThousandsOfChainedLinks",
         [](const InstalledGame& game) {
             const std::string fifth =
                 soundfixtures::MakeOgg(std::vector<int16_t>(8000 / 5 * 2), 2, 8000, -0.1f);
             testsupport::WriteFile(game.OwnPath("data/bgm/quindale.ogg"),
                                    soundfixtures::Chain(fifth, int((10 << 20) / fifth.size())));
         },
         [](GameWindow&) { return true; }},
        // The title's music as a file of a few kilobytes whose setup header asks the decoder for
        // 2 GB of code tables.
        {"MusicAskingForGigabytesOfCodeTables",
         [](const InstalledGame& game) {
             testsupport::WriteFile(game.OwnPath("data/bgm/quindale.ogg"),
                                    soundfixtures::CodebookBombOgg(256, 23));
         },
         [](GameWindow&) { return true; }},
    };
}

class OversizedData : public ::testing::TestWithParam<OversizedCase> {};

TEST_P(OversizedData, TheGameStaysSmallAndEndsOnAQuitSignal) {
    const OversizedCase& c = GetParam();
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game;
    game.LimitMemory(kMemoryLimit);
    c.install(game);
    if (HasFatalFailure()) return;
    testsupport::Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    {
        GameWindow window(run.pid);
        ASSERT_TRUE(window.Find(20)) << window.problem();
        ASSERT_TRUE(testsupport::WaitForTheTitle(window));
        ASSERT_TRUE(c.atTheTitle(window));
    }
    const int64_t peak = testsupport::PeakResidentBytes(run.pid);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMostResident) << "the game grew to " << (peak >> 20) << " MB";

    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
    // The key assignments are written at every shutdown.
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
    if (c.afterwards) c.afterwards(game);
}

// A quit signal as the date loads the door's sound, ten hours of chained links, ends the game
// within seconds through its shutdown save: the load held the signal up for as long as it
// decoded, ten seconds and more, until it ran out of memory.
TEST(OversizedSound, AQuitSignalAsTheDateLoadsItEndsTheGameAtOnce) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game;
    game.LimitMemory(kMemoryLimit);
    testsupport::WriteFile(game.OwnPath("data/se/demo_door.wav"), TenHoursOfChainedLinks());
    testsupport::Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    {
        GameWindow window(run.pid);
        ASSERT_TRUE(window.Find(20)) << window.problem();
        ASSERT_TRUE(testsupport::PlayIntoTheDate(window));
        // On through the first lines, a click a second, until the game says it does not play
        // the door (or as many clicks as bring the door in any case).
        const auto refused = [&game] {
            return testsupport::ReadFile(game.errors()).find("demo_door.wav") != std::string::npos;
        };
        for (int i = 0; i < 8 && !refused(); ++i) {
            window.Click(400, 490);
            testsupport::Pause(1.0);
        }
    }
    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 5), 0) << testsupport::ReadFile(game.errors());
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
}

// The title's character picture as 800 x 600 rows whose pixel stream goes on, as deflated zero
// bytes, to some 10 GB in 9.7 MB of file. Its load inflated all of it on the main thread while
// the copyright page stood frozen, and a quit signal then waited 12 to 22 seconds for it, with
// the display blamed on stderr. A quit signal as the game starts now ends it within seconds
// through its shutdown save, and nothing speaks of the display.
TEST(PictureRunningOnPastItsRows, AQuitSignalAsTheGameStartsEndsItAtOnce) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    InstalledGame game;
    game.LimitMemory(kMemoryLimit);
    ASSERT_TRUE(testsupport::WritePngRunningOnPastItsRows(
        game.OwnPath("data/img/titlecharacter.png"), 800, 600, gamelib::Pixel{240, 200, 220, 255},
        false, uint64_t(10) << 30));
    testsupport::Running run{game.StartRunning(Video::Window, true)};
    ASSERT_GT(run.pid, 0);
    {
        GameWindow window(run.pid);
        ASSERT_TRUE(window.Find(20)) << window.problem();
    }
    // The title is made as the copyright page shows: its picture was still inflating seconds on.
    testsupport::Pause(3.0);
    const pid_t pid = run.pid;
    run.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 5), 0) << testsupport::ReadFile(game.errors());
    EXPECT_TRUE(testsupport::FileExists(game.file("user/keypad.ini")));
    const std::string errors = testsupport::ReadFile(game.errors());
    EXPECT_EQ(errors.find("the display"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("busy"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Files, OversizedData, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OversizedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
