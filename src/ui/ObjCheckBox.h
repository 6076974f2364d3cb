// The check box of the system menu's window-size panel, and the look it shares with the radio
// buttons: a row with a white bottom line, a box cell at its right end and a label.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

// Draws one row of a check box or radio button: the white line one pixel above the bottom,
// the 21x21 cell of "data/img/configcheckbox.png" (column 0 radio, 21 check box; row by the
// checked state, lit while selected or pushed) 31 pixels in from the right, the label in black
// 10 pixels in from the left, and the two pink outlines while selected or pushed.
void DrawConfigCheckRow(const AbsObjButton& row, int column, bool checked,
                        gamelib::PictureRef picture, const std::u16string& label, int labelHeight,
                        gamelib::FontRef font);

class ObjCheckBox : public AbsObjButton {
  public:
    static constexpr int kColumn = 21;

    ObjCheckBox(int id, int x1, int y1, int x2, int y2, int event, AbsControlWindow* owner,
                bool enabled, const std::u16string& label, bool checked);

    // A press toggles the mark; hovering and deciding both play "data/se/move.wav".
    void Update() override;
    void Draw() override;

    gamelib::SharedSound decideSound;
    gamelib::SharedSound hoverSound;
    gamelib::SharedPicture picture;
    std::u16string label;
    int labelWidth = 0, labelHeight = 0;
    gamelib::SharedFont font;
    bool checked;
};

}  // namespace halvenne
