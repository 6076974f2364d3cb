// The fixed-step frame loop: timing, the update batch, activity tracking and the roads to shutdown.
//
// Run reads the microsecond clock once per iteration, runs as many fixed updates as the
// accumulated time allows (at most max(1, fps / 2) per iteration; a larger backlog is
// dropped, never caught up later) and then draws once. The screen flip paces the loop. A quit
// signal ends the batch after the update that is running, however slow the updates are.
#pragma once

#include <cstdint>

#include "gamelib/System.h"

namespace halvenne {

// Results of Update and UpdateInactive.
enum UpdateResult {
    kUpdateContinue = 0,
    kUpdateStopCatchUp = 1,  // drop the accumulated time and end this iteration's updates
    kUpdateLeave = 2,        // finish the game at the top of the next iteration
    kUpdateAbort = 3,        // end this iteration's updates and finish at the next one
};

class AbsMainLoop {
  public:
    AbsMainLoop() = default;
    virtual ~AbsMainLoop() = default;
    AbsMainLoop(const AbsMainLoop&) = delete;
    AbsMainLoop& operator=(const AbsMainLoop&) = delete;

    // Runs until the game ends, through Start, the iterations and one of the shutdown roads.
    // Returns at once when a loop is already running in this process.
    void Run();

    // Whether a loop is running in this process.
    static bool IsRunning();

    virtual bool Init() = 0;
    virtual void ShowStartupError() = 0;

  protected:
    virtual void Start() = 0;
    virtual void Terminate() = 0;
    virtual void Release() = 0;
    virtual int Update() = 0;
    virtual void AfterUpdate() = 0;
    virtual void BeginFrame() = 0;
    virtual void Deactivate() = 0;
    virtual int UpdateInactive() = 0;
    virtual void AfterUpdateInactive() {}
    virtual void BeginFrameInactive() {}
    virtual void Draw() = 0;
    virtual void OnAbort() { ShutDown(); }
    virtual void OnFinish() { ShutDown(); }
    virtual float GetFps() = 0;
    virtual void PollInput() = 0;
    virtual bool IsPaused() = 0;

    // Terminate, then Release.
    void ShutDown();

    // Timer state in microseconds: 0 as the previous reading means "none yet".
    int64_t previousReading_ = 0;
    int64_t currentReading_ = 0;
    int64_t accumulated_ = 0;
    float fps_ = gamelib::kUpdatesPerSecond;
    int64_t step_ = 33333;
    int updatesThisIteration_ = 0;
    int maxUpdates_ = 15;
    bool wasInactive_ = false;
    bool quit_ = false;
    bool leave_ = false;
    bool inactive_ = false;
    int lastResult_ = 0;

  private:
    void Iterate();
};

}  // namespace halvenne
