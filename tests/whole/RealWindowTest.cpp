// The real program in a real X window, driven by real X input events as a player drives it: from
// the copyright notice through name entry and the tutorial into the date, a suspend save and
// back, the window sizes, and out again by the window's close request or a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/VirtualDisplay.h"
#include "support/WindowManager.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::NewGameIntoTheDate;
using testsupport::PlayIntoTheDate;
using testsupport::ReadOnToTheFirstChoice;
using testsupport::Video;
using testsupport::WindowShot;
namespace aim = testsupport::aim;
namespace sign = testsupport::sign;

// The first line of the settings file as the game writes it.
constexpr char kSettingsHead[] = "\xEF\xBB\xBFSystem Version 40\r\n";

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(display_.ready()) << display_.problem(); }
    void TearDown() override {
        if (pid_ > 0) testsupport::Stop(pid_);
    }
    // Starts the game and finds its window; false, with the test failed, when it does not show.
    bool Start() {
        pid_ = game_.StartRunning(Video::Window, true);
        if (pid_ <= 0) return false;
        window_ = std::make_unique<GameWindow>(pid_);
        if (window_->Find(20)) return true;
        ADD_FAILURE() << window_->problem();
        return false;
    }
    // The settings file, checked for the game's own first line.
    void ExpectSettingsWritten() const {
        EXPECT_EQ(testsupport::ReadFile(game_.file("user/system.dat")).rfind(kSettingsHead, 0), 0u);
        EXPECT_TRUE(testsupport::FileExists(game_.file("user/keypad.ini")));
    }
    // The settings file's lines (the first with its byte-order mark).
    std::vector<std::string> SettingsLines() const {
        const std::string bytes = testsupport::ReadFile(game_.file("user/system.dat"));
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(bytes.substr(at, end - at));
        return lines;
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
// はい ends the game through its shutdown, which writes a player's older settings anew.
TEST_F(RealWindow, CloseRequestAsksFirstAndYesEndsTheGame) {
    const std::string old = testsupport::ReadFile(testsupport::SourceDir() +
                                                  "/tests/fuzz/corpus/systemdata/v20-lf.dat");
    ASSERT_FALSE(old.empty());
    testsupport::WriteFile(game_.file("user/system.dat"), old);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    const WindowShot before = window_->Shot();
    window_->RequestClose();
    // The question dims the date behind it: its sky darkens, but stays in sight.
    const testsupport::ScreenSign& r = sign::kRoomSky;
    const gamelib::Pixel sky = before.MeanOfWork(r.x1, r.y1, r.x2, r.y2);
    const auto asking = [&](const WindowShot& s) {
        const gamelib::Pixel now = s.MeanOfWork(r.x1, r.y1, r.x2, r.y2);
        const double ratio = double(now.r + now.g + now.b) / (sky.r + sky.g + sky.b + 1);
        return !s.empty() && ratio > 0.5 && ratio < 0.85;
    };
    const WindowShot question = window_->WaitForShot(5, asking);
    ASSERT_TRUE(asking(question)) << "no question: the sky shows "
                                  << testsupport::Describe(
                                         question.MeanOfWork(r.x1, r.y1, r.x2, r.y2))
                                  << " after " << testsupport::Describe(sky) << "; "
                                  << testsupport::KeepShot(question, "no-question");
    window_->Click(aim::kYes.x, aim::kYes.y);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
}

// Clicks a control that asks a question, and はい once the question shows. False, with the test
// failed and the screen kept under the name, when no question shows.
bool AnswerYes(GameWindow& window, testsupport::WorkPoint control, const char* kept) {
    const WindowShot shot = testsupport::ClickUntil(window, control, testsupport::ShowsQuestion);
    if (!testsupport::ShowsQuestion(shot)) {
        ADD_FAILURE() << "no question; last screen in " << testsupport::KeepShot(shot, kept);
        return false;
    }
    window.Click(aim::kYes.x, aim::kYes.y);
    return true;
}

// A quit signal while the date runs ends the game through its shutdown too.
TEST_F(RealWindow, SigtermInTheDateEndsTheGameWithItsFilesWritten) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
}

// A new player's first evening: a name typed with key presses (capital and small letters and a
// digit), the date read to its first choice, the suspend save through the system menu, and back
// from the title to that choice. The save holds the typed name, and loading it uses it up; the
// settings written at the end remember the tutorial and the lines read.
TEST_F(RealWindow, SuspendSaveThroughTheSystemMenuResumesAtTheChoice) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PlayIntoTheDate(*window_, "Taro2"));
    ASSERT_TRUE(ReadOnToTheFirstChoice(*window_));
    // The system menu's key (Z by default), then its 中断セーブ tab and はい to its question.
    WindowShot menu;
    for (int i = 0; i < 3 && !testsupport::Shows(menu, sign::kSystemMenu); ++i) {
        window_->PressKey("z");
        menu = window_->WaitForShot(
            5, [](const WindowShot& s) { return testsupport::Shows(s, sign::kSystemMenu); });
    }
    ASSERT_TRUE(window_->WaitToShow(sign::kSystemMenu, 0));
    ASSERT_TRUE(AnswerYes(*window_, aim::kSuspendTab, "no-suspend-question"));
    ASSERT_TRUE(window_->WaitToShow(sign::kTitle, 20));
    ASSERT_TRUE(window_->WaitToShow(sign::kResumeOffered, 5));
    // The hero's and the girlfriend's names are the save's second and third lines.
    const std::string saved = testsupport::ReadFile(game_.file("user/temp.dat"));
    EXPECT_NE(saved.find("\r\nTaro2\r\n"), std::string::npos) << saved.substr(0, 80);

    ASSERT_TRUE(AnswerYes(*window_, aim::kResume, "no-resume-question"));
    EXPECT_TRUE(window_->WaitToShow(sign::kTextBox, 20));
    EXPECT_TRUE(window_->WaitToShow(sign::kFirstChoice, 5));
    EXPECT_FALSE(testsupport::FileExists(game_.file("user/temp.dat")));

    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
    // The settings remember the tutorial as seen, and the lines read as read.
    const std::vector<std::string> settings = SettingsLines();
    ASSERT_GT(settings.size(), 32u);
    EXPECT_EQ(settings[14], "1");
    EXPECT_TRUE(std::any_of(settings.begin() + 32, settings.end(),
                            [](const std::string& word) { return word != "0"; }));
}

