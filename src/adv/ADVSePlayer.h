// The ADV's own one-voice sound-effect player for the script's SEPlay commands.
#pragma once

#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ADVEngine;

// Holds at most one sound, loaded straight from its file (not through the sound-effect
// cache); a new SEPlay cuts the previous sound off and releases it. A file that cannot be
// loaded plays nothing and the script goes on.
class ADVSePlayer {
  public:
    ADVSePlayer() = default;
    ~ADVSePlayer() { Stop(); }
    ADVSePlayer(const ADVSePlayer&) = delete;
    ADVSePlayer& operator=(const ADVSePlayer&) = delete;

    // Once per pass of the scene, last of the presentation parts.
    void Update(ADVEngine& engine);
    // Stops and releases the held sound.
    void Stop();

    gamelib::SoundHandle sound;  // empty when none is held
};

}  // namespace halvenne
