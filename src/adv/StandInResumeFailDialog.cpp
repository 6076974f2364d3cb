// Answer and drawing of the stand-in resume-failure dialog.
#include "adv/StandInResumeFailDialog.h"

#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

// Either decide key or button 1 going down in this update answers the dialog; nothing resets
// result, so it stays 13 once set.
void StandInResumeFailDialog::Update() {
    bool ok = g_mouseState && g_mouseState->Held(1) == 1;
    if (g_keyConfig && g_keyHoldTable) {
        for (KeyAction a : {KeyAction::Enter, KeyAction::Enter2}) {
            const int code = g_keyConfig->keyboard.Get(a);
            if (code != 0 && g_keyHoldTable->Held(code) == 1) ok = true;
        }
    }
    if (ok) result = 13;
}

void StandInResumeFailDialog::Draw() {
    gamelib::DrawBox(103, 198, 697, 401, gamelib::MakeColor(40, 50, 80), true);
    const int font = GetFontHandle(5);
    for (size_t k = 0; k < lines.size(); ++k) {
        // Lines stack 28 pixels apart from y = 230, so three lines end at 286, above the OK label
        // at 350.
        gamelib::DrawString(130, 230 + 28 * static_cast<int>(k), lines[k],
                            gamelib::MakeColor(255, 255, 255), font);
    }
    gamelib::DrawString(380, 350, u"OK", gamelib::MakeColor(255, 255, 255), font);
}

}  // namespace halvenne
