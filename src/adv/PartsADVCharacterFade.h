// A character's picture fading in or out.
#pragma once

#include "adv/PartsADVCharacter.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The level moves by 255 over the duration, from 0 up or from 255 down; the part is finished
// when it reaches the far end. Finished, it draws the picture plainly.
class PartsADVCharacterFade : public PartsADVCharacter {
  public:
    PartsADVCharacterFade(gamelib::SharedPicture picture, int pictureWidth, int pictureHeight,
                          int x, float seconds, bool fadingIn);
    void Update() override;
    void Draw() const override;

    float alpha;
    float seconds;
    bool fadingIn;
};

}  // namespace halvenne
