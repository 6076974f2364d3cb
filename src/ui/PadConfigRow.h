// A row of the controller panel: one action, the chosen pad's button bound to it and its
// "変更" button.
#pragma once

#include "frame/KeyAssignSet.h"
#include "ui/AssignmentRow.h"

namespace halvenne {

class PadConfigRow : public AssignmentRow {
  public:
    static constexpr int kWidth = 429;
    static constexpr int kTextOffset = 240;

    // Events 29..35; the texts are filled at once.
    PadConfigRow(int x, int y, int buttonId, int event, AbsControlWindow* owner);

    // Reads the chosen pad's set again (the defaults when no pad is chosen or connected):
    // "ボタンn" for the bound button, "" while unbound.
    void Refresh();

    // The action of a row's event (29..35) and its label.
    static KeyAction ActionOf(int event);
    static const char16_t* LabelOf(int event);
};

}  // namespace halvenne
