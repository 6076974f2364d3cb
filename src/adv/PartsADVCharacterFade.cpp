// Fade: the level steps by 255 / (seconds x 30) each update.
#include "adv/PartsADVCharacterFade.h"

#include <utility>

namespace halvenne {

PartsADVCharacterFade::PartsADVCharacterFade(gamelib::SharedPicture picture, int pictureWidth,
                                             int pictureHeight, int x, float seconds, bool fadingIn)
    : PartsADVCharacter(std::move(picture), pictureWidth, pictureHeight, x),
      alpha(fadingIn ? 0.0f : 255.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

void PartsADVCharacterFade::Update() {
    // On the update that reaches or passes the end, the part finishes.
    if (StepFadeLevel(alpha, seconds, fadingIn, 255.0f)) finished = true;
}

void PartsADVCharacterFade::Draw() const {
    // Finished, the part ignores the level and draws the plain picture.
    if (finished) {
        PartsADVCharacter::Draw();
        return;
    }
    DrawAtLevel(picture, FadeLevel(alpha, 255));
}

}  // namespace halvenne
