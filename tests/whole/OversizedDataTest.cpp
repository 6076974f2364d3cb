// The real program with one hostile file in place of one of its data files: a file that claims,
// or unpacks to, far more than the game can show of it. The game plays on with its memory small,
// within a memory limit that turns a regression into a failed test, and a quit signal ends it
// through its shutdown save as at any other time.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Video;

// What the game may hold with any one hostile file in its data: far above what it holds at its
// title, far below what the hostile files unpack to. A sanitized game keeps shadow memory and
// holds freed memory back for a while.
constexpr int64_t kMostResident = int64_t(testsupport::kSanitizedBuild ? 600 : 300) << 20;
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
};

void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.name;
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
             const std::string path = game.OwnPath("license/license.txt");
             testsupport::WriteFile(path, "\xEF\xBB\xBFLicence texts\r\n");
             ASSERT_EQ(truncate(path.c_str(), off_t(1) << 30), 0);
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
}

INSTANTIATE_TEST_SUITE_P(Files, OversizedData, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OversizedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
