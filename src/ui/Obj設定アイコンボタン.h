// The square 27x27 icon buttons of the title screen, the licence viewer and the system menu.
#pragma once

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class Obj設定アイコンボタン : public AbsObjButton {
  public:
    static constexpr int kSize = 27;

    // kind is also the event code: 5 system menu, 6 licence, 7 questionnaire, 15 close (which
    // decides with the cancel sound). Another kind shows only the white backing.
    Obj設定アイコンボタン(int id, int x, int y, int kind, AbsControlWindow* owner,
                          bool enabled = true);

    // No animation and no lock: the owner sees the event in the update of the press.
    void Update() override;
    void Draw() override;

    int kind;
    gamelib::SharedPicture
        picture;  // "data/img/configbutton.png": a column per kind, idle row above selected
    gamelib::SharedSound hoverSound;
    gamelib::SharedSound decideSound;
};

}  // namespace halvenne
