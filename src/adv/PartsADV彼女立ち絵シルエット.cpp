// Her static silhouette: the black shape at level 180.
#include "adv/PartsADV彼女立ち絵シルエット.h"

#include "gamelib/Graphics.h"

namespace halvenne {

PartsADV彼女立ち絵シルエット::PartsADV彼女立ち絵シルエット(int body, int expression,
                                                           const int& face)
    : PartsADV彼女立ち絵(body, expression, face), silhouetteScreen(MakeComposedScreen(true)) {}

PartsADV彼女立ち絵シルエット::~PartsADV彼女立ち絵シルエット() {
    if (silhouetteScreen != -1) gamelib::ReleasePicture(silhouetteScreen);
}

void PartsADV彼女立ち絵シルエット::Draw() const {
    DrawOverBodyAtLevel(silhouetteScreen, 180);
}

void PartsADV彼女立ち絵シルエット::RestoreGraphics() {
    RenderComposed(silhouetteScreen, true);
}

}  // namespace halvenne
