// The new background fading in over the previous one.
#pragma once

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsADV背景フェードイン : public PartsADV背景 {
  public:
    PartsADV背景フェードイン(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect,
                             float seconds);
    void Update() override;
    void Draw() const override;

    float alpha = 0.0f;
    float seconds;
};

}  // namespace halvenne
