// The five-stop slider.
#include "ui/ObjTextSpeedBar.h"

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

constexpr FontId kLabelFont = 14;

}  // namespace

const char16_t* ObjTextSpeedBar::StopLabel(int stop) {
    static const char16_t* const kLabels[kStops] = {u"遅い", u"やや遅い", u"普通", u"やや速い",
                                                    u"速い"};
    // The stop is clamped first, so 0 reads 遅い and 9 reads 速い; the array is never indexed out of
    // range.
    return kLabels[std::clamp(stop, 1, kStops) - 1];
}

ObjTextSpeedBar::ObjTextSpeedBar(int id, int x, int y, int settingValue, bool vertical,
                                 AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + (vertical ? SliderAxis::kAcross : SliderAxis::kAlong),
                   y + (vertical ? SliderAxis::kAlong : SliderAxis::kAcross), kEventSlider, owner,
                   enabled) {
    axis.vertical = vertical;
    axis.x = x;
    axis.y = y;
    moveSound = GetCachedSound("data/se/move.wav");
    linePicture = GetCachedImage(vertical ? "data/img/configbarline_ver.png"
                                          : "data/img/configbarline_hor.png");
    pointPicture = GetCachedImage("data/img/configbarpoint.png");
    valueBoxPicture = GetCachedImage("data/img/configbarvaluebox.png");
    cursorPicture = GetCachedImage("data/img/configbarcursor.png");
    font = GetFontHandle(kLabelFont);
    // For example, setting 1 gives stop 5 (速い) and setting 5 gives stop 1 (遅い).
    stop = kStops + 1 - std::clamp(settingValue, 1, kStops);
    // The knob rectangle is computed before the controller is given its address, so the hit area
    // starts at the current stop.
    Refresh();
    controller.SetOverrideRect(&knob);
}

void ObjTextSpeedBar::Refresh() {
    gamelib::GetStringSize(StopLabel(ShownStop()), font, &labelWidth, &labelHeight);
    knob = axis.Knob(KnobPosition(ShownStop()));
}

void ObjTextSpeedBar::Commit() {
    // dragAmount was always clamped against this same stop, so the sum stays within 1..5.
    stop += dragAmount;
    dragAmount = 0;
    Refresh();
}

void ObjTextSpeedBar::Update() {
    // The drag ends when LeftHeld() reports 1 or less. That update skips the base update and
    // leaves the button selected.
    if (LockedButtonId == id && SliderAxis::LeftHeld() <= 1) {
        Commit();
        dragging = false;
        LockedButtonId = -1;
        state = kButtonSelected;
        return;
    }
    // The state from before the base update lets the code see the moment of entering pushed, and
    // the move from idle to selected.
    const int previous = state;
    AbsObjButton::Update();
    // A drag starts only on entering pushed by mouse while no button holds the lock. A key or pad
    // decide does not drag.
    if (state == kButtonPushed && previous != kButtonPushed && LockedButtonId == -1 &&
        decideSource == kDecideMouse) {
        dragging = true;
        SliderAxis::LastPress(&press);
        LockedButtonId = id;
    } else if (previous == kButtonIdle && state == kButtonSelected) {
        PlayEffect(moveSound);
    }
    const auto clampDrag = [this](int amount) {
        // Keeps stop + amount within 1..5. For example, at stop 2 the amount may go from -1 to 3.
        return std::clamp(amount, 1 - stop, kStops - stop);
    };
    if (dragging && LockedButtonId == id) {
        // Each quarter of kTravel dragged moves one stop. The cast truncates toward zero, so a
        // partial step counts for nothing in either direction.
        const float moved =
            static_cast<float>(axis.DragDistance(press)) * (kStops - 1) / SliderAxis::kTravel;
        dragAmount = clampDrag(static_cast<int>(moved));
        Refresh();
    }
    // While selected, Commit runs on every update, which folds in any key or pad steps at once.
    if (state == kButtonSelected) {
        int keySteps = 0, padSteps = 0;
        axis.InputSteps([](int count) { return count >= 0 && count % kKeyRepeat == 1; }, &keySteps,
                        &padSteps);
        // Key steps and pad steps are each clamped, so together they cannot push the stop out of
        // range.
        if (keySteps != 0) dragAmount = clampDrag(dragAmount + keySteps);
        if (padSteps != 0) dragAmount = clampDrag(dragAmount + padSteps);
        Commit();
    }
}

void ObjTextSpeedBar::Draw() {
    const bool active = LockedButtonId == id || state == kButtonSelected || state == kButtonPushed;
    // An inactive bar shows the committed stop; an active one shows the stop with the drag
    // applied.
    const int s = active ? ShownStop() : stop;
    if (active) axis.DrawOutlines();
    int points[kStops];
    // The five stop marks sit at 0, 56, 112, 168 and 224 along the axis.
    for (int i = 0; i < kStops; ++i) points[i] = KnobPosition(i + 1);
    axis.DrawLine(linePicture, pointPicture, points, kStops);
    axis.DrawKnob(KnobPosition(s), cursorPicture, active);
    axis.DrawValueBox(KnobPosition(s), valueBoxPicture, StopLabel(s), labelWidth, labelHeight,
                      font);
}

}  // namespace halvenne
