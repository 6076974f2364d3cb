// The pressable buttons' shared faces, press animations and their steps.
#include "ui/ButtonFace.h"

#include <algorithm>
#include <cmath>

#include "frame/AbsObjButton.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// A glow stands kGlowMargin pixels around its button and spreads sideways by up to
// kGlowSpread pixels as it grows, up and down by a kGlowSpreadDown-th of that.
constexpr int kGlowMargin = 20;
// The widest glow reaches kGlowMargin + kGlowSpread = 320 pixels past each side and 20 + 300 / 30
// = 30 pixels above and below; GlowPressReach works from the same three constants.
constexpr int kGlowSpread = 300;
constexpr int kGlowSpreadDown = 30;

// Angles are clamped to 0..90 first, so the sine only rises from 0 to 1 and overshooting angles
// hold the end value. For example, a size angle of 100 acts as 90.
float SinDegrees(int angle) {
    return float(std::sin(std::clamp(angle, 0, 90) * 3.14159265358979323846 / 180.0));
}

// The lock is cleared only when this button holds it, so a lock taken by another button is left
// alone.
void ReleaseLock(const AbsObjButton& button) {
    if (LockedButtonId == button.id) LockedButtonId = -1;
}

}  // namespace

uint32_t DrawButtonFace(int left, int top, int w, int h, int state,
                        gamelib::PictureRef twoRowPicture, gamelib::PictureRef greyedPicture) {
    // Selected and pushed share the lower row and a black label. Every other state that is not
    // disabled falls through to the idle row.
    if (state == kButtonSelected || state == kButtonPushed) {
        gamelib::DrawPicturePart(left, top, 0, h, w, h, twoRowPicture, true);
        return gamelib::MakeColor(0, 0, 0);
    }
    if (state == kButtonDisabled) {
        gamelib::DrawPicture(left, top, greyedPicture, true);
        return gamelib::MakeColor(220, 220, 220);
    }
    gamelib::DrawPicturePart(left, top, 0, 0, w, h, twoRowPicture, true);
    return gamelib::MakeColor(255, 255, 255);
}

void DrawPressAnimation(int left, int top, int right, int bottom, float v, bool springing,
                        gamelib::PictureRef labelScreen) {
    // The label is inset by v on each side and by v / 2 at top and bottom. For example, v = 6.4
    // turns a 100x40 button into 87.2x33.6.
    if (!springing)
        gamelib::DrawPictureStretchF(left + v, top + v / 2, right - v, bottom - v / 2, labelScreen,
                                     true);
    else
        gamelib::DrawPictureStretchF(left - v, top - v / 2, right + v, bottom + v / 2, labelScreen,
                                     true);
}

uint32_t DrawGlowButtonFace(int left, int top, int w, int h, int state,
                            gamelib::PictureRef twoRowPicture, gamelib::PictureRef greyedPicture) {
    switch (state) {
        case kButtonSelected:
        case kButtonPushed:
            gamelib::DrawPicturePart(left, top, 0, h, w, h, twoRowPicture, true);
            return state == kButtonSelected ? gamelib::MakeColor(212, 91, 152)
                                            : gamelib::MakeColor(255, 192, 224);
        case kButtonDisabled:
            gamelib::DrawPicture(left, top, greyedPicture, true);
            return gamelib::MakeColor(210, 190, 210);
        default:
            gamelib::DrawPicturePart(left, top, 0, 0, w, h, twoRowPicture, true);
            return gamelib::MakeColor(255, 255, 255);
    }
}

// The selected row goes in at (20, 20) so that the blur has room to spread inside the picture. The
// inner scope ends the first painter before the glow picture is filtered.
bool RenderGlowPictures(gamelib::PictureRef twoRowPicture, int w, int h,
                        gamelib::ScreenRef glowPicture, gamelib::ScreenRef greyedPicture) {
    {
        OffscreenPainter painter(glowPicture);
        if (painter.ok()) gamelib::DrawPicturePart(20, 20, 0, h, w, h, twoRowPicture, true);
    }
    gamelib::FilterGauss(glowPicture, 8, 2000);
    OffscreenPainter painter(greyedPicture);
    if (!painter.ok()) return false;
    gamelib::SetBrightness(190, 220, 220);
    gamelib::DrawPicture(0, 0, twoRowPicture, true);
    return true;
}

