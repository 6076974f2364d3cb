// The stand-in title: start a new play on any decide.
#include "adv/StandInTitleScene.h"

#include "adv/SceneADV.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

StandInTitleScene::StandInTitleScene()
    : AbsScene(kSceneTitle), picture_(GetCachedImage("data/img/system_bg.png")) {}

// Same start input as the end menu: button 1 or either decide key going down in this update; a new
// SceneADV replaces the title, otherwise the title stays.
AbsScene* StandInTitleScene::Update() {
    UpdateMouseIdle();
    bool start = g_mouseState && g_mouseState->Held(1) == 1;
    if (g_keyConfig && g_keyHoldTable) {
        for (KeyAction a : {KeyAction::Enter, KeyAction::Enter2}) {
            const int code = g_keyConfig->keyboard.Get(a);
            if (code != 0 && g_keyHoldTable->Held(code) == 1) start = true;
        }
    }
    if (start) return new SceneADV(false);
    return this;
}

void StandInTitleScene::Draw() {
    // The same cached picture as the end menu, drawn full screen at 0,0 under the cursor.
    gamelib::DrawPicture(0, 0, picture_, true);
    DrawMouseCursor();
}

}  // namespace halvenne
