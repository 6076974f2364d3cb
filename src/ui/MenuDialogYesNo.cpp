// The yes/no dialog.
#include "ui/MenuDialogYesNo.h"

#include "frame/MouseCursorState.h"
#include "ui/CancelInput.h"
#include "ui/MenuEvent.h"

namespace halvenne {

// Delegates with empty lines and the default labels はい and いいえ.
MenuDialogYesNo::MenuDialogYesNo(bool drawCursor) : MenuDialogYesNo(u"", u"", u"", drawCursor) {}

MenuDialogYesNo::MenuDialogYesNo(const std::u16string& line1, const std::u16string& line2,
                                 const std::u16string& line3, bool drawCursor)
    : MenuDialogYesNo(line1, line2, line3, u"はい", u"いいえ", drawCursor) {}

// yes is id 0 posting 17 and no is id 1 posting 18. The grid cells {0, 1} put yes in column 0 and
// no in column 1.
MenuDialogYesNo::MenuDialogYesNo(const std::u16string& line1, const std::u16string& line2,
                                 const std::u16string& line3, const std::u16string& yesLabel,
                                 const std::u16string& noLabel, bool drawCursor)
    : AbsMenu(drawCursor),
      yesButton(0, kYesButton.left, kYesButton.top, yesLabel, kEventYes, this),
      noButton(1, kNoButton.left, kNoButton.top, noLabel, kEventNo, this) {
    lines.Set(line1, line2, line3);
    cursorGrid.columns = 2;
    cursorGrid.rows = 1;
    cursorGrid.cells = {0, 1};
    // At construction the cursor goes on yes, and only when the last decide came from keys or pad.
    if (LastDecideByKeys) cursor.Place(0, 0);
}

void MenuDialogYesNo::SetText(const std::u16string& line1, const std::u16string& line2,
                              const std::u16string& line3) {
    lines.Set(line1, line2, line3);
}

void MenuDialogYesNo::Update() {
    HoveredButtonId = -1;
    cursor.Update();
    UpdateMouseIdle();
    yesButton.Update();
    noButton.Update();
    int code = 0;
    // The return skips the cancel check in the frame a yes or no code is taken. Any other code is
    // dropped.
    if (TakeEvent(&code) && (code == kEventYes || code == kEventNo)) {
        result = code;
        return;
    }
    // Cancel goes through the no button's own press, so it yields 18 only after that button's
    // animation, the same as a click.
    if (IsCancelInputPressed()) noButton.Press();
}

int MenuDialogYesNo::GetResult() {
    // The result becomes visible once either button's animation has ended.
    return yesButton.finished || noButton.finished ? result : 0;
}

void MenuDialogYesNo::Initialize() {
    yesButton.Rearm();
    noButton.Rearm();
    if (LastDecideByKeys)
        cursor.Place(0, 0);
    else
        cursor.Unplace(0, 0);
}

void MenuDialogYesNo::RestoreGraphics() {
    yesButton.RestoreGraphics();
    noButton.RestoreGraphics();
}

void MenuDialogYesNo::Draw() {
    DialogLines::DrawDimAndBand(165, 400);
    lines.DrawBox();
    lines.DrawCentred(217);
    yesButton.Draw();
    noButton.Draw();
    // The mouse cursor is drawn only when the dialog was built with drawCursor set.
    if (drawsCursor) DrawMouseCursor();
}

}  // namespace halvenne
