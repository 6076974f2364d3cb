// The stand-in end menu: the ending's kind and title over the start-up picture.
#include "scenes/StandInEndMenu.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "frame/CoupleData.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "scenes/SceneFactory.h"
#include "script/ADVEngine.h"

namespace halvenne {

namespace {

constexpr int kKindFont = 16;
constexpr int kTitleFont = 24;
constexpr int kHintFont = 5;

// The text is centred on x 400: a string 200 wide starts at x 300.
void DrawCentred(int y, const std::u16string& text, uint32_t colour, int fontId) {
    const int font = GetFontHandle(fontId);
    gamelib::DrawString(400 - gamelib::GetStringWidth(text, font) / 2, y, text, colour, font);
}

// A left click or the decide key pressed in this update.
bool DecidePressed() {
    // Comparing with 1 counts only the update the press began, so holding the button does not
    // trigger again.
    if (g_mouseState && g_mouseState->Held(1) == 1) return true;
    if (!g_keyConfig || !g_keyHoldTable) return false;
    for (KeyAction a : {KeyAction::Enter, KeyAction::Enter2}) {
        const int code = g_keyConfig->keyboard.Get(a);
        // A key slot whose code is 0 is skipped.
        if (code != 0 && g_keyHoldTable->Held(code) == 1) return true;
    }
    return false;
}

}  // namespace

StandInEndMenu::StandInEndMenu()
    : AbsScene(kSceneEndMenu), picture_(GetCachedImage("data/img/system_bg.png")) {
    // Without an engine both texts stay empty and nothing names an ending.
    if (g_advEngine) {
        kind_ = g_advEngine->endingKind;
        title_ = g_advEngine->endingTitle;
    }
}

void StandInEndMenu::OnEnter() {
    SystemData* sys = g_systemData.get();
    ADVEngine* engine = g_advEngine.get();
    // Nothing is recorded without both system data and the engine.
    if (!sys || !engine) return;
    if (kind_ == u"TRUE END") {
        sys->clean = false;
        sys->trueEndSeen = true;
    }
    // Each ending title has its bit; the special route's (0x200) is the route clear's.
    static const std::pair<const char16_t*, int> kTitleBits[] = {
        {u"第一印象", 0x1},        {u"都合のいいATM", 0x2}, {u"鬱陶しい問答", 0x4},
        {u"お人好し", 0x8},        {u"退屈な時間", 0x10},   {u"破滅", 0x20},
        {u"見出した絆", 0x40},     {u"彼女の本音", 0x80},   {u"最高の彼女", 0x100},
        {u"スタートライン", 0x400}};
    // Only the first exact title match sets a bit; a title outside the table records nothing. Each
    // branch that writes a record also clears clean.
    for (const auto& [title, bit] : kTitleBits) {
        if (title_ == title) {
            sys->endingsSeenBits |= bit;
            sys->clean = false;
            break;
        }
    }
    if (g_coupleData && (g_coupleData->eye == 8 || g_coupleData->eye == 9)) {
        // Eye 8 sets bit 0x1 and eye 9 sets 0x2; other eyes record nothing.
        sys->eyeEndingBits |= g_coupleData->eye == 8 ? 0x1 : 0x2;
        sys->clean = false;
    }
    const int32_t da = engine->CounterByTag(u"DA");
    const int32_t sh = engine->CounterByTag(u"SH");
    const int32_t ca = engine->CounterByTag(u"CA");
    // With DA 0 and SH from 0 to 5, bit 1<<SH is set; for example, SH 4 gives 0x10. The unsigned
    // cast makes a negative SH fail the bound, though clean is still cleared.
    if (da == 0 && sh != 3) {
        sys->clean = false;
        if (static_cast<uint32_t>(sh) < 6) sys->counterRecordBits |= 1 << sh;
    }
    if (da == 2) {
        sys->clean = false;
        // CA runs from -3; unsigned arithmetic keeps the overflow of a huge CA defined.
        const uint32_t bit = static_cast<uint32_t>(ca) + 3u;
        // Worked values: CA -3 gives bit 0 (0x1), CA 2 gives bit 5 (0x20), and CA 3 gives 6, which
        // sets nothing. CA -4 wraps to a huge value and sets nothing.
        if (bit < 6) sys->counterRecordBits |= 1 << bit;
        if (engine->CounterByTag(u"PEACE") != 0) sys->peaceRecord = true;
    }
    if (da == 3) {
        sys->peaceRecord = true;
        sys->clean = false;
    }
    // DA, SH and CA are read before this call, which records the route in DA.
    engine->RecordRouteClear();
    // The unlock happens once; afterwards the flag stays set, so later TRUE ENDs show no notice.
    if (!sys->photoLooksUnlocked && sys->trueEndSeen) {
        sys->photoLooksUnlocked = true;
        sys->clean = false;
        photoLooksNotice_ = true;
    }
}

NextScene StandInEndMenu::Update() {
    UpdateMouseIdle();
    if (!DecidePressed()) return NextScene::Stay();
    // The cleared route must survive the game being killed before it ends normally.
    if (g_systemData && !g_systemData->Save())
        std::fprintf(stderr, "halvenne: the progress could not be saved\n");
    // A failed save is only reported; the player still goes to the title.
    return NextScene::SwitchTo(MakeScene(kSceneTitle));
}

void StandInEndMenu::Draw() {
    gamelib::DrawPicture(0, 0, picture_, true);
    {
        gamelib::BlendGuard blend(gamelib::kBlendAlpha, 200);
        // A 500 by 200 translucent white box; every text line, from y 230 to 350, sits inside it.
        gamelib::DrawBox(150, 200, 650, 400, gamelib::MakeColor(255, 255, 255), true);
    }
    const uint32_t pink = gamelib::MakeColor(212, 91, 152);
    DrawCentred(230, kind_, pink, kKindFont);
    DrawCentred(275, title_, gamelib::MakeColor(0, 0, 0), kTitleFont);
    if (photoLooksNotice_) {
        DrawCentred(320, u"彼女の加工写真と同じ容姿が生成できるようになりました。",
                    gamelib::MakeColor(212, 91, 152), kHintFont);
    }
    DrawCentred(350, u"クリックでタイトルへ", gamelib::MakeColor(95, 105, 119), kHintFont);
    DrawMouseCursor();
}

}  // namespace halvenne
