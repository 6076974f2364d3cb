// Her static silhouette: the black shape at level 180.
#include "adv/PartsADV彼女立ち絵シルエット.h"

#include <utility>

#include "gamelib/Graphics.h"

namespace halvenne {

// Members are built after the base, so MakeComposedScreen already sees the stored body and
// expression; per its header, the screen is empty if composing fails.
PartsADV彼女立ち絵シルエット::PartsADV彼女立ち絵シルエット(gamelib::SharedScreen body,
                                                           gamelib::SharedScreen expression,
                                                           const int& face)
    : PartsADV彼女立ち絵(std::move(body), std::move(expression), face),
      silhouetteScreen(MakeComposedScreen(true)) {}

void PartsADV彼女立ち絵シルエット::Draw() const {
    // The level is a constant and the part keeps no counter, so every frame draws the same black
    // shape.
    DrawOverBodyAtLevel(silhouetteScreen, 180);
}

void PartsADV彼女立ち絵シルエット::RestoreGraphics() {
    // Drawing into the existing screen keeps the handle that Draw uses.
    RenderComposed(silhouetteScreen, true);
}

}  // namespace halvenne
