// A character shown as a black shape at level 180.
#pragma once

#include "adv/PartsADVCharacter.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The shape is rendered once into a screen of the picture's size that the part owns (and
// renders again after a graphics reset). Finished on its first update; it never changes.
class PartsADVCharacterSilhouette : public PartsADVCharacter {
  public:
    PartsADVCharacterSilhouette(gamelib::SharedPicture picture, int pictureWidth, int pictureHeight,
                                int x);
    void Draw() const override;
    void RestoreGraphics() override;

    gamelib::ScreenHandle silhouetteScreen;
};

}  // namespace halvenne
