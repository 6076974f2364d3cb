// The notice dialog.
#include "ui/MenuDialog.h"

#include "frame/AbsObjButton.h"
#include "frame/MouseCursorState.h"

namespace halvenne {

// Starts with three empty lines, which an owner fills later through SetText.
MenuDialog::MenuDialog() : MenuDialog(u"", u"", u"") {}

MenuDialog::MenuDialog(const std::u16string& line1, const std::u16string& line2,
                       const std::u16string& line3) {
    lines.Set(line1, line2, line3);
}

void MenuDialog::SetText(const std::u16string& line1, const std::u16string& line2,
                         const std::u16string& line3) {
    lines.Set(line1, line2, line3);
}

// There is no button and no event is taken, so this dialog never yields a result; its owner closes
// it.
void MenuDialog::Update() {
    HoveredButtonId = -1;
    cursor.Update();
    UpdateMouseIdle();
}

void MenuDialog::Draw() {
    DialogLines::DrawDimAndBand(165, 400);
    lines.DrawBox();
    // The lines sit at 249, lower than in the button dialogs (217), because there is no button
    // row.
    lines.DrawCentred(249);
}

}  // namespace halvenne
