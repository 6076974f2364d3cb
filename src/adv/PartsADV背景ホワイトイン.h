// A white flash: the white rises over the old background, the new one takes its place at full
// white, and the white falls away.
#pragma once

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsADV背景ホワイトイン : public PartsADV背景 {
  public:
    PartsADV背景ホワイトイン(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect,
                             float seconds);
    void Update() override;
    void Draw() const override;

    int angle = 0;  // degrees, 0..180 over the duration
    float seconds;
};

}  // namespace halvenne
