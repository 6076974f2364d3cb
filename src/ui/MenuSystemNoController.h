// The system menu's controller panel while no pad is connected: a message and "更新", which
// looks for pads again.
#pragma once

#include <string>

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ObjMiniButton.h"

namespace halvenne {

class MenuSystemNoController : public AbsMenu {
  public:
    // "更新" takes firstId and posts event 28 to owner.
    MenuSystemNoController(AbsControlWindow* owner, int firstId);

    void Update() override;
    void Draw() override;

    // The panel's box, opaque: the menu's dimming leaves it out.
    static constexpr ScreenRect kBox = {100, 100, 569, 522};

    gamelib::SharedScreen frame;
    std::u16string message = u"使用可能なコントローラーが接続されていません。";
    int messageWidth = 0, messageHeight = 0;
    gamelib::SharedFont font;
    ObjMiniButton refreshButton;
};

}  // namespace halvenne
