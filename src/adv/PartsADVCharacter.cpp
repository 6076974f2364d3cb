// The plain character picture and what every character transition shares.
#include "adv/PartsADVCharacter.h"

#include <algorithm>
#include <utility>

#include "adv/ADVCharacterSlot.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

// The picture is shared with the cache; the part only keeps a reference to it.
PartsADVCharacter::PartsADVCharacter(gamelib::SharedPicture picture, int pictureWidth,
                                     int pictureHeight, int x)
    : picture(std::move(picture)), pictureHeight(pictureHeight), pictureWidth(pictureWidth), x(x) {}

// The plain picture has no transition, so the first update finishes it.
void PartsADVCharacter::Update() {
    finished = true;
}

void PartsADVCharacter::Draw() const {
    ADVCharacterSlot::DrawScaled(picture, x, pictureWidth, pictureHeight);
}

void PartsADVCharacter::DrawAtLevel(gamelib::PictureRef handle, int level) const {
    DrawAtBlendLevel(level,
                     [&] { ADVCharacterSlot::DrawScaled(handle, x, pictureWidth, pictureHeight); });
}

// If the screen cannot be created, the handle is returned empty and nothing is rendered.
gamelib::ScreenHandle PartsADVCharacter::MakeSilhouetteScreen() const {
    gamelib::ScreenHandle screen(gamelib::CreateScreen(pictureWidth, pictureHeight, true));
    if (screen) RenderSilhouette(screen);
    return screen;
}

void PartsADVCharacter::RenderSilhouette(gamelib::ScreenRef screen) const {
    RenderIntoScreen(screen, true, [&] { gamelib::DrawPicture(0, 0, picture, true); });
}

// Keeps the divisor in StepFadeLevel above zero; zero, negative and NaN durations all become
// 0.001.
float TransitionSeconds(float seconds) {
    return seconds >= 0.001f ? seconds : 0.001f;
}

bool StepFadeLevel(float& alpha, float seconds, bool fadingIn, float top) {
    // With top 255, one second and 30 updates a second, each step is 8.5, so the far end is
    // reached on the 30th update. The last step may overshoot.
    const float step = top / (seconds * gamelib::kUpdatesPerSecond);
    if (fadingIn) {
        alpha += step;
        return alpha >= top;
    }
    alpha -= step;
    return alpha <= 0.0f;
}

int FadeLevel(float alpha, int top) {
    // Truncates, then clips any overshoot from the last step back into 0..top.
    return std::clamp(static_cast<int>(alpha), 0, top);
}

void DrawAtBlendLevel(int level, const std::function<void()>& draw) {
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, level);
    draw();
}

// The guards are made before any state changes, so draw target, brightness and blend are restored
// on every return, including the one after a failed SetDrawTarget.
void RenderIntoScreen(gamelib::ScreenRef screen, bool black, const std::function<void()>& draw) {
    if (!screen) return;
    gamelib::DrawTargetGuard target;
    if (!gamelib::SetDrawTarget(screen)) return;
    gamelib::BrightnessGuard brightness;
    gamelib::BlendGuard blend;
    // Clearing first keeps a render from piling up over the previous one.
    gamelib::ClearDrawTarget();
    if (black) gamelib::SetBrightness(0, 0, 0);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    draw();
}

}  // namespace halvenne
