// The icon button: a white backing under one cell of the icon sheet.
#include "ui/Obj設定アイコンボタン.h"

#include "frame/ImageCache.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// The sheet's column of a kind; -1 for a kind without an icon.
int ColumnOf(int kind) {
    // Each value is the kind's column index times kSize (27), so it is the cell's x in pixels on
    // the sheet. For example, the back kind is in column 3, which gives 81.
    switch (kind) {
        case kEventSystemMenu:
            return 0;
        case kEventLicense:
            return 27;
        case kEventQuestionnaire:
            return 54;
        case kEventBack:
            return 81;
        default:
            return -1;
    }
}

}  // namespace

// The hit box is the kSize square from (x, y) to (x + 27, y + 27). The kind is stored so that Draw
// can pick the column.
Obj設定アイコンボタン::Obj設定アイコンボタン(int id, int x, int y, int kind,
                                             AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kSize, y + kSize, kind, owner, enabled), kind(kind) {
    picture = GetCachedImage("data/img/configbutton.png");
    hoverSound = GetCachedSound("data/se/move.wav");
    // Only the back kind decides with the cancel sound. Every other kind uses the OK sound,
    // including kinds that have no icon.
    decideSound = GetCachedSound(kind == kEventBack ? "data/se/cansel.wav" : "data/se/ok.wav");
}

void Obj設定アイコンボタン::Update() {
    // The state before the base update is kept so each sound plays once, on the change into
    // selected or pushed, and not on every frame the state lasts.
    const int previous = state;
    AbsObjButton::Update();
    if (previous == kButtonIdle && state == kButtonSelected)
        PlayEffect(hoverSound);
    else if (state == kButtonPushed && previous != kButtonPushed)
        PlayEffect(decideSound);
}

void Obj設定アイコンボタン::Draw() {
    {
        // The backing has its own scope so the guard puts the blend back before the icon is drawn.
        gamelib::BlendGuard blend(gamelib::kBlendAlpha, 200);
        gamelib::DrawBox(left, top, right, bottom, gamelib::MakeColor(255, 255, 255), true);
    }
    const int column = ColumnOf(kind);
    // A kind without a column stops here, so only the white backing is shown.
    if (column < 0) return;
    switch (state) {
        case kButtonIdle:
            // The idle state uses row 0 of the sheet. Selected and pushed both use row kSize (27).
            gamelib::DrawPicturePart(left, top, column, 0, kSize, kSize, picture, true);
            break;
        case kButtonSelected:
            gamelib::DrawPicturePart(left, top, column, kSize, kSize, kSize, picture, true);
            break;
        case kButtonPushed: {
            gamelib::DrawPicturePart(left, top, column, kSize, kSize, kSize, picture, true);
            // The pushed look draws the selected cell, then draws it again with additive blend at
            // 50 to brighten it. The guard ends with the case.
            gamelib::BlendGuard glow(gamelib::kBlendAdd, 50);
            gamelib::DrawPicturePart(left, top, column, kSize, kSize, kSize, picture, true);
            break;
        }
        default:
            break;
    }
}

}  // namespace halvenne
