// Shared by the tests of what follows a date (the end menu, the couple-data slots, the photo and
// the helper program): a player's moves through the real frame loop, the points of the
// controls, and a helper-program launcher that only records.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontDoorHarness.h"
#include "platform/ProgramLauncher.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"

namespace halvenne::aftertest {

using fronttest::FrontDoorRun;

// Points inside the dialogs' buttons: a question's はい and いいえ, a notice's ＯＫ, a
// tutorial's 戻る and 次へ (ＯＫ on its last page).
constexpr int kYesX = MenuDialogYesNo::kYesButton.Centre().x,
              kNoX = MenuDialogYesNo::kNoButton.Centre().x,
              kAnswerY = MenuDialogYesNo::kYesButton.Centre().y;
constexpr int kOkX = MenuDialogOk::kOkButton.Centre().x, kOkY = MenuDialogOk::kOkButton.Centre().y;
constexpr int kTutorialBackX = MenuDialogTutorial::kBackButton.Centre().x,
              kTutorialForwardX = MenuDialogTutorial::kForwardButton.Centre().x,
              kTutorialY = MenuDialogTutorial::kForwardButton.Centre().y;
// Inside a menu button whose top is y.
constexpr int kMenuButtonX = 400;
constexpr int MenuButtonY(int top) {
    return top + 14;
}
// Inside the couple-data slot s and the slots scene's 戻る.
constexpr int kSlotX = 590;
constexpr int SlotY(int slot) {
    return 48 + 90 * slot;
}
constexpr int kSlotsBackX = 590, kSlotsBackY = 571;

// One move of a player: act runs before each update from the move's start (k = 0, 1, ...),
// done after each update; the move ends once done holds.
struct Move {
    std::string name;
    std::function<void(int k)> act;
    std::function<bool()> done;
};

// A move that waits for a condition.
Move Wait(const std::string& name, std::function<bool()> done);
// A move that clicks (x, y) (the mouse arrives one update before the click, and clicks again
// every 20 updates while nothing happens) until done holds.
Move ClickUntil(const std::string& name, int x, int y, std::function<bool()> done);
// A move that taps a key (again every 20 updates) until done holds.
Move KeyUntil(const std::string& name, int keyCode, std::function<bool()> done);
// Runs assertions between moves.
Move Check(const std::string& name, std::function<void()> check);

// Plays the moves in order in one run of the frame loop, each within `limit` updates; watch,
// when given, looks on after every update. Returns "" when all ended, else the name of the one
// that did not.
std::string PlayMoves(FrontDoorRun& run, const std::vector<Move>& moves, int limit = 300,
                      const std::function<void()>& watch = nullptr);

// What the fake launcher saw of one launch.
struct LaunchCall {
    std::vector<std::string> arguments;
    bool windowMinimized = false;  // while the program "ran"
    std::string photoBytes;        // "data/temp.png" as the program found it
};

// Stands in for the helper program for as long as it lives: records each launch, ticks the
// wait a few times as a running program would, and answers started or failed.
class FakeLauncher {
  public:
    FakeLauncher();
    ~FakeLauncher();
    FakeLauncher(const FakeLauncher&) = delete;
    FakeLauncher& operator=(const FakeLauncher&) = delete;

    struct State {
        std::vector<LaunchCall> calls;
        bool answer = true;
        int ticks = 3;
        // The ticks the waits ran, until the game stopped one.
        int ticksRun = 0;
        // Runs while the program "runs", before the ticks.
        std::function<void()> whileRunning;
    };
    State& state() { return *state_; }
    const std::vector<LaunchCall>& calls() const { return state_->calls; }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace halvenne::aftertest
