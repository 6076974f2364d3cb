// The base of every clickable control: id, rectangle, state, enabled flag and the embedded
// button controller; plus the globals all buttons share.
#pragma once

#include "frame/AbsObj.h"
#include "frame/PartsButtonController.h"

namespace halvenne {

class AbsControlWindow;

// The id of the button whose press animation runs (-1 none); every other button reports
// idle while it is set. A control takes it when its push starts and gives it back at the end.
extern int LockedButtonId;
// The id of the button under the mouse (-1 none); layers reset it at the start of an update.
extern int HoveredButtonId;
// Whether the last decide came from a key or the pad (layers re-arm the keyboard cursor then).
extern bool LastDecideByKeys;
// Set by a button found under the mouse; keeps the mouse cursor from hiding.
extern bool MouseOverButton;

// Button states.
enum ButtonState { kButtonIdle = 0, kButtonSelected = 1, kButtonPushed = 2, kButtonDisabled = 3 };

class AbsObjButton : public AbsObj {
  public:
    // Rectangle (left, top)-(right, bottom) in work-screen pixels, right and bottom exclusive.
    // A button made disabled starts in state 3. The owner must outlive the button.
    AbsObjButton(int id, int left, int top, int right, int bottom, int eventCode,
                 AbsControlWindow* owner, bool enabled = true);
    ~AbsObjButton() override = default;

    // The controller and the owner's cursor point at each other's places; a copy would
    // leave them pointing at the old button.
    AbsObjButton(const AbsObjButton&) = delete;
    AbsObjButton& operator=(const AbsObjButton&) = delete;
    AbsObjButton(AbsObjButton&&) = delete;
    AbsObjButton& operator=(AbsObjButton&&) = delete;

    virtual void Draw() {}
    // Computes the state of this update: 3 when disabled; 0 while another button holds the
    // lock; unchanged while this one holds it; else 2 for a pending press request (posting
    // the event code), or the controller's answer.
    virtual void Update();
    // Enabled: the next Update reports 2 and posts the event code without any input.
    // Disabled: state 3.
    virtual void Press();

    int hoverKind = kHoverNone;
    int decideSource = kDecideNone;
    int pressRequest = 0;
    int id;
    int left, top, right, bottom;
    int state;
    bool enabled;
    PartsButtonController controller;
    AbsControlWindow* owner;
};

}  // namespace halvenne
