// The moves of a player and the recording launcher.
#include "AftermathSupport.h"

#include <utility>

#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"

namespace halvenne::aftertest {

namespace {

// Every repeated input comes back after this many updates. ClickUntil moves the mouse at k = 0,
// 20, 40 and so on, and clicks one update later at k = 1, 21, 41.
constexpr int kRepeat = 20;

// Shares its State with the FakeLauncher that installed it, so the test reads the calls and sets
// the answers while this object is owned by the launcher registry.
class RecordingLauncher final : public platform::ProgramLauncher {
  public:
    explicit RecordingLauncher(std::shared_ptr<FakeLauncher::State> state)
        : state_(std::move(state)) {}
    bool RunAndWait(const std::vector<std::string>& arguments,
                    const platform::WaitTick& tick) override {
        LaunchCall call;
        call.arguments = arguments;
        // The window state and the photo file are captured as the launch begins, which is what the
        // program would find when it starts.
        call.windowMinimized = gamelib::IsMinimized();
        call.photoBytes = testsupport::ReadFile("data/temp.png");
        state_->calls.push_back(std::move(call));
        // A failed launch records the call but runs neither whileRunning nor any tick.
        if (!state_->answer) return false;
        if (state_->whileRunning) state_->whileRunning();
        // ticksRun also counts the tick that stops the wait. With ticks = 3 and a tick returning
        // false on its second call, ticksRun rises by 2.
        for (int i = 0; i < state_->ticks; ++i) {
            ++state_->ticksRun;
            // The game is ending: it waits no longer.
            if (tick && !tick()) break;
        }
        return true;
    }

  private:
    std::shared_ptr<FakeLauncher::State> state_;
};

}  // namespace

FakeLauncher::FakeLauncher() : state_(std::make_shared<State>()) {
    platform::InstallLauncher(std::make_unique<RecordingLauncher>(state_));
}

FakeLauncher::~FakeLauncher() {
    platform::InstallLauncher(nullptr);
}

Move Wait(const std::string& name, std::function<bool()> done) {
    return Move{name, nullptr, std::move(done)};
}

Move ClickUntil(const std::string& name, int x, int y, std::function<bool()> done) {
    return Move{name,
                [x, y](int k) {
                    if (k % kRepeat == 0) gamelib::headless::InjectMouseMove(x, y);
                    if (k % kRepeat == 1) fronttest::Click(x, y);
                },
                std::move(done)};
}

Move KeyUntil(const std::string& name, int keyCode, std::function<bool()> done) {
    return Move{name,
                [keyCode](int k) {
                    if (k % kRepeat == 0) gamelib::headless::InjectKeyTap(keyCode);
                },
                std::move(done)};
}

Move Check(const std::string& name, std::function<void()> check) {
    // The done callback runs the assertions and then reports the move as finished, so a Check ends
    // after the first update that follows the previous move.
    return Move{name, nullptr, [check = std::move(check)] {
                    check();
                    return true;
                }};
}

std::string PlayMoves(FrontDoorRun& run, const std::vector<Move>& moves, int limit,
                      const std::function<void()>& watch) {
    size_t i = 0;
    int k = 0;
    std::string failed;
    // Moves with no done count as finished, and k starts again at 0 for each new move. Several
    // moves in a row can therefore end after the same update.
    auto finishDone = [&] {
        while (i < moves.size() && (!moves[i].done || moves[i].done())) {
            ++i;
            k = 0;
        }
    };
    if (moves.empty()) return "";
    run.Run(
        static_cast<int>(moves.size()) * (limit + 1),
        [&](int) {
            if (i < moves.size() && moves[i].act) moves[i].act(k);
        },
        [&](int) {
            if (watch) watch();
            ++k;
            finishDone();
            if (i == moves.size()) return false;
            // Because k is counted up before this test, done is checked after limit + 1 updates
            // before the move fails. With a limit of 300, it fails after update 301.
            if (k > limit) {
                failed = moves[i].name;
                return false;
            }
            return true;
        });
    // Moves were left but none timed out, so the frame loop ended on its own.
    if (failed.empty() && i < moves.size()) failed = moves[i].name + " (the game ended)";
    return failed;
}

}  // namespace halvenne::aftertest
