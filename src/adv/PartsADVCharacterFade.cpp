// Fade: the level steps by 255 / (seconds x 30) each update.
#include "adv/PartsADVCharacterFade.h"

#include <algorithm>

namespace halvenne {

PartsADVCharacterFade::PartsADVCharacterFade(int picture, int pictureWidth, int pictureHeight,
                                             int x, float seconds, bool fadingIn)
    : PartsADVCharacter(picture, pictureWidth, pictureHeight, x),
      alpha(fadingIn ? 0.0f : 255.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

void PartsADVCharacterFade::Update() {
    const float step = 255.0f / (seconds * 30.0f);
    if (fadingIn) {
        alpha += step;
        if (alpha >= 255.0f) finished = true;
    } else {
        alpha -= step;
        if (alpha <= 0.0f) finished = true;
    }
}

void PartsADVCharacterFade::Draw() {
    if (finished) {
        PartsADVCharacter::Draw();
        return;
    }
    DrawAtLevel(picture, std::clamp(static_cast<int>(alpha), 0, 255));
}

}  // namespace halvenne
