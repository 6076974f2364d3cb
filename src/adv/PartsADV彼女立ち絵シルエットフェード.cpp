// Her silhouette fade: the level steps by 180 / (seconds x 30) each update.
#include "adv/PartsADV彼女立ち絵シルエットフェード.h"

#include <algorithm>

#include "adv/PartsADVCharacter.h"
#include "gamelib/Graphics.h"

namespace halvenne {

PartsADV彼女立ち絵シルエットフェード::PartsADV彼女立ち絵シルエットフェード(int body, int expression,
                                                                           const int& face,
                                                                           float seconds,
                                                                           bool fadingIn)
    : PartsADV彼女立ち絵(body, expression, face),
      silhouetteScreen(MakeComposedScreen(true)),
      alpha(fadingIn ? 0.0f : 180.0f),
      seconds(TransitionSeconds(seconds)),
      fadingIn(fadingIn) {}

PartsADV彼女立ち絵シルエットフェード::~PartsADV彼女立ち絵シルエットフェード() {
    if (silhouetteScreen != -1) gamelib::ReleasePicture(silhouetteScreen);
}

void PartsADV彼女立ち絵シルエットフェード::Update() {
    const float step = 180.0f / (seconds * 30.0f);
    if (fadingIn) {
        alpha += step;
        if (alpha >= 180.0f) finished = true;
    } else {
        alpha -= step;
        if (alpha <= 0.0f) finished = true;
    }
    RenderComposed(silhouetteScreen, true);
}

void PartsADV彼女立ち絵シルエットフェード::Draw() {
    DrawOverBodyAtLevel(silhouetteScreen,
                        finished ? 180 : std::clamp(static_cast<int>(alpha), 0, 180));
}

void PartsADV彼女立ち絵シルエットフェード::RestoreGraphics() {
    RenderComposed(silhouetteScreen, true);
}

}  // namespace halvenne
