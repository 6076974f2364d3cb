// The mouse buttons as the game reads them each update: held counters, this update's press
// positions and the wheel.
#pragma once

#include <vector>

#include "frame/MouseCursorState.h"

namespace halvenne {

class MouseState {
  public:
    // Once per update: takes the wheel, the press positions of the library's press log and
    // the held counters of the left, right and middle buttons. When a button went down, the
    // cursor's current position (g_mouseCursor) is where the pointer is now.
    void Update();
    // A copy of this update's press positions (work screen) of button 1 (left), 2 (right)
    // or 4 (middle); empty for any other mask.
    std::vector<ScreenPoint> GetClicks(int buttonMask) const;
    // Consecutive updates the button has been down (1 on the update it went down); 0 while up
    // and for masks other than 1, 2, 4.
    int Held(int buttonMask) const;
    // The bits (1 left, 2 right, 4 middle) of the buttons that went down in this update (counter
    // 1), also those that already came up again.
    int PressedButtons() const;

    int held[3] = {};  // left, right, middle
    std::vector<ScreenPoint> presses[3];
    int wheel = 0;  // notches since the previous update
};

}  // namespace halvenne
