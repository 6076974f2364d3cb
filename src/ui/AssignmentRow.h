// What the rows of the key and pad panels share: a label on the left, the binding's text, a
// "変更" button at the right end and a white line under the row.
#pragma once

#include <string>

#include "frame/KeyAssignSet.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ObjMiniButton.h"

namespace halvenne {

// One row of a panel's table: the action its events stand for and its label.
struct AssignmentEntry {
    KeyAction action;
    const char16_t* label;
};

// The entry of a table whose rows take the events first, first + 1, ...; the first row for
// an event outside it.
template <size_t N>
const AssignmentEntry& EntryOfEvent(const AssignmentEntry (&rows)[N], int first, int event) {
    const int i = event - first;
    return rows[i >= 0 && i < static_cast<int>(N) ? i : 0];
}

class AssignmentRow {
  public:
    static constexpr int kHeight = 26;

    // The row (x, y)-(x + width, y + 26) with its text at x + textOffset and "変更" (the given
    // id and event, posting to owner) 106 pixels in from the right end.
    AssignmentRow(int x, int y, int width, int textOffset, int buttonId, int event,
                  AbsControlWindow* owner);

    // Replaces and measures the label and the binding's text.
    void SetTexts(const std::u16string& label, const std::u16string& text);
    // The line, the label and the text in black centred on the row's height, then "変更".
    void Draw();

    int x, y, right, bottom;
    int textX;
    int event;
    gamelib::SharedFont font;
    std::u16string label;
    int labelHeight = 0;
    std::u16string text;
    int textHeight = 0;
    ObjMiniButton button;
};

}  // namespace halvenne
