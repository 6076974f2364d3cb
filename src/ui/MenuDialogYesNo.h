// The question dialog: three lines with はい and いいえ (or other labels for the same answers).
#pragma once

#include <string>

#include "frame/AbsMenu.h"
#include "ui/DialogLines.h"
#include "ui/Objシステムボタン.h"

namespace halvenne {

class MenuDialogYesNo : public AbsMenu {
  public:
    static constexpr SystemButtonPlace kYesButton{204, 303};
    static constexpr SystemButtonPlace kNoButton{424, 303};

    explicit MenuDialogYesNo(bool drawCursor);
    MenuDialogYesNo(const std::u16string& line1, const std::u16string& line2,
                    const std::u16string& line3, bool drawCursor);
    MenuDialogYesNo(const std::u16string& line1, const std::u16string& line2,
                    const std::u16string& line3, const std::u16string& yesLabel,
                    const std::u16string& noLabel, bool drawCursor);

    void SetText(const std::u16string& line1, const std::u16string& line2,
                 const std::u16string& line3);
    // Takes 17 or 18 from the queue as the result; otherwise the cancel input presses the
    // no button.
    void Update() override;
    void Draw() override;
    // 17 or 18 once the pressed button's animation has ended; stays until Initialize.
    int GetResult() override;
    // Re-arms both buttons; the cursor goes on the yes button when the last decide came from
    // keys or pad, else it is not placed. The stored result is left as it is.
    void Initialize() override;
    void RestoreGraphics();

    DialogLines lines;
    Objシステムボタン yesButton;
    Objシステムボタン noButton;
    int result = 0;
};

}  // namespace halvenne
