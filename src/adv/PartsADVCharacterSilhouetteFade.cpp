// Silhouette fade: the level steps by 180 / (seconds x 30) each update.
#include "adv/PartsADVCharacterSilhouetteFade.h"

#include <utility>

#include "gamelib/Graphics.h"

namespace halvenne {

PartsADVCharacterSilhouetteFade::PartsADVCharacterSilhouetteFade(gamelib::SharedPicture picture,
                                                                 int pictureWidth,
                                                                 int pictureHeight, int x,
                                                                 float seconds, bool fadingIn)
    : PartsADVCharacter(std::move(picture), pictureWidth, pictureHeight, x),
      silhouetteScreen(MakeSilhouetteScreen()),
      alpha(fadingIn ? 0.0f : 180.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

void PartsADVCharacterSilhouetteFade::Update() {
    if (StepFadeLevel(alpha, seconds, fadingIn, 180.0f)) finished = true;
    // The shape is rendered again each update, whether or not the fade has finished.
    RenderSilhouette(silhouetteScreen);
}

void PartsADVCharacterSilhouetteFade::Draw() const {
    // Finished, the shape is drawn at 180, whichever way the fade went.
    DrawAtLevel(silhouetteScreen, finished ? 180 : FadeLevel(alpha, 180));
}

void PartsADVCharacterSilhouetteFade::RestoreGraphics() {
    RenderSilhouette(silhouetteScreen);
}

}  // namespace halvenne
