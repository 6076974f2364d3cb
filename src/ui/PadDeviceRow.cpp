// The device row's pad name.
#include "ui/PadDeviceRow.h"

#include "frame/Globals.h"
#include "frame/PadQueries.h"
#include "frame/SystemData.h"
#include "ui/MenuEvent.h"

namespace halvenne {

PadDeviceRow::PadDeviceRow(int x, int y, int buttonId, AbsControlWindow* owner)
    : AssignmentRow(x, y, kWidth, 0, buttonId, kEventPadDevice, owner) {
    Refresh();
}

void PadDeviceRow::Refresh() {
    std::u16string instance, product;
    if (g_systemData && g_systemData->values().padNumber > 0)
        LibraryPadQueries().Names(g_systemData->values().padNumber, &instance, &product);
    // The instance name here is a device id; SDL's device name is what a player recognises.
    SetTexts(product, u"");
}

}  // namespace halvenne
