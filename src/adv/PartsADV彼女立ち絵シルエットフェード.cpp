// Her silhouette fade: the level steps by 180 / (seconds x 30) each update.
#include "adv/PartsADV彼女立ち絵シルエットフェード.h"

#include <utility>

#include "adv/PartsADVCharacter.h"
#include "gamelib/Graphics.h"

namespace halvenne {

// Alpha starts at the opposite end from its goal: 0 when fading in, 180 when fading out. The
// screen is composed once here, after the base has stored both pictures.
PartsADV彼女立ち絵シルエットフェード::PartsADV彼女立ち絵シルエットフェード(
    gamelib::SharedScreen body, gamelib::SharedScreen expression, const int& face, float seconds,
    bool fadingIn)
    : PartsADV彼女立ち絵(std::move(body), std::move(expression), face),
      silhouetteScreen(MakeComposedScreen(true)),
      alpha(fadingIn ? 0.0f : 180.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

void PartsADV彼女立ち絵シルエットフェード::Update() {
    // StepFadeLevel moves alpha toward its end on the 0..180 scale and reports the end. The shape
    // is rendered again on every update, including the one that finishes.
    if (StepFadeLevel(alpha, seconds, fadingIn, 180.0f)) finished = true;
    RenderComposed(silhouetteScreen, true);
}

void PartsADV彼女立ち絵シルエットフェード::Draw() const {
    // After finishing, either direction draws at the fixed 180.
    DrawOverBodyAtLevel(silhouetteScreen, finished ? 180 : FadeLevel(alpha, 180));
}

void PartsADV彼女立ち絵シルエットフェード::RestoreGraphics() {
    RenderComposed(silhouetteScreen, true);
}

}  // namespace halvenne
