// The couple's two-shot end still, painted from the end-still picture sheets: the ending films
// show it and the photo for the helper program is made from it.
#pragma once

#include "gamelib/UniqueHandle.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// The still fills the work screen.
constexpr int kEndStillWidth = gamelib::kWorkScreenWidth;
constexpr int kEndStillHeight = gamelib::kWorkScreenHeight;

// A new 800x600 off-screen with alpha holding the girlfriend of these part indices (the
// couple's order: hair, body, nose, mouth, front hair, eye) beside the hero; empty when it
// cannot be made.
//
// Every index is clamped where its sheet is drawn, so no value (an edited slot file keeps
// whatever it holds) reaches outside a sheet: a negative index counts as 0 and one above a
// sheet's last cell uses that cell, except that the back of the front hair is left out for
// front hair 5 and above, and the front of the hair has its own cells for hair 4, 5 and 6 only.
// The sheets are painted in the caller's blend mode and brightness over a cleared screen,
// read for this call and released again; a sheet that cannot be read leaves its layer out.
// The draw target is the caller's again afterwards.
gamelib::ScreenHandle ComposeEndStill(int hair, int body, int nose, int mouth, int frontHair,
                                      int eye);

// Paints the end still of these parts over the park picture into an 800x600 screen: the park
// at (-200, -305), the still at (0, 0), both with their transparency in the blend mode in
// force. The screen is not cleared first; the draw target is the caller's again afterwards.
// false when the screen cannot be drawn into or the still cannot be made.
bool PaintEndStillOverPark(gamelib::ScreenRef screen, gamelib::PictureRef parkPicture, int hair,
                           int body, int nose, int mouth, int frontHair, int eye);

}  // namespace halvenne
