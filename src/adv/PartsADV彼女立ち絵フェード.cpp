// Her fade: the level steps by 255 / (seconds x 30) each update.
#include "adv/PartsADV彼女立ち絵フェード.h"

#include <utility>

#include "adv/PartsADVCharacter.h"
#include "gamelib/Graphics.h"

namespace halvenne {

// Same as the silhouette fade, but in full colour on a 0..255 scale. The composed screen is made
// after the base has stored body and expression.
PartsADV彼女立ち絵フェード::PartsADV彼女立ち絵フェード(gamelib::SharedScreen body,
                                                       gamelib::SharedScreen expression,
                                                       const int& face, float seconds,
                                                       bool fadingIn)
    : PartsADV彼女立ち絵(std::move(body), std::move(expression), face),
      composedScreen(MakeComposedScreen(false)),
      alpha(fadingIn ? 0.0f : 255.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

void PartsADV彼女立ち絵フェード::Update() {
    // The finishing update still renders the composed screen, although a finished part no longer
    // draws it.
    if (StepFadeLevel(alpha, seconds, fadingIn, 255.0f)) finished = true;
    RenderComposed(composedScreen, false);
}

void PartsADV彼女立ち絵フェード::Draw() const {
    if (finished) {
        // Once finished, the base Draw takes over and draws body and face straight from the shared
        // screens. The part's own composed screen is no longer used.
        PartsADV彼女立ち絵::Draw();
        return;
    }
    // Body and face sit in one screen here, so a single translucent draw keeps the face from
    // showing through the body.
    DrawOverBodyAtLevel(composedScreen, FadeLevel(alpha, 255));
}

void PartsADV彼女立ち絵フェード::RestoreGraphics() {
    // Rendering into the existing screen keeps the handle that Draw uses.
    RenderComposed(composedScreen, false);
}

}  // namespace halvenne
