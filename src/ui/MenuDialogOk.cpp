// The OK dialog.
#include "ui/MenuDialogOk.h"

#include "frame/MouseCursorState.h"
#include "ui/MenuEvent.h"

namespace halvenne {

MenuDialogOk::MenuDialogOk() : MenuDialogOk(u"", u"", u"") {}

// The OK button is id 0 and posts 13. The one-cell grid holds id 0, so keys and pad can only rest
// on it.
MenuDialogOk::MenuDialogOk(const std::u16string& line1, const std::u16string& line2,
                           const std::u16string& line3)
    : okButton(0, kOkButton.left, kOkButton.top, u"ＯＫ", kEventOk, this) {
    lines.Set(line1, line2, line3);
    cursorGrid.columns = 1;
    cursorGrid.rows = 1;
    cursorGrid.cells = {0};
    // The cursor is shown only when the last decide came from keys or pad; after a mouse decide,
    // nothing is highlighted.
    if (LastDecideByKeys) cursor.Place(0, 0);
}

void MenuDialogOk::SetText(const std::u16string& line1, const std::u16string& line2,
                           const std::u16string& line3) {
    lines.Set(line1, line2, line3);
}

void MenuDialogOk::Update() {
    HoveredButtonId = -1;
    cursor.Update();
    UpdateMouseIdle();
    okButton.Update();
    int code = 0;
    // Only 13 is kept as the result; any other code taken from the queue here is dropped.
    if (TakeEvent(&code) && code == kEventOk) result = kEventOk;
}

int MenuDialogOk::GetResult() {
    // Gating on finished holds 13 back until the press animation has ended.
    return okButton.finished ? result : 0;
}

void MenuDialogOk::Initialize() {
    okButton.Rearm();
    if (LastDecideByKeys)
        cursor.Place(0, 0);
    else
        cursor.Unplace(0, 0);
}

void MenuDialogOk::Draw() {
    DialogLines::DrawDimAndBand(165, 400);
    lines.DrawBox();
    lines.DrawCentred(217);
    okButton.Draw();
}

}  // namespace halvenne
