// An overlay menu or dialog, owned by a scene or another menu and run by its owner while open.
//
// Menus are members of their owner and are never created or deleted on opening or closing.
// Question dialogs: while open the owner calls Update, then GetResult; a non-zero result is
// handled, then the owner calls Initialize and closes it. One-shot notices: the owner asks
// GetResult first; 13 (OK) closes it, otherwise it calls Update.
#pragma once

#include "frame/AbsControlWindow.h"

namespace halvenne {

class AbsMenu : public AbsControlWindow {
  public:
    // drawsCursor: Draw ends by drawing the software mouse cursor on top (the question and
    // tutorial dialogs take it as an argument; every other menu passes false).
    explicit AbsMenu(bool drawsCursor = false, bool allowWasd = true)
        : AbsControlWindow(allowWasd), drawsCursor(drawsCursor) {}
    ~AbsMenu() override = default;

    // Re-arms the menu before it is shown again; empty here.
    void Initialize() override {}
    // One update step while the menu is open.
    virtual void Update() = 0;
    virtual void Draw() = 0;
    // 0 while there is no result; else the event code of the chosen button, given only
    // after that button's press animation has ended.
    virtual int GetResult() { return 0; }

    bool drawsCursor;
};

}  // namespace halvenne
