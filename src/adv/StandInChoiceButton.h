// A stand-in for one choice button until the real ones are built: a plain box with the caption,
// chosen by a click or the decide key; no heart cost, route test or press animation.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"

namespace halvenne {

class ADVEngine;

class StandInChoiceButton : public AbsObjButton {
  public:
    // Button k stands at (175, 96 + 65k), 450 x 55.
    StandInChoiceButton(int k, AbsControlWindow* owner);

    // At SelectionAdd an empty button takes the record and advances; at SelectionStandby a
    // visible button is hovered, pressed and then picks its choice.
    void Update() override;
    void Draw() override;
    // Back to the empty, hidden button.
    void Clear();

    bool visible = false;
    int heartCost = 0;
    std::u16string caption, conditions, effects, label;
};

}  // namespace halvenne
