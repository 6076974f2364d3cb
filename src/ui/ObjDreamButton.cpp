// The dream button: a greyed copy and a blurred glow of its picture shared by every instance,
// and the row of cost hearts.
#include "ui/ObjDreamButton.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"

namespace halvenne {

namespace {

const char16_t kInvalidKey[] = u"OBJDREAMBUTTON_INVALID";
const char16_t kPushEffectKey[] = u"OBJDREAMBUTTON_PUSHEFFECT";
constexpr int kLabelFont = 17;
// The glow is the selected row blurred with a 20-pixel margin. Whichever button comes first
// makes its screen: a plain one the power-of-two size, a costed one just the glow's size.
constexpr int kGlowW = 401, kGlowH = 98;
constexpr int kPlainGlowScreenW = 512, kPlainGlowScreenH = 128;
// Where the cost sits on the button, and its heart cells in the cost picture.
constexpr int kCostX = 233, kCostY = 40;
constexpr int kStripW = 92, kStripH = 14;
constexpr int kHeartX = 245, kHeartStep = 16, kHeartW = 15, kHeartH = 14;
constexpr int kDisabledLevel = 100;

}  // namespace

ObjDreamButton::ObjDreamButton(int id, int x, int y, const std::u16string& label, int eventCode,
                               AbsControlWindow* owner, bool enabled)
    : ObjDreamButton(id, x, y, 0, label, eventCode, owner, enabled) {}

ObjDreamButton::ObjDreamButton(int id, int x, int y, int cost, const std::u16string& label,
                               int eventCode, AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, eventCode, owner, enabled),
      cost(cost),
      label(label) {
    picture = GetCachedImage("data/img/dreambutton.png");
    costPicture = GetCachedImage("data/img/dreamcost.png");
    invalidPicture = FindOrCreateNamedScreen(kInvalidKey, kWidth, kHeight);
    pushEffectPicture =
        cost == 0 ? FindOrCreateNamedScreen(kPushEffectKey, kPlainGlowScreenW, kPlainGlowScreenH)
                  : FindOrCreateNamedScreen(kPushEffectKey, kGlowW, kGlowH);
    RenderSharedPictures();
    gamelib::GetStringSize(label, GetFontHandle(kLabelFont), &labelWidth, &labelHeight);
    hoverSound = GetCachedSound("data/se/move.wav");
    decideSound = GetCachedSound("data/se/ok.wav");
}

void ObjDreamButton::RenderSharedPictures() {
    // The dream button's greyed picture is stripped of its colour as well.
    if (RenderGlowPictures(picture, kWidth, kHeight, pushEffectPicture, invalidPicture))
        gamelib::FilterMono(invalidPicture, 0, 0);
}

void ObjDreamButton::RestoreGraphics() {
    RenderSharedPictures();
}

void ObjDreamButton::Rearm() {
    animating = false;
    finished = false;
    sizeAngle = 0;
    alphaAngle = 90;
    RearmButton(*this);
}

void ObjDreamButton::Disable() {
    enabled = false;
    state = kButtonDisabled;
}

void ObjDreamButton::Update() {
    if (StepGlowPress(*this, animating, sizeAngle, alphaAngle, finished)) return;
    // A costed press is silent: its owner plays the sound of what it bought.
    if (UpdateAndStartPress(*this, hoverSound,
                            cost == 0 ? gamelib::SoundRef(decideSound) : gamelib::SoundRef()))
        animating = true;
}

void ObjDreamButton::Draw() {
    DrawWithOrigin(ScreenPoint());
}

void ObjDreamButton::DrawWithOrigin(ScreenPoint origin) {
    gamelib::BlendGuard blend;
    const int x = left - origin.x, y = top - origin.y;
    // Disabled, the faded level stays for the hearts and the label too.
    if (state == kButtonDisabled) gamelib::SetBlend(gamelib::kBlendAlpha, kDisabledLevel);
    const uint32_t color =
        DrawGlowButtonFace(x, y, kWidth, kHeight, state, picture, invalidPicture);
    if (cost >= 1 && cost <= 10) {
        gamelib::DrawPicturePart(x + kCostX, y + kCostY, 0, 0, kStripW, kStripH, costPicture, true);
        for (int k = 0; k < 5; ++k) {
            // Cells: empty at x 0, half at 15, full at 30.
            const int cell = cost >= 2 * k + 2 ? 2 : cost == 2 * k + 1 ? 1 : 0;
            gamelib::DrawPicturePart(x + kHeartX + kHeartStep * k, y + kCostY, cell * kHeartW,
                                     kStripH, kHeartW, kHeartH, costPicture, true);
        }
    }
    gamelib::DrawString(x + (right - left - labelWidth) / 2,
                        y + (bottom - top - labelHeight) / 2 + 1, label, color,
                        GetFontHandle(kLabelFont));
    if (animating)
        DrawGlowPress(left, top, right, bottom, sizeAngle, alphaAngle, kGlowW, kGlowH,
                      pushEffectPicture, origin);
}

ScreenRect ObjDreamButton::Reach() const {
    const ScreenRect glow = GlowPressReach(left, top, right, bottom);
    return {std::min(glow.left, left), std::min(glow.top, top), std::max(glow.right, right),
            std::max(glow.bottom, bottom)};
}

}  // namespace halvenne
