// A radio button of the system menu's window-size panel; buttons joined into one group keep
// exactly one of them checked.
#pragma once

#include <string>
#include <vector>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ObjRadioButton : public AbsObjButton {
  public:
    static constexpr int kWidth = 278;
    static constexpr int kHeight = 26;
    static constexpr int kColumn = 0;

    // (x, y)-(x + 278, y + 26), posting event 0. A first button is checked and leads a new
    // group of its own. The leader must outlive its members.
    ObjRadioButton(int id, int x, int y, const std::u16string& label, bool first,
                   AbsControlWindow* owner, bool enabled = true);
    ~ObjRadioButton() override;

    // Joins other's group into this button's: this button becomes the leader of a list
    // holding both (a list other led is dropped).
    void JoinGroup(ObjRadioButton& other);
    // Unchecks every member of the group, then checks this button.
    void Check();

    // A press checks this button and unchecks the rest of the group; hovering and deciding
    // both play "data/se/move.wav".
    void Update() override;
    void Draw() override;

    gamelib::SharedSound decideSound;
    gamelib::SharedSound hoverSound;
    gamelib::SharedPicture picture;
    ObjRadioButton* leader = nullptr;
    std::vector<ObjRadioButton*> members;  // the leader's only
    std::u16string label;
    int labelHeight = 0;
    gamelib::SharedFont font;
    bool checked = false;

  private:
    void AddMember(ObjRadioButton* button);
};

}  // namespace halvenne
