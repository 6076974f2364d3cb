// What the pressable buttons share: their faces, their press animations and the steps of those
// animations.
#pragma once

#include <cstdint>

#include "frame/MouseCursorState.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class AbsObjButton;

// The face for a button state: selected and pushed take the lower row of the two-row picture,
// disabled the greyed picture, idle the upper row; (left, top) is the top-left, w x h a row.
// Returns the colour the label is written in on that face.
uint32_t DrawButtonFace(int left, int top, int w, int h, int state,
                        gamelib::PictureRef twoRowPicture, gamelib::PictureRef greyedPicture);

// The pressed label: first it shrinks by v (v growing), then it springs out past the button
// (v negative, growing back to 0), stretched from the button's own rectangle.
void DrawPressAnimation(int left, int top, int right, int bottom, float v, bool springing,
                        gamelib::PictureRef labelScreen);

// The face of a button whose glow spreads when pressed, with the same rows as DrawButtonFace;
// its label colours differ between selected and pushed. Returns the label's colour.
uint32_t DrawGlowButtonFace(int left, int top, int w, int h, int state,
                            gamelib::PictureRef twoRowPicture, gamelib::PictureRef greyedPicture);

// Renders a glow button's shared pictures again: its selected row (the lower of the two w x h
// rows) blurred into the glow picture 20 pixels in from the corner, and its idle row dimmed
// into the greyed picture. False when the greyed picture could not be drawn into.
bool RenderGlowPictures(gamelib::PictureRef twoRowPicture, int w, int h,
                        gamelib::ScreenRef glowPicture, gamelib::ScreenRef greyedPicture);

// The glow of a pressed button: the top-left glowW x glowH of the glow picture, 20 pixels
// around the button and wider with the size angle, fading with the alpha angle (angles in
// degrees, 0..90). The blend in force is restored afterwards. Drawn into a screen whose
// top-left stands at `origin` of the work screen (whole pixels, at or above and left of
// GlowPressReach), every sample lands where it lands on the work screen, shifted by the origin.
void DrawGlowPress(int left, int top, int right, int bottom, int sizeAngle, int alphaAngle,
                   int glowW, int glowH, gamelib::PictureRef glowPicture,
                   ScreenPoint origin = ScreenPoint());
// The most a glow press of a button at (left, top)-(right, bottom) can cover, beyond the work
// screen too.
ScreenRect GlowPressReach(int left, int top, int right, int bottom);

// The base update of a button with a press animation. Plays the hover sound when the button
// turns from idle to selected; on the update a push starts it plays the decide sound (none for
// none) and takes the lock when it is free. Returns whether a push started.
bool UpdateAndStartPress(AbsObjButton& button, gamelib::SoundRef hoverSound,
                         gamelib::SoundRef decideSound);

// The base update of the small controls without a press animation: the hover sound when the
// button turns from idle to selected, the decide sound when a push starts. Disabled buttons
// play nothing. Returns whether a push started in this update.
bool UpdateWithSounds(AbsObjButton& button, gamelib::SoundRef hoverSound,
                      gamelib::SoundRef decideSound);

// One update of the squash press, run before the base update. While it runs the value grows
// by 6.4 (phase 0, squeezing); past 15 it turns negative and grows by 12.8 (phase 1,
// returning); past 15 again the press ends: value and phase back at 0, animating cleared,
// finished set, the lock given back. Returns whether the press ran (skip the base update).
bool StepSquashPress(AbsObjButton& button, bool& animating, float& value, int& phase,
                     bool& finished);

// One update of the glow press, run before the base update. A glow whose alpha angle fell
// below 0 ends first: animating cleared, alpha back at 90, the size angle at 30 so the next
// glow starts wider, finished set, the lock given back. A running glow then spreads by 10
// and fades by 14 degrees. Returns whether it still runs (skip the base update).
bool StepGlowPress(AbsObjButton& button, bool& animating, int& sizeAngle, int& alphaAngle,
                   bool& finished);

// The button's part of a re-arm: idle unless disabled, the lock given back when it holds it.
void RearmButton(AbsObjButton& button);

}  // namespace halvenne
