// A stand-in for the OK dialog shown when the suspend save cannot be read, until the message
// dialogs are built: its three lines in a plain box, answered by a click or the decide key.
#pragma once

#include <string>
#include <vector>

#include "frame/AbsMenu.h"

namespace halvenne {

class StandInResumeFailDialog : public AbsMenu {
  public:
    explicit StandInResumeFailDialog(std::vector<std::u16string> lines)
        : AbsMenu(false), lines(std::move(lines)) {}
    void Update() override;
    void Draw() override;
    // 13 (OK) once answered.
    int GetResult() override { return result; }

    std::vector<std::u16string> lines;
    int result = 0;
};

}  // namespace halvenne
