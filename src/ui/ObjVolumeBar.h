// The volume slider: a value over an integer range, shown in a box over its knob, dragged by the
// knob or moved one unit an update by keys and pad.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"
#include "ui/SliderFace.h"

namespace halvenne {

class ObjVolumeBar : public AbsObjButton {
  public:
    // What the last update did with the mouse.
    enum DragReport { kDragEnded = -1, kDragNone = 0, kDragBegan = 1 };

    // The value is clamped into min..max. Posts event 25 when decided. Only the knob is a hit
    // area. A bar whose min equals its max draws nothing and ignores all input.
    ObjVolumeBar(int id, int x, int y, int min, int max, int value, bool vertical,
                 AbsControlWindow* owner, bool enabled = true);

    // A mouse press on the knob starts a drag that holds LockedButtonId until the first update
    // with the left button up, which commits it; a key or pad decide sets keyDecided. While
    // selected, a held key or pad direction moves the value one unit every update.
    void Update() override;
    void Draw() override;

    // The value shown now: the value with the uncommitted drag added.
    int ShownValue() const { return value + dragAmount; }
    // Replaces the hint shown while the keyboard cursor is on the bar.
    void SetHint(const std::u16string& text);

    gamelib::SharedSound moveSound;
    gamelib::SharedPicture linePicture;
    gamelib::SharedPicture valueBoxPicture;
    gamelib::SharedPicture cursorPicture;
    int min = 0, max = 0, value = 0;
    std::u16string valueText;
    int valueWidth = 0;
    int valueHeight = 0;
    gamelib::SharedFont font;
    bool dragging = false;
    ScreenPoint press;
    int dragAmount = 0;
    std::u16string mouseText;
    int mouseTextWidth = 0;
    std::u16string hintText;
    int hintWidth = 0;
    gamelib::SharedFont hintFont;
    int dragReport = kDragNone;
    bool keyDecided = false;
    ScreenRect knob;
    SliderAxis axis;

  private:
    void Refresh();
    void Commit();
    int KnobPosition(int v) const;
    int Clamped(int amount) const;
};

}  // namespace halvenne
