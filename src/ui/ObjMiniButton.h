// The small labelled button of the system menu's panels ("変更", "適用", "更新").
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ObjMiniButton : public AbsObjButton {
  public:
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 22;

    // (x, y)-(x + 96, y + 22); disabled (state 3) when not enabled.
    ObjMiniButton(int id, int x, int y, const std::u16string& label, int event,
                  AbsControlWindow* owner, bool enabled = true);

    // The base update; hovering and deciding both play "data/se/move.wav".
    void Update() override;
    // Rose while idle, pink while selected or pushed, no box while disabled; the label in
    // white, centred.
    void Draw() override;

    gamelib::SharedSound decideSound;
    gamelib::SharedSound hoverSound;
    std::u16string label;
    gamelib::SharedFont font;
    int labelWidth = 0, labelHeight = 0;
};

}  // namespace halvenne
