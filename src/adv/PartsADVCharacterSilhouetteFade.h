// A character's black shape fading in to level 180, or out from it.
#pragma once

#include "adv/PartsADVCharacter.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The level moves by 180 over the duration, from 0 up or from 180 down. The shape is rendered
// again every update into the part's own screen. Finished, it draws the shape at 180.
class PartsADVCharacterSilhouetteFade : public PartsADVCharacter {
  public:
    PartsADVCharacterSilhouetteFade(gamelib::SharedPicture picture, int pictureWidth,
                                    int pictureHeight, int x, float seconds, bool fadingIn);
    void Update() override;
    void Draw() const override;
    void RestoreGraphics() override;

    gamelib::ScreenHandle silhouetteScreen;
    float alpha;
    float seconds;
    bool fadingIn;
};

}  // namespace halvenne
