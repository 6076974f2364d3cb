// The assignment rows' texts and drawing.
#include "ui/AssignmentRow.h"

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 15;
// The change button's left edge stands this far in from the row's right edge: a row at x 100, 400
// wide puts it at 394.
constexpr int kButtonInset = 106;

}  // namespace

AssignmentRow::AssignmentRow(int x, int y, int width, int textOffset, int buttonId, int event,
                             AbsControlWindow* owner)
    : x(x),
      y(y),
      right(x + width),
      bottom(y + kHeight),
      textX(x + textOffset),
      event(event),
      font(GetFontHandle(kFont)),
      button(buttonId, x + width - kButtonInset, y + 2, u"変更", event, owner) {}

// Measures each text's height for Draw to centre it in the row; the measured width is not kept.
void AssignmentRow::SetTexts(const std::u16string& newLabel, const std::u16string& newText) {
    int w = 0;
    label = newLabel;
    labelHeight = 0;
    gamelib::GetStringSize(label, font, &w, &labelHeight);
    text = newText;
    textHeight = 0;
    gamelib::GetStringSize(text, font, &w, &textHeight);
}

// Draws the divider on the row's last pixel line, then the label and the text each centred by
// height, (kHeight - height) / 2 below y.
void AssignmentRow::Draw() {
    gamelib::DrawLine(x, bottom - 1, right, bottom - 1, kConfigWhite, 1);
    gamelib::DrawString(x + 10, y + (kHeight - labelHeight) / 2, label, kConfigBlack, font);
    gamelib::DrawString(textX, y + (kHeight - textHeight) / 2, text, kConfigBlack, font);
    button.Draw();
}

}  // namespace halvenne
