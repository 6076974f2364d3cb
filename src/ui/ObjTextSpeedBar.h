// The text-speed slider: five labelled stops from 遅い to 速い, dragged by its knob or stepped
// by keys and pad.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"
#include "ui/SliderFace.h"

namespace halvenne {

class ObjTextSpeedBar : public AbsObjButton {
  public:
    static constexpr int kStops = 5;
    // Pixels between two stops along the knob's travel.
    static constexpr int kStopDistance = 56;
    // A held key steps on its 1st, 6th, 11th ... update.
    static constexpr int kKeyRepeat = 5;

    // The setting value (clamped to 1..5) counts from the fast end: stop = 6 - value. Posts
    // event 25 when decided. Only the knob is a hit area.
    ObjTextSpeedBar(int id, int x, int y, int settingValue, bool vertical, AbsControlWindow* owner,
                    bool enabled = true);

    // A mouse press on the knob starts a drag that holds LockedButtonId; the drag's change is
    // committed and the lock given back on the first update with the left button up. While
    // selected, keys and pad step the stop at once.
    void Update() override;
    void Draw() override;

    // The stop shown now: the stop with the uncommitted drag added.
    int ShownStop() const { return stop + dragAmount; }
    static const char16_t* StopLabel(int stop);

    gamelib::SharedSound moveSound;
    gamelib::SharedPicture linePicture;
    gamelib::SharedPicture pointPicture;
    gamelib::SharedPicture valueBoxPicture;
    gamelib::SharedPicture cursorPicture;
    int stop = 3;
    int labelWidth = 0;
    int labelHeight = 0;
    gamelib::SharedFont font;
    bool dragging = false;
    ScreenRect knob;
    ScreenPoint press;
    int dragAmount = 0;
    SliderAxis axis;

  private:
    // Measures the label and moves the knob to the shown stop.
    void Refresh();
    void Commit();
    int KnobPosition(int s) const { return (s - 1) * kStopDistance; }
};

}  // namespace halvenne
