// A tab of the system menu's column: a rose bar with its label, open to the left while its
// panel is shown.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ObjMenuTabButton : public AbsObjButton {
  public:
    // Rectangle (x1, y1)-(x2, y2). currentTab points at the owner's open tab; the tab whose
    // event equals it is drawn open. Always enabled; posts its event when decided.
    ObjMenuTabButton(int id, int x1, int y1, int x2, int y2, const std::u16string& label, int event,
                     const int* currentTab, AbsControlWindow* owner);

    // The base update with the hover sound and the decide sound.
    void Update() override;
    void Draw() override;

    gamelib::SharedSound decideSound;
    gamelib::SharedSound hoverSound;
    std::u16string label;
    gamelib::SharedFont font;  // the closed look
    int labelWidth = 0, labelHeight = 0;
    gamelib::SharedFont openFont;  // the open look
    int openWidth = 0, openHeight = 0;
    int event;
    const int* currentTab;
};

}  // namespace halvenne
