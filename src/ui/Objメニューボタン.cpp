// The menu button: a greyed copy and a blurred glow of its picture, shared by every instance.
#include "ui/Objメニューボタン.h"

#include <algorithm>
#include <cmath>

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char16_t kInvalidKey[] = u"OBJMENUBUTTON_INVALID";
const char16_t kPushEffectKey[] = u"OBJMENUBUTTON_PUSHEFFECT";
constexpr int kLabelFont = 0;
// The glow is drawn 20 pixels around the selected row; off-screens come in powers of two.
constexpr int kGlowScreenW = 512, kGlowScreenH = 128;
constexpr int kGlowW = 321, kGlowH = 69;

float SinDegrees(int angle) {
    return float(std::sin(std::clamp(angle, 0, 90) * 3.14159265358979323846 / 180.0));
}

}  // namespace

Objメニューボタン::Objメニューボタン(int id, int x, int y, const std::u16string& label,
                                     int eventCode, AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, eventCode, owner, enabled), label(label) {
    picture = GetCachedImage("data/img/titlebutton.png");
    invalidPicture = FindOrCreateNamedScreen(kInvalidKey, kWidth, kHeight);
    pushEffectPicture = FindOrCreateNamedScreen(kPushEffectKey, kGlowScreenW, kGlowScreenH);
    RenderSharedPictures();
    gamelib::GetStringSize(label, GetFontHandle(kLabelFont), &labelWidth, &labelHeight);
    hoverSound = GetCachedSound("data/se/move.wav");
    decideSound = GetCachedSound("data/se/ok.wav");
}

void Objメニューボタン::RenderSharedPictures() {
    {
        OffscreenPainter painter(pushEffectPicture);
        if (painter.ok())
            gamelib::DrawPicturePart(20, 20, 0, kHeight, kWidth, kHeight, picture, true);
    }
    gamelib::FilterGauss(pushEffectPicture, 8, 2000);
    OffscreenPainter painter(invalidPicture);
    if (!painter.ok()) return;
    gamelib::SetBrightness(190, 220, 220);
    gamelib::DrawPicture(0, 0, picture, true);
}

void Objメニューボタン::RestoreGraphics() {
    RenderSharedPictures();
}

void Objメニューボタン::Rearm() {
    animating = false;
    alphaAngle = 90;
    finished = false;
    if (state != kButtonDisabled) state = kButtonIdle;
    if (LockedButtonId == id) LockedButtonId = -1;
}

void Objメニューボタン::Update() {
    if (alphaAngle < 0) {
        animating = false;
        alphaAngle = 90;
        // Every press after the first starts its glow from 30 degrees, so wider.
        sizeAngle = 30;
        finished = true;
        if (LockedButtonId == id) LockedButtonId = -1;
    }
    if (animating) {
        sizeAngle += 10;
        alphaAngle -= 14;
        return;
    }
    const int previous = state;
    AbsObjButton::Update();
    if (state == kButtonDisabled) return;
    if (previous == kButtonIdle && state == kButtonSelected) {
        PlayEffect(hoverSound);
    } else if (state == kButtonPushed && previous != kButtonPushed) {
        PlayEffect(decideSound);
        animating = true;
        if (LockedButtonId == -1) LockedButtonId = id;
    }
}

void Objメニューボタン::Draw() {
    uint32_t color = gamelib::MakeColor(255, 255, 255);
    switch (state) {
        case kButtonSelected:
        case kButtonPushed:
            gamelib::DrawPicturePart(left, top, 0, kHeight, kWidth, kHeight, picture, true);
            color = state == kButtonSelected ? gamelib::MakeColor(212, 91, 152)
                                             : gamelib::MakeColor(255, 192, 224);
            break;
        case kButtonDisabled:
            gamelib::DrawPicture(left, top, invalidPicture, true);
            color = gamelib::MakeColor(210, 190, 210);
            break;
        default:
            gamelib::DrawPicturePart(left, top, 0, 0, kWidth, kHeight, picture, true);
            break;
    }
    gamelib::DrawString(left + (right - left - labelWidth) / 2,
                        top + (bottom - top - labelHeight) / 2 + 1, label, color,
                        GetFontHandle(kLabelFont));
    if (!animating) return;
    int mode, level;
    gamelib::GetBlend(&mode, &level);
    gamelib::SetBlend(gamelib::kBlendAlpha, int(SinDegrees(alphaAngle) * 50));
    const float s = SinDegrees(sizeAngle) * 300;
    gamelib::DrawPicturePartStretchF(left - 20 - s, top - 20 - s / 30, right + 20 + s,
                                     bottom + 20 + s / 30, 0, 0, kGlowW, kGlowH, pushEffectPicture,
                                     true);
    gamelib::SetBlend(mode, level);
}

}  // namespace halvenne
