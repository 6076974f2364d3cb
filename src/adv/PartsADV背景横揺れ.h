// A damped horizontal shake of the background: three half swings of a translucent copy.
#pragma once

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsADV背景横揺れ : public PartsADV背景 {
  public:
    PartsADV背景横揺れ(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect,
                       float seconds);
    void Update() override;
    void Draw() const override;

    float seconds;
    float shift = 0.0f;
    int swings = 0;
    float phaseAccumulator = 180.0f;
    int phaseDegrees = 180;
    bool upperHalf = true;
};

}  // namespace halvenne
