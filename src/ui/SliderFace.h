// What the two sliders share: their geometry along the axis, their line, knob, value box and
// outlines, and how keys, pad and a drag move them.
#pragma once

#include <string>

#include "frame/MouseCursorState.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// A slider is 86 pixels across and 280 along its axis; its knob travels 224 pixels. A
// position p (0..224) counts from the low end: the bottom of a vertical slider, the left end
// of a horizontal one.
struct SliderAxis {
    static constexpr int kAcross = 86;
    static constexpr int kAlong = 280;
    static constexpr int kTravel = 224;
    static constexpr int kKnobSize = 30;

    bool vertical = true;
    int x = 0, y = 0;

    // The slider's own rectangle.
    ScreenRect Bounds() const;
    // The knob's rectangle at position p.
    ScreenRect Knob(int p) const;
    // How far the mouse moved towards the high end since the press point.
    int DragDistance(ScreenPoint press) const;
    // The pressed point of this update's last left press, when there is one.
    static bool LastPress(ScreenPoint* out);
    // The left button's held count (0 while up or without mouse state).
    static int LeftHeld();

    // The line from end to end, with a point at each position in points (none when null).
    void DrawLine(gamelib::PictureRef linePicture, gamelib::PictureRef pointPicture,
                  const int* points, int count) const;
    // The knob at position p: its lit cell while active.
    void DrawKnob(int p, gamelib::PictureRef cursorPicture, bool active) const;
    // The value box over the knob at position p, with the label centred in black.
    void DrawValueBox(int p, gamelib::PictureRef boxPicture, const std::u16string& label,
                      int labelWidth, int labelHeight, gamelib::FontRef font) const;
    // The two pink outlines of a slider in use.
    void DrawOutlines() const;

    // The keyboard and pad steps of one update: -1, 0 or +1 each. fires(count) says whether a
    // key or pad count steps now; the keys towards the low end are asked first, then those
    // towards the high end, and the pad's high direction before its low one.
    template <typename Fires>
    void InputSteps(Fires fires, int* keySteps, int* padSteps) const;

  private:
    int KeyCount(bool towardsHigh, int which) const;
    int PadCount(bool towardsHigh) const;
};

template <typename Fires>
void SliderAxis::InputSteps(Fires fires, int* keySteps, int* padSteps) const {
    *keySteps = 0;
    *padSteps = 0;
    for (int which = 0; which < 3 && *keySteps == 0; ++which)
        if (fires(KeyCount(false, which))) *keySteps = -1;
    for (int which = 0; which < 3 && *keySteps == 0; ++which)
        if (fires(KeyCount(true, which))) *keySteps = 1;
    if (fires(PadCount(true)))
        *padSteps = 1;
    else if (fires(PadCount(false)))
        *padSteps = -1;
}

}  // namespace halvenne
