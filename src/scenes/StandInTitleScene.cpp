// The stand-in title: start a new play on any decide.
#include "scenes/StandInTitleScene.h"

#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "scenes/SceneFactory.h"

namespace halvenne {

StandInTitleScene::StandInTitleScene()
    : AbsScene(kSceneTitle),
      picture_(GetCachedImage("data/img/system_bg.png")),
      character_(GetCachedImage("data/img/titlecharacter.png")),
      logo_(GetCachedImage("data/img/logo.png")) {}

bool StandInDecidePressed() {
    // Same test as the end menu's: only the update a left click or a decide key press begins.
    if (g_mouseState && g_mouseState->Held(gamelib::kMouseLeft) == 1) return true;
    if (!g_keyConfig || !g_keyHoldTable) return false;
    for (KeyAction a : {KeyAction::Enter, KeyAction::Enter2}) {
        const int code = g_keyConfig->keyboard.Get(a);
        if (code != 0 && g_keyHoldTable->Held(code) == 1) return true;
    }
    return false;
}

NextScene StandInTitleScene::Update() {
    UpdateMouseIdle();
    // A decide goes straight to a new ADV scene made by the factory.
    if (StandInDecidePressed()) return NextScene::SwitchTo(MakeScene(kSceneADV));
    return NextScene::Stay();
}

void StandInTitleScene::Draw() {
    gamelib::DrawPicture(0, 0, picture_, true);
    // Where the title screen puts them: her on the left, the logo at 1/1.2 above the menu.
    gamelib::DrawPicture(32, 38, character_, true);
    int w = 0, h = 0;
    // The logo is drawn at 1/1.2 of its size: a 600 by 240 logo covers (351, 181) to (851, 421).
    // If its size is unknown, w stays 0 and no logo is drawn.
    if (gamelib::GetPictureSize(logo_, &w, &h))
        gamelib::DrawPictureStretch(351, 181, 351 + int(w / 1.2), 181 + int(h / 1.2), logo_, true);
    const std::u16string prompt = u"クリックではじめる";
    const int font = GetFontHandle(16);
    // The prompt is centred under the scaled logo: with a logo drawn 500 wide and text 160 wide, x
    // is 351 + 250 - 80 = 521.
    const int x = 351 + int(w / 1.2) / 2 - gamelib::GetStringWidth(prompt, font) / 2;
    gamelib::DrawString(x, 420, prompt, gamelib::MakeColor(212, 91, 152), font);
    DrawMouseCursor();
}

}  // namespace halvenne
