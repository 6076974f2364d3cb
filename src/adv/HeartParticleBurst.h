// The hearts that rise from a chosen choice: each sways sideways, turns and fades as it climbs
// past the top edge.
#pragma once

#include <vector>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

class HeartParticleBurst {
  public:
    struct Particle {
        float thetaStep = 0.0f;  // degrees per update
        float spinStep = 0.0f;   // radians per update
        float drift = 0.0f;      // pixels per update sideways
        float theta = 90.0f;     // degrees; the rise follows its sine from 90 to 180
        int startY = 0;
        bool driftLeft = false;
        float alpha = 255.0f;
        float spin = 0.0f;
        float y = 0.0f;
        float x = 0.0f;
    };

    // Starts a new burst of count hearts at the origin (the old ones are dropped). Every
    // heart draws its sway, turn and speed from the library's random numbers.
    void Emit(int originX, int originY, int count, gamelib::SharedPicture picture);
    // Once per update while active: moves every heart; once all have left the screen and
    // faded, the burst is no longer active (a burst of no hearts ends at its first move).
    void Move();
    // Additively, each heart at its own level, over the choice buttons.
    void Draw() const;
    void FreeAll() { particles.clear(); }

    int originX = 0;
    int originY = 0;
    gamelib::SharedPicture picture;
    int pictureHeight = 0;
    std::vector<Particle> particles;
    bool active = false;
};

}  // namespace halvenne
