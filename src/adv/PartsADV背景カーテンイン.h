// The new background uncovered from the left edge like a curtain drawn aside.
#pragma once

#include "adv/PartsADV背景.h"

namespace halvenne {

class PartsADV背景カーテンイン : public PartsADV背景 {
  public:
    PartsADV背景カーテンイン(int screen, const std::array<int, 4>& rect, float seconds);
    void Update() override;
    void Draw() const override;

    float width = 0.0f;
    float seconds;
    float ratio;
};

}  // namespace halvenne
