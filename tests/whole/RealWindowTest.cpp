// The real program in a real X window, driven by real X input events as a player drives it: from
// the copyright notice through name entry and the tutorial into the date, and out again by the
// window's close request or a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/GameWindow.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Video;
using testsupport::WindowShot;

// Work-screen points the player aims at.
constexpr int kNewGameX = 554, kNewGameY = 347;  // はじめから on the title
constexpr int kYesX = 290, kYesY = 324;          // はい in a question
constexpr int kNamesOkX = 400, kNamesOkY = 356;  // ＯＫ on both name-entry screens
constexpr int kPageOnX = 510, kPageOnY = 477;    // 次へ, and ＯＫ on the last tutorial page
constexpr int kTutorialPages = 4;
constexpr int kSuspendTabX = 667, kSuspendTabY = 471;  // 中断セーブ in the date's system menu

std::string Describe(gamelib::Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// What each screen must show, tolerant of the window's scaling: means over regions of the work
// screen.
struct Screen {
    const char* name;
    int x1, y1, x2, y2;  // a work-screen region
    bool (*holds)(gamelib::Pixel mean);
};

// The copyright notice: the white page the ring opens onto, above the notice picture.
const Screen kCopyright = {
    "the copyright notice's white page", 200, 150, 300, 180, [](gamelib::Pixel p) {
        return p.r > 245 && p.g > 245 && p.b > 245;
    }};
// The title: the pink face of its first menu button, はじめから, left of its label.
const Screen kTitle = {
    "the title's pink はじめから button", 420, 338, 500, 356, [](gamelib::Pixel p) {
        return testsupport::Near(p, gamelib::Pixel{220, 113, 169, 255}, 30);
    }};
// The date: the dark blue glass of its text box across the lower screen, over the room.
const Screen kTextBox = {"the date's text box", 110, 460, 690, 500, [](gamelib::Pixel p) {
                             return p.r < 80 && p.g < 90 && p.b > p.r + 40;
                         }};
const Screen kRoomSky = {"the sky in the room's window", 510, 90, 590, 170, [](gamelib::Pixel p) {
                             return p.b > 200 && p.b > p.r + 40;
                         }};

bool Shows(const WindowShot& shot, const Screen& screen) {
    return !shot.empty() &&
           screen.holds(shot.MeanOfWork(screen.x1, screen.y1, screen.x2, screen.y2));
}

// Writes the screenshot beside the other failure pictures and names it.
std::string Keep(const WindowShot& shot, const std::string& name) {
    const std::string path = testsupport::FailureDir() + "/" + name + ".png";
    testsupport::WritePngRaw(path, shot.pixels, shot.width, shot.height);
    return path;
}

// Waits for the window to show a screen; false, with the test failed and the last screenshot
// kept, when it does not within the seconds.
bool WaitFor(const GameWindow& window, const Screen& screen, double seconds) {
    const WindowShot shot =
        window.WaitForShot(seconds, [&](const WindowShot& s) { return Shows(s, screen); });
    if (Shows(shot, screen)) return true;
    ADD_FAILURE() << "no " << screen.name << " within " << seconds << " s: the region shows "
                  << Describe(shot.MeanOfWork(screen.x1, screen.y1, screen.x2, screen.y2))
                  << "; last screen in " << Keep(shot, "missing-screen");
    return false;
}

// Name entry: the pink face of its ＯＫ button, left of the label, below the name field.
const Screen kNameEntry = {
    "name entry's pink ＯＫ button", 330, 345, 370, 360, [](gamelib::Pixel p) {
        return testsupport::Near(p, gamelib::Pixel{220, 113, 169, 255}, 40);
    }};
// A question over name entry: the pink band across the middle of the screen, and above the band
// the screen behind it.
constexpr gamelib::Pixel kBand{255, 192, 224, 255};
const Screen kBandLeft = {"a dialog's pink band", 20, 200, 90, 260, [](gamelib::Pixel p) {
                              return testsupport::Near(p, kBand, 20);
                          }};
const Screen kAboveQuestion = {
    "the screen above a question", 20, 60, 90, 100, [](gamelib::Pixel p) {
        return !testsupport::Near(p, kBand, 20);
    }};

bool ShowsQuestion(const WindowShot& shot) {
    return Shows(shot, kBandLeft) && Shows(shot, kAboveQuestion);
}

// The tutorial page shown, by its pink page dot (1..4); 0 when no tutorial page is shown.
int TutorialPage(const WindowShot& shot) {
    if (shot.empty()) return 0;
    for (int page = 1; page <= kTutorialPages; ++page) {
        const int x = 365 + (page - 1) * 23;
        const gamelib::Pixel dot = shot.MeanOfWork(x - 1, 520, x + 3, 525);
        if (dot.r > 220 && dot.g < 150 && dot.b > 140) return page;
    }
    return 0;
}

// From the start of the program to the date's first text box, as a player gets there: the
// copyright notice hands over to the title by itself, はじめから leads to name entry, where the
// hero's name proposed is taken or typed over with key presses (lower-case letters and digits)
// and the girlfriend's is taken (ＯＫ, ＯＫ, はい), the tutorial is paged through when it was
// never seen, and the date shows its room and its first line. False, with the test failed, when
// it does not.
bool PlayIntoTheDate(GameWindow& window, const std::string& heroName = "") {
    if (!WaitFor(window, kCopyright, 10) || !WaitFor(window, kTitle, 20)) return false;
    window.Click(kNewGameX, kNewGameY);
    if (!WaitFor(window, kNameEntry, 20)) return false;
    if (!heroName.empty()) {
        // The field types once its screen has faded in: away with "きりと", then the name.
        testsupport::Pause(0.5);
        for (int i = 0; i < 3; ++i) window.PressKey("BackSpace");
        for (char c : heroName) window.PressKey(std::string(1, c));
    }
    // ＯＫ on the hero's screen, then on the girlfriend's. A click while a screen fades in or
    // while the question is open changes nothing, so ＯＫ is clicked until the question shows.
    WindowShot shot;
    for (int i = 0; i < 8 && !ShowsQuestion(shot); ++i) {
        window.Click(kNamesOkX, kNamesOkY);
        shot = window.WaitForShot(3, ShowsQuestion);
    }
    if (!ShowsQuestion(shot)) {
        ADD_FAILURE() << "no question after ＯＫ on both name screens; last screen in "
                      << Keep(shot, "no-name-question");
        return false;
    }
    window.Click(kYesX, kYesY);
    // The tutorial, page by page: each click waits for the page it turns to (or the date).
    const auto moved = [](int from) {
        return
            [from](const WindowShot& s) { return TutorialPage(s) != from || Shows(s, kTextBox); };
    };
    shot = window.WaitForShot(
        20, [](const WindowShot& s) { return TutorialPage(s) != 0 || Shows(s, kTextBox); });
    for (int i = 0; i < 3 * kTutorialPages && !Shows(shot, kTextBox); ++i) {
        const int page = TutorialPage(shot);
        if (page == 0) break;
        window.Click(kPageOnX, kPageOnY);
        shot = window.WaitForShot(page == kTutorialPages ? 20 : 5, moved(page));
    }
    return WaitFor(window, kTextBox, 20) && WaitFor(window, kRoomSky, 1);
}

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.ready()) << display_.problem();
        // A player's settings in an older form, which the game writes anew when it ends.
        const std::string old = testsupport::ReadFile(testsupport::SourceDir() +
                                                      "/tests/fuzz/corpus/systemdata/v20-lf.dat");
        ASSERT_FALSE(old.empty());
        testsupport::WriteFile(game_.file("user/system.dat"), old);
        pid_ = game_.StartRunning(Video::Window, true);
        ASSERT_GT(pid_, 0);
        window_ = std::make_unique<GameWindow>(pid_);
        ASSERT_TRUE(window_->Find(20)) << window_->problem();
    }
    void TearDown() override {
        if (pid_ > 0) testsupport::Stop(pid_);
    }
    // The settings file, checked for the game's own first line.
    void ExpectSettingsWritten() const {
        EXPECT_EQ(testsupport::ReadFile(game_.file("user/system.dat"))
                      .rfind("\xEF\xBB\xBFSystem Version 40\r\n", 0),
                  0u);
        EXPECT_TRUE(testsupport::FileExists(game_.file("user/keypad.ini")));
    }
    // The exit status once the program ends by itself; the pid is spent either way.
    int Ended(double seconds) {
        const int status = testsupport::ExitStatus(pid_, seconds);
        pid_ = -1;
        return status;
    }

    testsupport::VirtualDisplay display_;
    InstalledGame game_;
    pid_t pid_ = -1;
    std::unique_ptr<GameWindow> window_;
};

