// Silhouette fade: the level steps by 180 / (seconds x 30) each update.
#include "adv/PartsADVCharacterSilhouetteFade.h"

#include "gamelib/Graphics.h"

namespace halvenne {

PartsADVCharacterSilhouetteFade::PartsADVCharacterSilhouetteFade(int picture, int pictureWidth,
                                                                 int pictureHeight, int x,
                                                                 float seconds, bool fadingIn)
    : PartsADVCharacter(picture, pictureWidth, pictureHeight, x),
      silhouetteScreen(MakeSilhouetteScreen()),
      alpha(fadingIn ? 0.0f : 180.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

PartsADVCharacterSilhouetteFade::~PartsADVCharacterSilhouetteFade() {
    if (silhouetteScreen != -1) gamelib::ReleasePicture(silhouetteScreen);
}

void PartsADVCharacterSilhouetteFade::Update() {
    if (StepFadeLevel(alpha, seconds, fadingIn, 180.0f)) finished = true;
    RenderSilhouette(silhouetteScreen);
}

void PartsADVCharacterSilhouetteFade::Draw() const {
    DrawAtLevel(silhouetteScreen, finished ? 180 : FadeLevel(alpha, 180));
}

void PartsADVCharacterSilhouetteFade::RestoreGraphics() {
    RenderSilhouette(silhouetteScreen);
}

}  // namespace halvenne
