// The girlfriend's black shape fading in to level 180, or out from it.
#pragma once

#include "adv/PartsADV彼女立ち絵.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The level moves by 180 over the duration, from 0 up or from 180 down; the shape is rendered
// again every update into the part's own screen. Finished, it draws the shape at 180.
class PartsADV彼女立ち絵シルエットフェード : public PartsADV彼女立ち絵 {
  public:
    PartsADV彼女立ち絵シルエットフェード(gamelib::SharedScreen body,
                                         gamelib::SharedScreen expression, const int& face,
                                         float seconds, bool fadingIn);
    void Update() override;
    void Draw() const override;
    void RestoreGraphics() override;

    gamelib::ScreenHandle silhouetteScreen;
    float alpha;
    float seconds;
    bool fadingIn;
};

}  // namespace halvenne
