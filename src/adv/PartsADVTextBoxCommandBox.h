// The command strip under the date's text box: its picture and its five command buttons.
#pragma once

#include <vector>

#include "gamelib/UniqueHandle.h"
#include "ui/PartsADVTextBoxCommandButton.h"

namespace halvenne {

class AbsControlWindow;

// Button k (0..4) stands at (x + 35 + 100 k, y + 33) and posts its event to the owner window.
// The box greys while auto or skip runs and turns pink in the heroine style.
class PartsADVTextBoxCommandBox {
  public:
    // The shared pictures are made when missing and rendered again by every new box. The
    // modes are the owner's (none: every mode off).
    PartsADVTextBoxCommandBox(int x, int y, AbsControlWindow* owner, const ADVModes* modes);

    // Called once at the start of each update of the owner. The box's Update may run several
    // times in one update (a batch runs many passes); only the passes up to the first that
    // posts take input, so one press posts its event once.
    void BeginUpdate() { postedThisUpdate_ = false; }
    // The five buttons in kind order.
    void Update();
    void Draw() const;
    // The labels follow a change of mode or overlay made outside the buttons' own update.
    void RefreshLabels();
    // Renders the box's and the buttons' shared pictures again (after a graphics reset).
    void RestoreGraphics();

    // The strip of buttons, gaps included, where a left click belongs to the buttons and not
    // to the text.
    bool OnButtonStrip(int px, int py) const {
        return px >= x + 34 && px <= x + 531 && py >= y + 32 && py <= y + 55;
    }

    bool active = true;
    int x, y;
    gamelib::SharedPicture normalPicture;  // 564x56
    gamelib::SharedScreen heroinePicture;  // the same in pink
    gamelib::SharedScreen invalidPicture;  // the pink one greyed
    std::vector<PartsADVTextBoxCommandButton> buttons;
    const ADVModes* modes;

  private:
    bool postedThisUpdate_ = false;
};

}  // namespace halvenne
