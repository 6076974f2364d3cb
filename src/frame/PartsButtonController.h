// Decides once per update whether a button is selected, by the mouse or by its layer's
// keyboard cursor, and whether it was decided; a decide posts the button's event code.
#pragma once

#include "frame/AbsPartsController.h"
#include "frame/CursorGrid.h"
#include "frame/MouseCursorState.h"

namespace halvenne {

class AbsControlWindow;

// How a button is selected.
enum HoverKind { kHoverNone = 0, kHoverMouse = 1, kHoverCursor = 2 };
// What decided it.
enum DecideSource { kDecideNone = 0, kDecideMouse = 1, kDecideKeyboard = 2, kDecidePad = 4 };

class PartsButtonController : public AbsPartsController {
  public:
    // The rectangle is in work-screen pixels (right and bottom exclusive). The owner must
    // outlive the controller; its current grid is copied now.
    PartsButtonController(int buttonId, ScreenRect rect, int eventCode, AbsControlWindow* owner);

    // 0 not selected, 1 selected, 2 decided in this update (the event code was posted at the
    // front of the owner's queue). The out-parameters, when given, receive the hover kind and
    // the decide source.
    int Update(int* hoverOut, int* sourceOut) override;

    // Hit tests use this rectangle instead of the own one while it is set (sliders point it
    // at their knob). The rectangle must outlive its use.
    void SetOverrideRect(const ScreenRect* rect) { overrideRect_ = rect; }
    void SetRect(ScreenRect rect) { rect_ = rect; }
    const ScreenRect& Rect() const { return rect_; }
    int EventCode() const { return eventCode_; }
    void SetEventCode(int code) { eventCode_ = code; }
    int HomeColumn() const { return homeColumn_; }
    int HomeRow() const { return homeRow_; }
    int Hover() const { return hover_; }
    int Source() const { return source_; }

    // Pushes the event code at the front of the owner's queue.
    void Post();

  private:
    bool HitTest();
    bool CheckDecide();
    // Copies the owner's grid when it changed (or the home cell is still unknown) and finds
    // the first cell holding the own id.
    void FindHomeCell();

    int id_;
    AbsControlWindow* owner_;
    CursorGrid gridCopy_;
    int eventCode_;
    const ScreenRect* overrideRect_ = nullptr;
    ScreenRect rect_;
    int homeColumn_ = -1;
    int homeRow_ = -1;
    int hover_ = kHoverNone;
    int source_ = kDecideNone;
};

}  // namespace halvenne
