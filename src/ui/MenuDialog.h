// The notice dialog: three lines over the dimmed screen, no button and no result.
#pragma once

#include <string>

#include "frame/AbsMenu.h"
#include "ui/DialogLines.h"

namespace halvenne {

// Its owner shows and hides it; GetResult stays 0 and Initialize does nothing.
class MenuDialog : public AbsMenu {
  public:
    MenuDialog();
    MenuDialog(const std::u16string& line1, const std::u16string& line2,
               const std::u16string& line3);

    void SetText(const std::u16string& line1, const std::u16string& line2,
                 const std::u16string& line3);
    void Update() override;
    void Draw() override;

    DialogLines lines;
};

}  // namespace halvenne
