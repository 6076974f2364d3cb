// The girlfriend shown as a black shape at level 180.
#pragma once

#include "adv/PartsADV彼女立ち絵.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The shape of body and face is rendered once into a screen the part owns (and again after a
// graphics reset). Finished on its first update; it never changes.
class PartsADV彼女立ち絵シルエット : public PartsADV彼女立ち絵 {
  public:
    PartsADV彼女立ち絵シルエット(gamelib::SharedScreen body, gamelib::SharedScreen expression,
                                 const int& face);
    void Draw() const override;
    void RestoreGraphics() override;

    gamelib::ScreenHandle silhouetteScreen;
};

}  // namespace halvenne