void DrawGlowPress(int left, int top, int right, int bottom, int sizeAngle, int alphaAngle,
                   int glowW, int glowH, gamelib::PictureRef glowPicture, ScreenPoint origin) {
    // The strength is sin(alpha) * 50: 50 at the start, and 0 once the alpha angle has fallen
    // below 0.
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, int(SinDegrees(alphaAngle) * 50));
    // For example, the first size angle of 30 gives s = 150. The glow then spreads 170 pixels
    // sideways and 25 up and down.
    const float s = SinDegrees(sizeAngle) * kGlowSpread;
    // The corners are worked out on the work screen first and only then moved by the origin:
    // taking whole pixels off a float no larger than itself is exact, while the same sums
    // started from the moved corner would round at other magnitudes and shift the samples.
    const float x1 = left - kGlowMargin - s, y1 = top - kGlowMargin - s / kGlowSpreadDown;
    const float x2 = right + kGlowMargin + s, y2 = bottom + kGlowMargin + s / kGlowSpreadDown;
    gamelib::DrawPicturePartStretchF(x1 - origin.x, y1 - origin.y, x2 - origin.x, y2 - origin.y, 0,
                                     0, glowW, glowH, glowPicture, true);
}

ScreenRect GlowPressReach(int left, int top, int right, int bottom) {
    constexpr int across = kGlowMargin + kGlowSpread;
    constexpr int down = kGlowMargin + kGlowSpread / kGlowSpreadDown;
    return {left - across, top - down, right + across, bottom + down};
}

bool UpdateAndStartPress(AbsObjButton& button, gamelib::SoundRef hoverSound,
                         gamelib::SoundRef decideSound) {
    // The lock is taken only when it is free, so the first button pushed keeps it until its
    // animation gives it back.
    if (!UpdateWithSounds(button, hoverSound, decideSound)) return false;
    if (LockedButtonId == -1) LockedButtonId = button.id;
    return true;
}

bool UpdateWithSounds(AbsObjButton& button, gamelib::SoundRef hoverSound,
                      gamelib::SoundRef decideSound) {
    // The state is read before the update so that the changes it makes can be seen. The qualified
    // call runs the base update directly, even from a derived override.
    const int previous = button.state;
    button.AbsObjButton::Update();
    if (previous == kButtonIdle && button.state == kButtonSelected) {
        PlayEffect(hoverSound);
        return false;
    }
    // A push starts only on the update that enters pushed. Staying pushed plays nothing again.
    if (button.state != kButtonPushed || previous == kButtonPushed) return false;
    PlayEffect(decideSound);
    return true;
}

bool StepSquashPress(AbsObjButton& button, bool& animating, float& value, int& phase,
                     bool& finished) {
    // Trace: phase 0 goes 6.4, 12.8, then 19.2, which becomes -19.2. Phase 1 goes -6.4, 6.4, then
    // 19.2, which ends the press. That makes six updates in all.
    if (!animating) return false;
    if (phase == 0) {
        value += 6.4f;
        if (value > 15.0f) {
            value = -value;
            phase = 1;
        }
        return true;
    }
    value += 12.8f;
    if (value > 15.0f) {
        value = 0.0f;
        phase = 0;
        finished = true;
        animating = false;
        ReleaseLock(button);
    }
    return true;
}

bool StepGlowPress(AbsObjButton& button, bool& animating, int& sizeAngle, int& alphaAngle,
                   bool& finished) {
    // The end is checked before animating, so a glow whose alpha ran out resets on the call after
    // its last step. From 90, falling by 14 reaches -8 after seven steps.
    if (alphaAngle < 0) {
        animating = false;
        alphaAngle = 90;
        sizeAngle = 30;
        finished = true;
        ReleaseLock(button);
    }
    if (!animating) return false;
    sizeAngle += 10;
    alphaAngle -= 14;
    return true;
}

void RearmButton(AbsObjButton& button) {
    // A disabled button stays disabled. Any other state goes back to idle.
    if (button.state != kButtonDisabled) button.state = kButtonIdle;
    ReleaseLock(button);
}

}  // namespace halvenne
