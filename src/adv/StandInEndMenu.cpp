// The stand-in end menu: the ending's kind and title over the start-up picture.
#include "adv/StandInEndMenu.h"

#include <cstdio>

#include "adv/ADVEngine.h"
#include "adv/StandInTitleScene.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

constexpr int kKindFont = 16;
constexpr int kTitleFont = 24;
constexpr int kHintFont = 5;

void DrawCentred(int y, const std::u16string& text, uint32_t colour, int fontId) {
    const int font = GetFontHandle(fontId);
    gamelib::DrawString(400 - gamelib::GetStringWidth(text, font) / 2, y, text, colour, font);
}

}  // namespace

// Copies the kind and title only when the engine exists; without it both stay empty and the card
// shows just the hint line.
StandInEndMenu::StandInEndMenu()
    : AbsScene(kSceneEndMenu), picture_(GetCachedImage("data/img/system_bg.png")) {
    if (g_advEngine) {
        kind_ = g_advEngine->endingKind;
        title_ = g_advEngine->endingTitle;
    }
}

void StandInEndMenu::OnEnter() {
    // The route is recorded on entry, so the save made in Update when the player leaves already
    // holds the cleared route.
    if (g_advEngine) g_advEngine->RecordRouteClear();
}

AbsScene* StandInEndMenu::Update() {
    UpdateMouseIdle();
    // A held count of 1 means the button or key went down in this very update, as CancelPressed
    // also reads it; a code of 0 below is an unbound action and is skipped.
    bool leave = g_mouseState && g_mouseState->Held(1) == 1;
    if (g_keyConfig && g_keyHoldTable) {
        for (KeyAction a : {KeyAction::Enter, KeyAction::Enter2}) {
            const int code = g_keyConfig->keyboard.Get(a);
            if (code != 0 && g_keyHoldTable->Held(code) == 1) leave = true;
        }
    }
    // Staying returns this same scene, so nothing is saved until the player leaves.
    if (!leave) return this;
    // The cleared route must survive the game being killed before it ends normally.
    if (g_systemData && !g_systemData->Save())
        std::fprintf(stderr, "halvenne: the progress could not be saved\n");
    // A failed save is only logged; the title is entered either way.
    return new StandInTitleScene();
}

void StandInEndMenu::Draw() {
    gamelib::DrawPicture(0, 0, picture_, true);
    int mode = 0, level = 0;
    // The current blend is kept and put back after the translucent card, so the text and the
    // cursor draw with the blend that was set before.
    gamelib::GetBlend(&mode, &level);
    gamelib::SetBlend(gamelib::kBlendAlpha, 200);
    // White at alpha 200, a 500 by 200 card under the three lines.
    gamelib::DrawBox(150, 200, 650, 400, gamelib::MakeColor(255, 255, 255), true);
    gamelib::SetBlend(mode, level);
    const uint32_t pink = gamelib::MakeColor(212, 91, 152);
    DrawCentred(230, kind_, pink, kKindFont);
    DrawCentred(275, title_, gamelib::MakeColor(0, 0, 0), kTitleFont);
    DrawCentred(350, u"クリックでタイトルへ", gamelib::MakeColor(95, 105, 119), kHintFont);
    DrawMouseCursor();
}

}  // namespace halvenne