// The window's close request, as a window manager sends it, opens the question over the date;
// はい ends the game through its shutdown.
TEST_F(RealWindow, CloseRequestAsksFirstAndYesEndsTheGame) {
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    const WindowShot before = window_->Shot();
    window_->RequestClose();
    // The question dims the date behind it: its sky darkens, but stays in sight.
    const Screen& r = kRoomSky;
    const gamelib::Pixel sky = before.MeanOfWork(r.x1, r.y1, r.x2, r.y2);
    const auto asking = [&](const WindowShot& s) {
        const gamelib::Pixel now = s.MeanOfWork(r.x1, r.y1, r.x2, r.y2);
        const double ratio = double(now.r + now.g + now.b) / (sky.r + sky.g + sky.b + 1);
        return !s.empty() && ratio > 0.5 && ratio < 0.85;
    };
    const WindowShot question = window_->WaitForShot(5, asking);
    ASSERT_TRUE(asking(question)) << "no question: the sky shows "
                                  << Describe(question.MeanOfWork(r.x1, r.y1, r.x2, r.y2))
                                  << " after " << Describe(sky) << "; "
                                  << Keep(question, "no-question");
    window_->Click(kYesX, kYesY);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
}

// A quit signal while the date runs ends the game through its shutdown too.
TEST_F(RealWindow, SigtermInTheDateEndsTheGameWithItsFilesWritten) {
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
}

// A hero's name typed with key presses through the window system reaches the date, and the
// suspend save (the system menu's key, its 中断セーブ tab, はい) stores it in "user/temp.dat"
// as the file's second line, before the game goes back to the title.
TEST_F(RealWindow, ATypedNameIsKeptByTheSuspendSave) {
    ASSERT_TRUE(PlayIntoTheDate(*window_, "taro2"));
    WindowShot shot;
    for (int i = 0; i < 5 && !ShowsQuestion(shot); ++i) {
        window_->PressKey("z");
        testsupport::Pause(0.5);
        window_->Click(kSuspendTabX, kSuspendTabY);
        shot = window_->WaitForShot(3, ShowsQuestion);
    }
    ASSERT_TRUE(ShowsQuestion(shot))
        << "no suspend question; last screen in " << Keep(shot, "no-suspend-question");
    window_->Click(kYesX, kYesY);
    ASSERT_TRUE(WaitFor(*window_, kTitle, 20));
    const std::string saved = testsupport::ReadFile(game_.file("user/temp.dat"));
    EXPECT_NE(saved.find("\r\ntaro2\r\n"), std::string::npos) << saved.substr(0, 80);
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
}

}  // namespace
