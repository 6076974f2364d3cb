// Appear from the silhouette: one level steps by 255 / (seconds x 30) each update and drives
// both the shape (down) and the picture (up).
#include "adv/PartsADVCharacterAppearfromSilhouette.h"

#include <utility>

#include <algorithm>

#include "gamelib/Graphics.h"

namespace halvenne {

PartsADVCharacterAppearfromSilhouette::PartsADVCharacterAppearfromSilhouette(
    gamelib::SharedPicture picture, int pictureWidth, int pictureHeight, int x, float seconds)
    : PartsADVCharacter(std::move(picture), pictureWidth, pictureHeight, x),
      silhouetteScreen(MakeSilhouetteScreen()),
      seconds(TransitionSeconds(seconds)) {}

void PartsADVCharacterAppearfromSilhouette::Update() {
    if (StepFadeLevel(alpha, seconds, true, 255.0f)) finished = true;
}

void PartsADVCharacterAppearfromSilhouette::Draw() const {
    if (finished) {
        PartsADVCharacter::Draw();
        return;
    }
    const int level = static_cast<int>(alpha);
    DrawAtLevel(silhouetteScreen, std::clamp(255 - level, 0, 255));
    DrawAtLevel(picture, FadeLevel(alpha, 255));
}

void PartsADVCharacterAppearfromSilhouette::RestoreGraphics() {
    RenderSilhouette(silhouetteScreen);
}

}  // namespace halvenne
