// The decide input tests.
#include "ui/DecideInput.h"

#include <algorithm>
#include <cstdint>

#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"

namespace halvenne {

namespace {

// Whether any decide input's hold count satisfies the test.
template <typename CountTest>
bool AnyDecideCount(CountTest test) {
    // The mouse is tested before the key config check, so it still counts while the key
    // assignments are missing.
    if (g_mouseState && test(g_mouseState->Held(gamelib::kMouseLeft))) return true;
    if (!g_keyConfig) return false;
    if (g_keyHoldTable) {
        for (KeyAction action : {KeyAction::Enter, KeyAction::Enter2}) {
            // The code is clamped to 0..255 before it indexes the hold table.
            const int key = std::clamp(g_keyConfig->keyboard.Get(action), 0, 255);
            // Key 0 means unbound; it never goes down.
            if (key != 0 && test(g_keyHoldTable->Held(key))) return true;
        }
    }
    if (g_padState && g_systemData && g_systemData->values().padNumber > 0) {
        const int mask =
            g_keyConfig->GetPadSet(g_systemData->values().padNumber).Get(KeyAction::Enter);
        if (mask != 0 && test(g_padState->Held(static_cast<uint32_t>(mask)))) return true;
    }
    return false;
}

}  // namespace

bool IsDecideInputPressed() {
    // A count of exactly 1 marks the first update of a hold.
    return AnyDecideCount([](int count) { return count == 1; });
}

bool IsDecideInputReleased() {
    // No input held at all is the negation of any input having a count above 0.
    return !AnyDecideCount([](int count) { return count > 0; });
}

}  // namespace halvenne
