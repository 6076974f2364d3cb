// The sliders' shared geometry, drawing and input.
#include "ui/SliderFace.h"

#include "frame/Globals.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"

namespace halvenne {

namespace {

// Keys that move a slider, per form: towards the low end, then towards the high end; arrow,
// letter, numeric pad.
constexpr int kVerticalLow[3] = {0xD0, 0x1F, 0x50};     // ↓ S 2
constexpr int kVerticalHigh[3] = {0xC8, 0x11, 0x48};    // ↑ W 8
constexpr int kHorizontalLow[3] = {0xCB, 0x1E, 0x4B};   // ← A 4
constexpr int kHorizontalHigh[3] = {0xCD, 0x20, 0x4D};  // → D 6

// The knob's cell lies this far inside the slider on both axes; the line runs 12 pixels
// beyond the knob centres' travel at each end.
constexpr int kKnobInset = 24;
constexpr int kAcrossInset = 27;
constexpr int kLineInset = 39;

constexpr uint32_t kOutline = gamelib::MakeColor(255, 134, 196);

}  // namespace

ScreenRect SliderAxis::Bounds() const {
    return vertical ? ScreenRect{x, y, x + kAcross, y + kAlong}
                    : ScreenRect{x, y, x + kAlong, y + kAcross};
}

ScreenRect SliderAxis::Knob(int p) const {
    const int along = kKnobInset + (vertical ? kTravel - p : p);
    return vertical ? ScreenRect{x + kAcrossInset, y + along, x + kAcrossInset + kKnobSize,
                                 y + along + kKnobSize}
                    : ScreenRect{x + along, y + kAcrossInset, x + along + kKnobSize,
                                 y + kAcrossInset + kKnobSize};
}

int SliderAxis::DragDistance(ScreenPoint press) const {
    const ScreenPoint now = ToLogicalPoint({g_mouseCursor.x, g_mouseCursor.y});
    return vertical ? press.y - now.y : now.x - press.x;
}

bool SliderAxis::LastPress(ScreenPoint* out) {
    if (!g_mouseState) return false;
    const auto clicks = g_mouseState->GetClicks(gamelib::kMouseLeft);
    if (clicks.empty()) return false;
    *out = clicks.back();
    return true;
}

int SliderAxis::LeftHeld() {
    return g_mouseState ? g_mouseState->Held(gamelib::kMouseLeft) : 0;
}

int SliderAxis::KeyCount(bool towardsHigh, int which) const {
    if (!g_keyHoldTable) return 0;
    const int* keys = vertical ? (towardsHigh ? kVerticalHigh : kVerticalLow)
                               : (towardsHigh ? kHorizontalHigh : kHorizontalLow);
    return g_keyHoldTable->Held(keys[which]);
}

int SliderAxis::PadCount(bool towardsHigh) const {
    if (!g_padState) return 0;
    const uint32_t mask = vertical ? (towardsHigh ? gamelib::kPadUp : gamelib::kPadDown)
                                   : (towardsHigh ? gamelib::kPadRight : gamelib::kPadLeft);
    return g_padState->Held(mask);
}

void SliderAxis::DrawLine(gamelib::PictureRef linePicture, gamelib::PictureRef pointPicture,
                          const int* points, int count) const {
    // The line picture holds a 6x6 cap, a 6x2 middle and another 6x6 cap along its length.
    const int a = kLineInset - 3;
    if (vertical) {
        gamelib::DrawPicturePart(x + kLineInset, y + a, 0, 0, 6, 6, linePicture, true);
        gamelib::DrawPicturePartStretch(x + kLineInset, y + a + 6, x + kLineInset + 6,
                                        y + kAlong - 20, 0, 6, 6, 2, linePicture, true);
        gamelib::DrawPicturePart(x + kLineInset, y + kAlong - 20, 0, 8, 6, 6, linePicture, true);
    } else {
        gamelib::DrawPicturePart(x + a, y + kLineInset, 0, 0, 6, 6, linePicture, true);
        gamelib::DrawPicturePartStretch(x + a + 6, y + kLineInset, x + kAlong - 20,
                                        y + kLineInset + 6, 6, 0, 2, 6, linePicture, true);
        gamelib::DrawPicturePart(x + kAlong - 20, y + kLineInset, 8, 0, 6, 6, linePicture, true);
    }
    for (int i = 0; i < count; ++i) {
        const ScreenRect k = Knob(points[i]);
        // A 12x12 point centred on the knob's centre.
        gamelib::DrawPicture(k.left + 9, k.top + 9, pointPicture, true);
    }
}

void SliderAxis::DrawKnob(int p, gamelib::PictureRef cursorPicture, bool active) const {
    const ScreenRect k = Knob(p);
    gamelib::DrawPicturePart(k.left, k.top, 0, active ? kKnobSize : 0, kKnobSize, kKnobSize,
                             cursorPicture, true);
}

void SliderAxis::DrawValueBox(int p, gamelib::PictureRef boxPicture, const std::u16string& label,
                              int labelWidth, int labelHeight, gamelib::FontRef font) const {
    const ScreenRect k = Knob(p);
    // Over a vertical slider's knob, level with it; over a horizontal one, above it.
    const int cx = k.left + kKnobSize / 2;
    const int top = vertical ? k.top - 22 : y + 2;
    const int b = labelWidth + 20;
    const int left = cx - b / 2;
    const int right = cx + b - b / 2;
    gamelib::DrawPicturePart(left, top, 0, 0, 10, 20, boxPicture, true);
    gamelib::DrawPicturePartStretch(left + 10, top, right - 10, top + 20, 10, 0, 3, 20, boxPicture,
                                    true);
    gamelib::DrawPicturePart(right - 10, top, 13, 0, 10, 20, boxPicture, true);
    gamelib::DrawString(cx - labelWidth / 2, top + (20 - labelHeight) / 2, label,
                        gamelib::MakeColor(0, 0, 0), font);
}

void SliderAxis::DrawOutlines() const {
    const ScreenRect r = Bounds();
    gamelib::DrawBox(r.left, r.top, r.right, r.bottom, kOutline, false);
    gamelib::DrawBox(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, kOutline, false);
}

}  // namespace halvenne
