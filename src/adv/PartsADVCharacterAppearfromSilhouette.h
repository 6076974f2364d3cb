// A character's black shape turning into the picture.
#pragma once

#include "adv/PartsADVCharacter.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// Over the duration the shape fades from 255 to 0 while the picture fades in over it from 0
// to 255. The shape's screen is the part's own. Finished, it draws the picture plainly.
class PartsADVCharacterAppearfromSilhouette : public PartsADVCharacter {
  public:
    PartsADVCharacterAppearfromSilhouette(gamelib::SharedPicture picture, int pictureWidth,
                                          int pictureHeight, int x, float seconds);
    void Update() override;
    void Draw() const override;
    void RestoreGraphics() override;

    gamelib::ScreenHandle silhouetteScreen;
    float alpha = 0.0f;
    float seconds;
};

}  // namespace halvenne
