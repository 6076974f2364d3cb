// The range slider.
#include "ui/ObjVolumeBar.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 14;
// The colour of the hint line drawn above the active slider.
constexpr uint32_t kHintColour = gamelib::MakeColor(212, 91, 152);
// The hint stands this far above the slider.
constexpr int kHintRise = 20;

}  // namespace

// max is raised to min when it is lower, and value is clamped into the result. For example, range
// 0..100 with value 130 gives 100. Range 10..5 collapses to 10..10, and the bar then ignores input
// and draws nothing.
ObjVolumeBar::ObjVolumeBar(int id, int x, int y, int min, int max, int value, bool vertical,
                           AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + (vertical ? SliderAxis::kAcross : SliderAxis::kAlong),
                   y + (vertical ? SliderAxis::kAlong : SliderAxis::kAcross), kEventSlider, owner,
                   enabled),
      min(min),
      max(std::max(min, max)),
      value(std::clamp(value, min, std::max(min, max))) {
    axis.vertical = vertical;
    axis.x = x;
    axis.y = y;
    moveSound = GetCachedSound("data/se/move.wav");
    linePicture = GetCachedImage(vertical ? "data/img/configbarline_ver.png"
                                          : "data/img/configbarline_hor.png");
    valueBoxPicture = GetCachedImage("data/img/configbarvaluebox.png");
    cursorPicture = GetCachedImage("data/img/configbarcursor.png");
    font = GetFontHandle(kFont);
    hintFont = GetFontHandle(kFont);
    // The default hint; SetHint also measures its width.
    SetHint(u"▶[Enter]or[Space]");
    Refresh();
    controller.SetOverrideRect(&knob);
}

void ObjVolumeBar::SetHint(const std::u16string& text) {
    hintText = text;
    // The width is measured in hintFont because Draw centres the hint with that same font.
    hintWidth = gamelib::GetStringWidth(hintText, hintFont);
}

int ObjVolumeBar::KnobPosition(int v) const {
    // Single precision, truncated toward zero: max at the high end, min 224 pixels lower.
    const float perUnit = -static_cast<float>(SliderAxis::kTravel) / std::max(max - min, 1);
    // For example, on range 0..100 at v 25: below = trunc(0.75 * 224) = 168, so the knob stands at
    // 56.
    const int below = -static_cast<int>(perUnit * static_cast<float>(max - v));
    return SliderAxis::kTravel - below;
}

int ObjVolumeBar::Clamped(int amount) const {
    // Keeps value + amount within min..max.
    return std::clamp(amount, min - value, max - value);
}

void ObjVolumeBar::Refresh() {
    valueText = std::u16string();
    // std::to_string yields only ASCII digits and '-', so widening each char gives the same text
    // in UTF-16.
    for (char c : std::to_string(ShownValue())) valueText += static_cast<char16_t>(c);
    gamelib::GetStringSize(valueText, font, &valueWidth, &valueHeight);
    knob = axis.Knob(KnobPosition(ShownValue()));
}

void ObjVolumeBar::Commit() {
    value += dragAmount;
    dragAmount = 0;
    Refresh();
}

void ObjVolumeBar::Update() {
    // Both reports are cleared at the start of every update, so each one lasts a single update.
    dragReport = kDragNone;
    keyDecided = false;
    // A collapsed range takes no input and gives back any lock it holds, so no other button stays
    // blocked.
    if (max == min) {
        if (LockedButtonId == id) LockedButtonId = -1;
        dragging = false;
        return;
    }
    // The drag ends when LeftHeld() reports 1 or less. The drag is committed, the button is left
    // selected, and kDragEnded is reported for that update.
    if (LockedButtonId == id && SliderAxis::LeftHeld() <= 1) {
        Commit();
        dragging = false;
        LockedButtonId = -1;
        state = kButtonSelected;
        dragReport = kDragEnded;
        return;
    }
    const int previous = state;
    AbsObjButton::Update();
    if (state == kButtonPushed && previous != kButtonPushed && LockedButtonId == -1) {
        if (decideSource == kDecideMouse) {
            dragging = true;
            SliderAxis::LastPress(&press);
            LockedButtonId = id;
            dragReport = kDragBegan;
        } else {
            // A decide by key or pad is only flagged in keyDecided; it starts no drag.
            keyDecided = true;
            dragging = false;
        }
    } else if (previous == kButtonIdle && state == kButtonSelected) {
        PlayEffect(moveSound);
    }
    if (dragging && LockedButtonId == id) {
        const float moved =
            static_cast<float>(axis.DragDistance(press)) * (max - min) / SliderAxis::kTravel;
        dragAmount = Clamped(static_cast<int>(moved));
        Refresh();
    }
    if (state == kButtonSelected) {
        int keySteps = 0, padSteps = 0;
        // Unlike the text-speed bar, a held key here steps on every update it is down, with no
        // repeat delay.
        axis.InputSteps([](int count) { return count > 0; }, &keySteps, &padSteps);
        if (keySteps != 0) dragAmount = Clamped(dragAmount + keySteps);
        if (padSteps != 0) dragAmount = Clamped(dragAmount + padSteps);
        Commit();
    }
}

void ObjVolumeBar::Draw() {
    if (max == min) return;
    const bool active = LockedButtonId == id || state == kButtonSelected || state == kButtonPushed;
    const int v = active ? ShownValue() : value;
    if (active) {
        axis.DrawOutlines();
        // Hovered by the cursor, the bar shows the hint set through SetHint; otherwise it shows
        // mouseText and its width.
        const bool byCursor = hoverKind == kHoverCursor;
        const std::u16string& text = byCursor ? hintText : mouseText;
        const int width = byCursor ? hintWidth : mouseTextWidth;
        const ScreenRect r = axis.Bounds();
        // The text is centred over the slider's bounds and lifted kHintRise pixels above its top.
        gamelib::DrawString(r.left + (r.right - r.left - width) / 2, r.top - kHintRise, text,
                            kHintColour, hintFont);
    }
    // The range slider draws its line with no stop marks.
    axis.DrawLine(linePicture, {}, nullptr, 0);
    axis.DrawKnob(KnobPosition(v), cursorPicture, active);
    // valueText was measured by the last Refresh, which always uses the shown value.
    axis.DrawValueBox(KnobPosition(v), valueBoxPicture, valueText, valueWidth, valueHeight, font);
}

}  // namespace halvenne
