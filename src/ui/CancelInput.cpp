// The cancel input test.
#include "ui/CancelInput.h"

#include <algorithm>
#include <cstdint>

#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"

namespace halvenne {

bool IsCancelInputPressed() {
    if (!g_keyConfig) return false;
    // The pad is tried first, and only when a pad number above 0 is chosen. A pad button bound to
    // nothing (mask 0) is skipped.
    if (g_padState && g_systemData && g_systemData->values().padNumber > 0) {
        const KeyAssignSet& pad = g_keyConfig->GetPadSet(g_systemData->values().padNumber);
        const int mask = pad.Get(KeyAction::Cansel);
        if (mask != 0 && g_padState->Held(uint32_t(mask)) == 1) return true;
    }
    if (!g_keyHoldTable) return false;
    for (KeyAction action : {KeyAction::Cansel, KeyAction::Cansel2}) {
        // Clamping keeps the bound key code within 0..255 before it is looked up in the hold
        // table.
        const int key = std::clamp(g_keyConfig->keyboard.Get(action), 0, 255);
        // Key 0 means unbound; it never goes down.
        if (key != 0 && g_keyHoldTable->Held(key) == 1) return true;
    }
    return false;
}

}  // namespace halvenne
