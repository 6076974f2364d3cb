// The system button: shared pink and greyed pictures, its own label screen for the animation.
#include "ui/Objシステムボタン.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char16_t kPinkKey[] = u"OBJSYSTEMBUTTON_PINK";
const char16_t kInvalidKey[] = u"OBJSYSTEMBUTTON_INVALID";
constexpr int kLabelFont = 1;

}  // namespace

// Order matters here. The shared pictures are rendered before RenderLabelScreen copies the pink
// picture's selected row, and the label is measured before that screen centres it.
Objシステムボタン::Objシステムボタン(int id, int x, int y, const std::u16string& label,
                                     int eventCode, AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, eventCode, owner, enabled),
      cancelSound(eventCode == kEventBack || eventCode == kEventNo),
      label(label) {
    // The pink screen is twice the button's height. Its idle row is at y 0 and its selected row at
    // y 43.
    pinkPicture = FindOrCreateNamedScreen(kPinkKey, kWidth, kHeight * 2);
    invalidPicture = FindOrCreateNamedScreen(kInvalidKey, kWidth, kHeight);
    RenderSharedPictures();
    labelScreen.reset(gamelib::CreateScreen(kWidth, kHeight, true));
    gamelib::GetStringSize(label, GetFontHandle(kLabelFont), &labelWidth, &labelHeight);
    RenderLabelScreen();
    hoverSound = GetCachedSound("data/se/move.wav");
    decideSound = GetCachedSound(cancelSound ? "data/se/cansel.wav" : "data/se/ok.wav");
}

void Objシステムボタン::RenderSharedPictures() {
    {
        // The inner block ends this painter before FilterHSB works on the same screen.
        OffscreenPainter painter(pinkPicture);
        if (painter.ok())
            gamelib::DrawPicture(0, 0, GetCachedImage("data/img/systembutton.png"), true);
    }
    gamelib::FilterHSB(pinkPicture, 1, 330, 0, 0);
    // Only the idle row of the pink picture fits the greyed one.
    OffscreenPainter::RenderGreyed(invalidPicture, pinkPicture, kWidth, kHeight);
}

void Objシステムボタン::RenderLabelScreen() {
    OffscreenPainter painter(labelScreen);
    if (!painter.ok()) return;
    // The selected row (source y = kHeight) becomes the label screen's background, so the press
    // animation shows the label on the selected face.
    gamelib::DrawPicturePart(0, 0, 0, kHeight, kWidth, kHeight, pinkPicture, true);
    // This centres the label in the 172x43 screen. A 100-wide label starts at x (172 - 100) / 2 =
    // 36, and the +1 moves it one pixel down.
    gamelib::DrawString((kWidth - labelWidth) / 2, (kHeight - labelHeight) / 2 + 1, label,
                        gamelib::MakeColor(0, 0, 0), GetFontHandle(kLabelFont));
}

// Draw and RenderLabelScreen centre by labelWidth and labelHeight, so the size is measured again
// before the label screen is redrawn.
void Objシステムボタン::SetLabel(const std::u16string& text) {
    label = text;
    gamelib::GetStringSize(label, GetFontHandle(kLabelFont), &labelWidth, &labelHeight);
    RenderLabelScreen();
}

void Objシステムボタン::RestoreGraphics() {
    RenderSharedPictures();
    RenderLabelScreen();
}

void Objシステムボタン::Rearm() {
    animating = false;
    animationValue = 0.0f;
    phase = 0;
    finished = false;
    RearmButton(*this);
}

void Objシステムボタン::Update() {
    // StepSquashPress returns true while the animation runs. Only when it returns false can the
    // base update run and a new press start the animation.
    if (StepSquashPress(*this, animating, animationValue, phase, finished)) return;
    if (UpdateAndStartPress(*this, hoverSound, decideSound)) animating = true;
}

void Objシステムボタン::Draw() {
    if (animating) {
        // While animating, only the pre-rendered label screen is drawn, so state changes do not
        // show on the face.
        DrawPressAnimation(left, top, right, bottom, animationValue, phase != 0, labelScreen);
        return;
    }
    // DrawButtonFace draws the face for the current state and returns the colour the label is then
    // drawn in.
    const uint32_t color =
        DrawButtonFace(left, top, kWidth, kHeight, state, pinkPicture, invalidPicture);
    gamelib::DrawString(left + (right - left - labelWidth) / 2,
                        top + (bottom - top - labelHeight) / 2, label, color,
                        GetFontHandle(kLabelFont));
}

}  // namespace halvenne
