// The shared state machine of every clickable control, and the button globals.
#include "frame/AbsObjButton.h"

#include "frame/AbsControlWindow.h"

namespace halvenne {

int LockedButtonId = -1;
int HoveredButtonId = -1;
bool LastDecideByKeys = false;
bool MouseOverButton = false;

// The controller gets the same id and rectangle, so its hit test and the button's fields agree.
AbsObjButton::AbsObjButton(int id, int left, int top, int right, int bottom, int eventCode,
                           AbsControlWindow* owner, bool enabled)
    : id(id),
      left(left),
      top(top),
      right(right),
      bottom(bottom),
      state(enabled ? kButtonIdle : kButtonDisabled),
      enabled(enabled),
      controller(id, {left, top, right, bottom}, eventCode, owner),
      owner(owner) {}

void AbsObjButton::Update() {
    if (!enabled) {
        state = kButtonDisabled;
        return;
    }
    // Input is taken only while no button holds the lock. A pending press request wins over the
    // controller for this update, and it is cleared so its event code is posted once.
    if (LockedButtonId == -1) {
        if (pressRequest) {
            state = kButtonPushed;
            controller.Post();
            pressRequest = 0;
            return;
        }
        state = controller.Update(&hoverKind, &decideSource);
        // Only a non-idle state reached through mouse hover sets MouseOverButton. This file only
        // ever sets the flag, so clearing it is left to its readers.
        if (state != kButtonIdle && hoverKind == kHoverMouse) MouseOverButton = true;
        return;
    }
    // The running press animation of the locking button keeps its state.
    if (LockedButtonId != id) state = kButtonIdle;
}

void AbsObjButton::Press() {
    if (enabled)
        pressRequest = 1;
    else
        state = kButtonDisabled;
}

}  // namespace halvenne
