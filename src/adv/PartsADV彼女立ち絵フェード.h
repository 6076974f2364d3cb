// The girlfriend's picture fading in or out.
#pragma once

#include "adv/PartsADV彼女立ち絵.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// Body and face are composed into one screen of the part's own, so the face does not show
// through the body while both are translucent. The level moves by 255 over the duration,
// from 0 up or from 255 down. Finished, it draws the plain picture.
class PartsADV彼女立ち絵フェード : public PartsADV彼女立ち絵 {
  public:
    PartsADV彼女立ち絵フェード(gamelib::SharedScreen body, gamelib::SharedScreen expression,
                               const int& face, float seconds, bool fadingIn);
    void Update() override;
    void Draw() const override;
    void RestoreGraphics() override;

    gamelib::ScreenHandle composedScreen;
    float alpha;
    float seconds;
    bool fadingIn;
};

}  // namespace halvenne
