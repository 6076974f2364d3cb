// The new background opened in vertical blinds 20 pixels wide, one after another from the left.
#pragma once

#include <vector>

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsADV背景ブラインドイン : public PartsADV背景 {
  public:
    PartsADV背景ブラインドイン(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect,
                               float seconds);
    void Update() override;
    void Draw() const override;

    std::vector<float> blindWidths;
    float frontier = 0.0f;
    float seconds;
    float ratio;
};

}  // namespace halvenne
