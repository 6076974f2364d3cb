// The static silhouette: the black shape at level 180.
#include "adv/PartsADVCharacterSilhouette.h"

#include <utility>

#include "gamelib/Graphics.h"

namespace halvenne {

PartsADVCharacterSilhouette::PartsADVCharacterSilhouette(gamelib::SharedPicture picture,
                                                         int pictureWidth, int pictureHeight, int x)
    : PartsADVCharacter(std::move(picture), pictureWidth, pictureHeight, x),
      silhouetteScreen(MakeSilhouetteScreen()) {}

void PartsADVCharacterSilhouette::Draw() const {
    // The level is fixed at 180.
    DrawAtLevel(silhouetteScreen, 180);
}

void PartsADVCharacterSilhouette::RestoreGraphics() {
    // Renders the shape from the picture into the same screen again.
    RenderSilhouette(silhouetteScreen);
}

}  // namespace halvenne
