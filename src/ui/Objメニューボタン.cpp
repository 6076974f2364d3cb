// The menu button: a greyed copy and a blurred glow of its picture, shared by every instance.
#include "ui/Objメニューボタン.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"

namespace halvenne {

namespace {

// Registry keys under which every menu button finds the same greyed and glow screens.
const char16_t kInvalidKey[] = u"OBJMENUBUTTON_INVALID";
const char16_t kPushEffectKey[] = u"OBJMENUBUTTON_PUSHEFFECT";
constexpr int kLabelFont = 0;
// The glow is drawn 20 pixels around the selected row; off-screens come in powers of two.
constexpr int kGlowScreenW = 512, kGlowScreenH = 128;
// The glow is the button grown by 20 pixels on each side: 281 + 40 = 321 and 29 + 40 = 69.
constexpr int kGlowW = 321, kGlowH = 69;

}  // namespace

Objメニューボタン::Objメニューボタン(int id, int x, int y, const std::u16string& label,
                                     int eventCode, AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, eventCode, owner, enabled), label(label) {
    // The button picture comes from the image cache. The greyed and glow screens are named screens
    // that this button renders into.
    picture = GetCachedImage("data/img/titlebutton.png");
    invalidPicture = FindOrCreateNamedScreen(kInvalidKey, kWidth, kHeight);
    pushEffectPicture = FindOrCreateNamedScreen(kPushEffectKey, kGlowScreenW, kGlowScreenH);
    RenderSharedPictures();
    gamelib::GetStringSize(label, GetFontHandle(kLabelFont), &labelWidth, &labelHeight);
    hoverSound = GetCachedSound("data/se/move.wav");
    decideSound = GetCachedSound("data/se/ok.wav");
}

void Objメニューボタン::RenderSharedPictures() {
    // One call fills both shared screens from the button picture. The 512x128 screen must be at
    // least the glow's 321x69.
    RenderGlowPictures(picture, kWidth, kHeight, pushEffectPicture, invalidPicture);
}

void Objメニューボタン::RestoreGraphics() {
    RenderSharedPictures();
}

void Objメニューボタン::Rearm() {
    animating = false;
    // 90 is the field's starting value, so the next glow fades from the same alpha as the first.
    alphaAngle = 90;
    finished = false;
    RearmButton(*this);
}

void Objメニューボタン::Update() {
    // StepGlowPress returns true while the glow runs. Input is then skipped, so the button cannot
    // be pressed again until the glow ends.
    if (StepGlowPress(*this, animating, sizeAngle, alphaAngle, finished)) return;
    if (UpdateAndStartPress(*this, hoverSound, decideSound)) animating = true;
}

void Objメニューボタン::Draw() {
    const uint32_t color =
        DrawGlowButtonFace(left, top, kWidth, kHeight, state, picture, invalidPicture);
    // The label is centred in the button's rectangle, then moved one pixel down.
    gamelib::DrawString(left + (right - left - labelWidth) / 2,
                        top + (bottom - top - labelHeight) / 2 + 1, label, color,
                        GetFontHandle(kLabelFont));
    // The glow is drawn after the face and label, so it lies over them.
    if (animating)
        DrawGlowPress(left, top, right, bottom, sizeAngle, alphaAngle, kGlowW, kGlowH,
                      pushEffectPicture);
}

}  // namespace halvenne
