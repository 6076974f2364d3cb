// Wait and Tempo: start the count on the first update of the command, end when it is reached.
#include "adv/ADVWaitTimer.h"

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"

namespace halvenne {

namespace {

float CurrentFps() {
    // Falls back to the library's updates per second when settings are absent or their fps is 0 or
    // less, so the divisions below never divide by zero.
    const float fps = g_systemData ? g_systemData->fps : gamelib::kUpdatesPerSecond;
    return fps > 0.0f ? fps : gamelib::kUpdatesPerSecond;
}

}  // namespace

void ADVWaitTimer::Update(ADVEngine& engine, const ADVModes& modes) {
    const int32_t code = engine.CurrentCode();
    if (code != kAdvWait && code != kAdvTempo) return;
    // Clicks are refused only on a Wait's first update; a Tempo keeps them, so the engine can end
    // it early.
    if (code == kAdvWait && !engine.waitRunning) engine.clickAccepted = false;
    if (!engine.waitRunning) {
        engine.waitRunning = true;
        elapsedFrames = 0.0f;
        fpsAtStart = CurrentFps();
        // For example, 500 ms at 30 fps gives a target of 15 updates.
        targetFrames = static_cast<float>(engine.GetWaitMilliseconds()) * fpsAtStart / 1000.0f;
        engine.ConsumeRecord(kCursorWait);
    }
    // Each update adds the current rate over the starting one: starting at 30 and now at 60, each
    // update counts 2.
    elapsedFrames += CurrentFps() / fpsAtStart;
    if (code == kAdvTempo && modes.skipMode) elapsedFrames = targetFrames;
    // waitRunning is cleared after advancing, so the next Wait or Tempo starts a fresh count.
    if (elapsedFrames >= targetFrames) {
        engine.clickAccepted = true;
        engine.Advance();
        engine.waitRunning = false;
    }
}

}  // namespace halvenne
