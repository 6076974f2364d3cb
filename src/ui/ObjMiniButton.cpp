// The small labelled button's sounds and faces.
#include "ui/ObjMiniButton.h"

#include "frame/FontTable.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"
#include "ui/ConfigColours.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 16;

}  // namespace

ObjMiniButton::ObjMiniButton(int id, int x, int y, const std::u16string& label, int event,
                             AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, event, owner, enabled), label(label) {
    decideSound = GetCachedSound("data/se/move.wav");
    // Both handles share the one "move" sound.
    hoverSound = decideSound;
    font = GetFontHandle(kFont);
    gamelib::GetStringSize(label, font, &labelWidth, &labelHeight);
}

void ObjMiniButton::Update() {
    UpdateWithSounds(*this, hoverSound, decideSound);
}

void ObjMiniButton::Draw() {
    // A disabled button draws no box, but its label is still drawn in white.
    if (state == kButtonIdle)
        gamelib::DrawBox(left, top, right, bottom, kConfigRose, true);
    else if (state != kButtonDisabled)
        gamelib::DrawBox(left, top, right, bottom, kConfigPink, true);
    // Centred on the fixed size instead of the rectangle; the two agree because the constructor
    // builds the rectangle from kWidth and kHeight. For example, a label 40 wide starts at left +
    // 28.
    gamelib::DrawString(left + (kWidth - labelWidth) / 2, top + (kHeight - labelHeight) / 2, label,
                        kConfigWhite, font);
}

}  // namespace halvenne
