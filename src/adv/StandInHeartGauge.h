// A stand-in for the heart gauge until it is built: it shows nothing and counts nothing.
#pragma once

namespace halvenne {

class StandInHeartGauge {
  public:
    void Update() {}
    void Draw() const;
};

}  // namespace halvenne
