// The real program in a real X window, driven by real X input events as a player drives it: from
// the copyright notice through name entry and the tutorial into the date, a suspend save and
// back, the window sizes, and out again by the window's close request or a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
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

// A quit signal while the date runs ends the game through its shutdown too.
TEST_F(RealWindow, SigtermInTheDateEndsTheGameWithItsFilesWritten) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
}

}  // namespace
