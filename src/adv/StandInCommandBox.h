// A stand-in for the command strip under the text box until the real command box and its buttons
// are built: it posts the five command events and draws only the strip's picture.
#pragma once

namespace halvenne {

class AbsControlWindow;

// Posts to the owner window: 9 auto, 10 skip, 11 backlog, 5 system menu, 12 hide the text box,
// from each button's keyboard key, pad button or a left click on the button's place. It has no
// labels, key hints, greyed states or press animation of its own.
class StandInCommandBox {
  public:
    StandInCommandBox(int x, int y, AbsControlWindow* owner);

    // Called once at the start of each scene update: a press posts its event once per
    // update however many passes the scene runs.
    void BeginUpdate() { postedThisUpdate_ = false; }
    void Update();
    void Draw() const;
    // Nothing to re-label yet; the scene calls it where the real buttons change their labels.
    void RefreshLabels() {}

    // The strip of buttons, where a left click belongs to them and not to the text.
    bool OnButtonStrip(int px, int py) const {
        return px >= x + 34 && px <= x + 531 && py >= y + 32 && py <= y + 55;
    }

    int x, y;
    int picture;

  private:
    AbsControlWindow* owner_;
    bool postedThisUpdate_ = false;
};

}  // namespace halvenne