// 枠非表示's key hides the text box; a click anywhere brings it back, held down as a hand clicks
// or as quick as a touchpad's tap, whose press and release reach the game within one update.
TEST_F(RealWindow, AHiddenTextBoxComesBackOnAHeldClickAndOnAQuickOne) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    const auto hidden = [](const WindowShot& s) { return !Shows(s, sign::kTextBox); };
    struct Form {
        const char* name;
        void (GameWindow::*click)(int, int, int);
    };
    for (const Form& form :
         {Form{"quick", &GameWindow::QuickClick}, Form{"held", &GameWindow::Click}}) {
        SCOPED_TRACE(form.name);
        window_->PressKey("x");
        const WindowShot shot = window_->WaitForShot(5, hidden);
        ASSERT_TRUE(hidden(shot)) << "the box stayed; "
                                  << testsupport::KeepShot(shot, "box-stayed");
        (window_.get()->*form.click)(400, 300, 1);
        ASSERT_TRUE(window_->WaitToShow(sign::kTextBox, 5));
    }
}

// A window size chosen in the screen panel, as the settings keep it.
struct SizeCase {
    const char* name;
    testsupport::WorkPoint radio;
    int width, height;  // of the window, or of the whole screen for full screen
    const char* savedMode;
};

// Names a case in the test's messages.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowSizes : public ::testing::TestWithParam<SizeCase> {};

// On a desktop of 1280x1024 with its window manager, each size from the system menu's screen
// panel changes the window at once; the title, name entry and the tutorial then take the
// clicks at the middle of はい and 次へ as they take them at 800x600 (the way into the date
// passes both), and the settings keep the size.
TEST_P(WindowSizes, ChosenInTheScreenPanelAndClickedThrough) {
    const SizeCase& c = GetParam();
    testsupport::VirtualDisplay display(1280, 1024);
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::WindowManager manager;
    ASSERT_TRUE(manager.ready()) << manager.problem();
    InstalledGame game;
    testsupport::Running running{game.StartRunning(Video::Window, true)};
    const pid_t pid = running.pid;
    ASSERT_GT(pid, 0);
    GameWindow window(pid);
    ASSERT_TRUE(window.Find(20)) << window.problem();
    ASSERT_TRUE(testsupport::WaitForTheTitle(window));
    ASSERT_TRUE(testsupport::ClickToShow(window, aim::kTitleSystemMenu, sign::kSystemMenu));
    ASSERT_TRUE(testsupport::ClickToShow(window, aim::kScreenTab, sign::kScreenPanel));
    // The size's radio, then 適用; again while the window keeps its size (clicks that came
    // while the tab's own press still held the panel change nothing).
    int width = 0, height = 0;
    for (int i = 0; i < 3 && (width != c.width || height != c.height); ++i) {
        window.Click(c.radio.x, c.radio.y);
        window.Click(aim::kApply.x, aim::kApply.y);
        const testsupport::Deadline deadline(5, {pid});
        do {
            testsupport::Pause(0.1);
            window.Size(&width, &height);
        } while ((width != c.width || height != c.height) && !deadline.Passed());
    }
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // The panel shows again at the new size before the menu closes.
    ASSERT_TRUE(window.WaitToShow(sign::kScreenPanel, 5));
    window.Click(aim::kCloseIcon.x, aim::kCloseIcon.y);
    ASSERT_TRUE(window.WaitToShow(sign::kTitle, 10));
    EXPECT_TRUE(NewGameIntoTheDate(window));

    running.pid = -1;
    EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0) << testsupport::ReadFile(game.errors());
    const std::string settings = testsupport::ReadFile(game.file("user/system.dat"));
    // The window mode is the settings' eighth line.
    size_t at = 0;
    for (int line = 1; line < 8 && at != std::string::npos; ++line) {
        at = settings.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    ASSERT_NE(at, std::string::npos) << settings;
    EXPECT_EQ(settings.substr(at, settings.find("\r\n", at) - at), c.savedMode);
}

INSTANTIATE_TEST_SUITE_P(
    OnADesktop, WindowSizes,
    ::testing::Values(SizeCase{"Window640x480", aim::kRadio640, 640, 480, "0"},
                      SizeCase{"Window1200x900", aim::kRadio1200, 1200, 900, "3"},
                      SizeCase{"DesktopFullScreen", aim::kRadioFullScreen, 1280, 1024, "2"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

}  // namespace
