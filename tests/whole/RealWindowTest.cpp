// The real program in a real X window, driven by real X input events as a player drives it: from
// the copyright notice into the date, and out again by the window's close request or a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/RealGame.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::InstalledGame;
using testsupport::Video;
using testsupport::WindowShot;

// Work-screen points the player aims at.
constexpr int kNewGameX = 554, kNewGameY = 347;  // はじめから on the title

std::string Describe(gamelib::Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// The date's text box: the dark blue glass across the lower screen.
gamelib::Pixel TextBoxGlass(const WindowShot& shot) {
    return shot.MeanOfWork(110, 460, 690, 500);
}
bool ShowsTextBox(const WindowShot& shot) {
    const gamelib::Pixel p = TextBoxGlass(shot);
    return p.r < 80 && p.g < 90 && p.b > p.r + 40;
}

// Writes the screenshot beside the other failure pictures and names it.
std::string Keep(const WindowShot& shot, const std::string& name) {
    const std::string path = testsupport::FailureDir() + "/" + name + ".png";
    testsupport::WritePngRaw(path, shot.pixels, shot.width, shot.height);
    return path;
}

// From the start of the program to the date's first text box, as a player gets there: the
// copyright notice hands over to the title by itself (a click hurries it), はじめから starts the
// date, and the date shows its first line. False, with the test failed, when it does not.
bool PlayIntoTheDate(GameWindow& window) {
    const double until = testsupport::Now() + 60;
    WindowShot shot;
    while (testsupport::Now() < until) {
        shot = window.WaitForShot(1.5, ShowsTextBox);
        if (ShowsTextBox(shot)) return true;
        window.Click(kNewGameX, kNewGameY);
    }
    ADD_FAILURE() << "no text box within a minute; the text box place shows "
                  << Describe(TextBoxGlass(shot)) << ", last screen in " << Keep(shot, "no-date");
    return false;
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

// A quit signal while the date runs ends the game through its shutdown too.
TEST_F(RealWindow, SigtermInTheDateEndsTheGameWithItsFilesWritten) {
    ASSERT_TRUE(PlayIntoTheDate(*window_));
    kill(pid_, SIGTERM);
    EXPECT_EQ(Ended(20), 0) << testsupport::ReadFile(game_.errors());
    ExpectSettingsWritten();
}

}  // namespace
