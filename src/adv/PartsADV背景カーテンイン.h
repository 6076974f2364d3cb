// The new background uncovered from the left edge like a curtain drawn aside.
#pragma once

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class PartsADV背景カーテンイン : public PartsADV背景 {
  public:
    PartsADV背景カーテンイン(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect,
                             float seconds);
    void Update() override;
    void Draw() const override;

    float width = 0.0f;
    float seconds;
    float ratio;
};

}  // namespace halvenne
