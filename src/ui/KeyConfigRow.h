// A row of the key panel: one keyboard action, the keys bound to it and its "変更" button.
#pragma once

#include "frame/KeyAssignSet.h"
#include "ui/AssignmentRow.h"

namespace halvenne {

class KeyConfigRow : public AssignmentRow {
  public:
    static constexpr int kWidth = 499;
    static constexpr int kTextOffset = 200;

    // Events 36..43; the texts are filled at once.
    KeyConfigRow(int x, int y, int buttonId, int event, AbsControlWindow* owner);

    // Reads the keyboard set again: a paired action shows "first/second", or the one of the
    // two that is bound; every other action its key; "" while unbound or without key table.
    void Refresh();

    // The action of a row's event (36..43), its label, and for the three paired actions
    // (決定, キャンセル, 高速既読) the second action taking a second key.
    static KeyAction ActionOf(int event);
    static const char16_t* LabelOf(int event);
    static bool Paired(KeyAction action);
    static KeyAction PairOf(KeyAction action);
};

}  // namespace halvenne
