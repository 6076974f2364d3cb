// Drawing shared by the buttons cut from the system-button picture: their face and press animation.
#pragma once

#include <cstdint>

namespace halvenne {

// The face for a button state: selected and pushed take the lower row of the two-row picture,
// disabled the greyed picture, idle the upper row; (left, top) is the top-left, w x h a row.
// Returns the colour the label is written in on that face.
uint32_t DrawButtonFace(int left, int top, int w, int h, int state, int twoRowPicture,
                        int greyedPicture);

// The pressed label: first it shrinks by v (v growing), then it springs out past the button
// (v negative, growing back to 0), stretched from the button's own rectangle.
void DrawPressAnimation(int left, int top, int right, int bottom, float v, bool springing,
                        int labelScreen);

}  // namespace halvenne
