// The static silhouette: the black shape at level 180.
#include "adv/PartsADVCharacterSilhouette.h"

#include "gamelib/Graphics.h"

namespace halvenne {

PartsADVCharacterSilhouette::PartsADVCharacterSilhouette(int picture, int pictureWidth,
                                                         int pictureHeight, int x)
    : PartsADVCharacter(picture, pictureWidth, pictureHeight, x),
      silhouetteScreen(MakeSilhouetteScreen()) {}

PartsADVCharacterSilhouette::~PartsADVCharacterSilhouette() {
    if (silhouetteScreen != -1) gamelib::ReleasePicture(silhouetteScreen);
}

void PartsADVCharacterSilhouette::Draw() const {
    DrawAtLevel(silhouetteScreen, 180);
}

void PartsADVCharacterSilhouette::RestoreGraphics() {
    RenderSilhouette(silhouetteScreen);
}

}  // namespace halvenne
