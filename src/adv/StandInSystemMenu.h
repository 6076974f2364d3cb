// The stand-in system menu: while open it dims the screen and waits to be closed; it changes no
// setting and never returns to the title.
#pragma once

#include "frame/AbsMenu.h"

namespace halvenne {

// The cancel input of the overlays: the cancel pad button, the cancel keys, or the right
// mouse button going down in this update.
bool CancelPressed();
// Black at blend level 76 over the whole screen, as every modal overlay does.
void DimScreen();

class StandInSystemMenu : public AbsMenu {
  public:
    StandInSystemMenu() : AbsMenu(false) {}
    void Update() override;
    void Draw() override;

    bool returnToTitle = false;
};

}  // namespace halvenne
