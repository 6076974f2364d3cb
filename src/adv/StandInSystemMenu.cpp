// Closing and drawing of the stand-in system menu, and the overlays' shared cancel input.
#include "adv/StandInSystemMenu.h"

#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "script/ADVEngine.h"

namespace halvenne {

// Keyboard cancel keys are tried first, then the cancel button of the pad set the system data's
// pad number picks, then the right mouse button; each counts only in the update it went down.
bool CancelPressed() {
    if (g_keyConfig && g_keyHoldTable) {
        for (KeyAction a : {KeyAction::Cansel, KeyAction::Cansel2}) {
            const int code = g_keyConfig->keyboard.Get(a);
            if (code != 0 && g_keyHoldTable->Held(code) == 1) return true;
        }
    }
    if (g_keyConfig && g_padState && g_systemData) {
        const int mask = g_keyConfig->GetPadSet(g_systemData->padNumber).Get(KeyAction::Cansel);
        // The pad value is a button mask, 0 when nothing is bound.
        if (mask != 0 && g_padState->Held(static_cast<uint32_t>(mask)) == 1) return true;
    }
    return g_mouseState && g_mouseState->Held(gamelib::kMouseRight) == 1;
}

void DimScreen() {
    gamelib::BlendGuard dim(gamelib::kBlendAlpha, 76);
    gamelib::DrawBox(0, 0, 800, 600, gamelib::MakeColor(0, 0, 0), true);
}

void StandInSystemMenu::Update() {
    // Does nothing unless the engine marks the menu open; a cancel clears that flag and then calls
    // ClearEvents.
    if (!g_advEngine || !g_advEngine->systemMenuOpen) return;
    if (CancelPressed()) {
        g_advEngine->systemMenuOpen = false;
        ClearEvents();
    }
}

void StandInSystemMenu::Draw() {
    // Only the dimming is drawn; there are no items to pick.
    DimScreen();
}

}  // namespace halvenne
