// The fixed-step frame loop.
#include "frame/AbsMainLoop.h"

#include <algorithm>

#include "gamelib/System.h"

namespace halvenne {
namespace {

// One loop per process: a second Run while one is going returns at once.
bool g_running = false;

}  // namespace

bool AbsMainLoop::IsRunning() {
    return g_running;
}

void AbsMainLoop::ShutDown() {
    Terminate();
    Release();
}

void AbsMainLoop::Run() {
    if (g_running) return;
    g_running = true;
    Start();
    for (;;) {
        currentReading_ = gamelib::NowMicros();
        // No previous reading, or a clock that stood still or went back: start afresh
        // rather than guess how much time passed.
        if (previousReading_ != 0 && currentReading_ > previousReading_)
            accumulated_ += currentReading_ - previousReading_;
        else
            accumulated_ = 0;
        previousReading_ = currentReading_;

        if (gamelib::ProcessMessages() == -1 || quit_) {
            quit_ = true;
            OnAbort();
            g_running = false;
            return;
        }
        if (leave_) {
            OnFinish();
            g_running = false;
            return;
        }
        Iterate();
    }
}

void AbsMainLoop::Iterate() {
    inactive_ = gamelib::IsMinimized() || !gamelib::IsActive() || IsPaused();
    if (inactive_) {
        if (!wasInactive_) Deactivate();
        wasInactive_ = true;
        BeginFrameInactive();
    } else {
        wasInactive_ = false;
        BeginFrame();
    }

    fps_ = GetFps();
    step_ = int64_t(1000000.0f / fps_);
    maxUpdates_ = std::max(1, int(fps_ * 0.5f));
    gamelib::SetPresentInterval(step_);

    updatesThisIteration_ = 0;
    if (accumulated_ >= step_) {
        while (updatesThisIteration_ < maxUpdates_) {
            lastResult_ = inactive_ ? UpdateInactive() : Update();
            // The library's per-step work (the headless mixer's step) follows every update.
            gamelib::RunUpdateStepHooks();
            if (lastResult_ == kUpdateStopCatchUp) {
                accumulated_ = 0;
                break;
            }
            if (lastResult_ == kUpdateAbort) {
                quit_ = true;
                break;
            }
            if (lastResult_ == kUpdateLeave) leave_ = true;
            if (inactive_)
                AfterUpdateInactive();
            else
                AfterUpdate();
            accumulated_ = std::max<int64_t>(0, accumulated_ - step_);
            ++updatesThisIteration_;
            if (accumulated_ < step_) break;
            // A quit signal is answered at the top of the next iteration, not after a batch
            // of slow updates.
            if (gamelib::QuitSignalArrived()) break;
        }
        // A backlog beyond the most updates per iteration is dropped, never caught up later.
        if (updatesThisIteration_ >= maxUpdates_) accumulated_ = 0;
    }
    Draw();
}

}  // namespace halvenne
