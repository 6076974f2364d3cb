// The device row of the controller panel: the chosen pad's name and the "変更" button that
// starts the pad choice.
#pragma once

#include "ui/AssignmentRow.h"

namespace halvenne {

class PadDeviceRow : public AssignmentRow {
  public:
    static constexpr int kWidth = 429;

    // Posts event 27; the name is read at once.
    PadDeviceRow(int x, int y, int buttonId, AbsControlWindow* owner);

    // The device name of the chosen pad; "" when none is chosen or the pad is unknown.
    void Refresh();
};

}  // namespace halvenne
