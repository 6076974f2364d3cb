// The stand-in backlog window: it records nothing, and while open it only dims the screen and
// waits to be closed.
#pragma once

#include "frame/AbsMenu.h"

namespace halvenne {

// Shared between the date's scenes by pointer (std::shared_ptr), as the real window is.
// Closes on the cancel key or pad button, the right mouse button or a left click.
class StandInBacklog : public AbsMenu {
  public:
    StandInBacklog() : AbsMenu(false) {}
    void Update() override;
    void Draw() override;
};

}  // namespace halvenne
