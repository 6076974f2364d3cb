// The plain character picture and what every character transition shares.
#include "adv/PartsADVCharacter.h"

#include <algorithm>

#include "adv/ADVCharacterSlot.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

PartsADVCharacter::PartsADVCharacter(int picture, int pictureWidth, int pictureHeight, int x)
    : picture(picture), pictureHeight(pictureHeight), pictureWidth(pictureWidth), x(x) {}

void PartsADVCharacter::Update() {
    finished = true;
}

void PartsADVCharacter::Draw() const {
    ADVCharacterSlot::DrawScaled(picture, x, pictureWidth, pictureHeight);
}

void PartsADVCharacter::DrawAtLevel(int handle, int level) const {
    DrawAtBlendLevel(level,
                     [&] { ADVCharacterSlot::DrawScaled(handle, x, pictureWidth, pictureHeight); });
}

int PartsADVCharacter::MakeSilhouetteScreen() const {
    const int screen = gamelib::CreateScreen(pictureWidth, pictureHeight, true);
    if (screen != -1) RenderSilhouette(screen);
    return screen;
}

void PartsADVCharacter::RenderSilhouette(int screen) const {
    RenderIntoScreen(screen, true, [&] { gamelib::DrawPicture(0, 0, picture, true); });
}

float TransitionSeconds(float seconds) {
    return seconds >= 0.001f ? seconds : 0.001f;
}

bool StepFadeLevel(float& alpha, float seconds, bool fadingIn, float top) {
    const float step = top / (seconds * gamelib::kUpdatesPerSecond);
    if (fadingIn) {
        alpha += step;
        return alpha >= top;
    }
    alpha -= step;
    return alpha <= 0.0f;
}

int FadeLevel(float alpha, int top) {
    return std::clamp(static_cast<int>(alpha), 0, top);
}

void DrawAtBlendLevel(int level, const std::function<void()>& draw) {
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, level);
    draw();
}

void RenderIntoScreen(int screen, bool black, const std::function<void()>& draw) {
    if (screen == -1) return;
    gamelib::DrawTargetGuard target;
    if (!gamelib::SetDrawTarget(screen)) return;
    gamelib::BrightnessGuard brightness;
    gamelib::BlendGuard blend;
    gamelib::ClearDrawTarget();
    if (black) gamelib::SetBrightness(0, 0, 0);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    draw();
}

}  // namespace halvenne
