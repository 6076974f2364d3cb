// The girlfriend shown as a black shape at level 180.
#pragma once

#include "adv/PartsADV彼女立ち絵.h"

namespace halvenne {

// The shape of body and face is rendered once into a screen the part owns (and again after a
// graphics reset). Finished on its first update; it never changes.
class PartsADV彼女立ち絵シルエット : public PartsADV彼女立ち絵 {
  public:
    PartsADV彼女立ち絵シルエット(int body, int expression, const int& face);
    ~PartsADV彼女立ち絵シルエット() override;
    void Draw() const override;
    void RestoreGraphics() override;

    int silhouetteScreen;
};

}  // namespace halvenne
