// A stand-in for the heart burst of a chosen choice until it is built: it never starts by itself.
#pragma once

namespace halvenne {

class StandInHeartParticles {
  public:
    void Move() {}
    void Draw() const;

    bool active = false;
};

}  // namespace halvenne
