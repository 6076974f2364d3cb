// The software mouse cursor: where the mouse is, when it hides after a time without input,
// and the conversion of window pixels to the 800x600 work screen.
#pragma once

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// A point or a rectangle in whole pixels; rectangles are half-open (right, bottom exclusive).
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The one process-wide mouse-cursor state. Positions are window pixels of the window mode.
struct MouseCursorState {
    bool initialised = false;        // set by the first screen layer's Initialize
    gamelib::SharedPicture picture;  // "data/img/mousecursor.png"
    int x = 0, y = 0;                // current mouse position ((0, 0) while parked)
    int visibleX = 0, visibleY = 0;  // where the cursor was last shown
    int systemX = 0, systemY = 0;    // where the system pointer is (never moved by the game)
    int idleCounter = 0;             // updates without mouse activity
    float alpha = 0.0f;              // 0..1
};
extern MouseCursorState g_mouseCursor;

// Window pixels to the work screen: x1.25 in the 640x480 mode (0), x0.6666667 in the 1200x900
// mode (3), unchanged otherwise; products truncated.
ScreenPoint ToLogicalPoint(ScreenPoint point, int windowMode);
// The same for the window mode in use (800x600 while the settings are missing).
ScreenPoint ToLogicalPoint(ScreenPoint point);
// The other way: the work screen to window pixels (x0.8 in the 640x480 mode, x1.5 in the
// 1200x900 mode, unchanged otherwise), products truncated; and for the window mode in use.
ScreenPoint ToWindowPoint(ScreenPoint point, int windowMode);
ScreenPoint ToWindowPoint(ScreenPoint point);
// The whole work screen when logical, else the window's client rectangle.
ScreenRect GetScreenArea(bool logical);

// Non-zero while input of the given kinds (gamelib::kInputKeyboard, kInputPad, kInputMouse,
// combined with |) is held, or when it went down in this update and already came up again (a
// quick tap counts in the update that polled it, as its hold counter does).
int InputThisUpdate(int inputKinds);
// InputThisUpdate, and without any, with the mouse among the kinds, the mouse-button bits when
// the mouse lies over the work screen; else 0.
int IsMouseInputInside(int inputKinds);

// The first layer's set-up: takes the mouse position and loads the cursor picture once.
void InitializeMouseCursor();
// Called by every layer at the start of its update: counts idle updates and, after three
// seconds without input, parks the cursor: it fades out and the current position reads (0, 0),
// so nothing stays hovered. The system pointer is never moved; the first movement or press
// unparks the cursor where the pointer really is. Clears MouseOverButton.
void UpdateMouseIdle();
// Draws the cursor at the end of every scene's draw (and of menus that ask for it).
void DrawMouseCursor();

}  // namespace halvenne
