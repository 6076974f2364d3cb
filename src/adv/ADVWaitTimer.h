// The timer of the script's Wait and Tempo commands.
#pragma once

#include "gamelib/System.h"
#include "ui/ADVModes.h"

namespace halvenne {

class ADVEngine;

// A Wait ignores clicks; a Tempo is ended early by a click (through the engine) or at once in
// skip mode. Milliseconds become updates at the frame rate of the settings.
class ADVWaitTimer {
  public:
    // Once per pass of the scene, after the text box.
    void Update(ADVEngine& engine, const ADVModes& modes);

    float targetFrames = 0.0f;
    float elapsedFrames = 0.0f;
    float fpsAtStart = gamelib::kUpdatesPerSecond;
};

}  // namespace halvenne
