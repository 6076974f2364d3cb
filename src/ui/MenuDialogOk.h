// The notice with an ＯＫ button.
#pragma once

#include <string>

#include "frame/AbsMenu.h"
#include "ui/DialogLines.h"
#include "ui/Objシステムボタン.h"

namespace halvenne {

class MenuDialogOk : public AbsMenu {
  public:
    static constexpr SystemButtonPlace kOkButton{314, 303};

    MenuDialogOk();
    MenuDialogOk(const std::u16string& line1, const std::u16string& line2,
                 const std::u16string& line3);

    void SetText(const std::u16string& line1, const std::u16string& line2,
                 const std::u16string& line3);
    // Takes 13 from the queue as the result. There is no cancel input.
    void Update() override;
    void Draw() override;
    // 13 once ＯＫ was pressed and its animation has ended; stays until Initialize.
    int GetResult() override;
    // Re-arms the button; the cursor goes on it when the last decide came from keys or pad.
    // The stored result is left as it is.
    void Initialize() override;
    void RestoreGraphics() { okButton.RestoreGraphics(); }

    DialogLines lines;
    Objシステムボタン okButton;
    int result = 0;
};

}  // namespace halvenne
