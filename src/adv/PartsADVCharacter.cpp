// The plain character picture and what every character transition shares.
#include "adv/PartsADVCharacter.h"

#include <algorithm>

#include "adv/ADVCharacterSlot.h"
#include "gamelib/Graphics.h"

namespace halvenne {

PartsADVCharacter::PartsADVCharacter(int picture, int pictureWidth, int pictureHeight, int x)
    : picture(picture), pictureHeight(pictureHeight), pictureWidth(pictureWidth), x(x) {}

void PartsADVCharacter::Update() {
    finished = true;
}

void PartsADVCharacter::Draw() {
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
    const float step = top / (seconds * 30.0f);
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
    int mode = 0, oldLevel = 0;
    gamelib::GetBlend(&mode, &oldLevel);
    gamelib::SetBlend(gamelib::kBlendAlpha, level);
    draw();
    gamelib::SetBlend(mode, oldLevel);
}

void RenderIntoScreen(int screen, bool black, const std::function<void()>& draw) {
    if (screen == -1) return;
    const int target = gamelib::GetDrawTarget();
    if (!gamelib::SetDrawTarget(screen)) return;
    int r = 0, g = 0, b = 0, mode = 0, level = 0;
    gamelib::GetBrightness(&r, &g, &b);
    gamelib::GetBlend(&mode, &level);
    gamelib::ClearDrawTarget();
    if (black) gamelib::SetBrightness(0, 0, 0);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    draw();
    gamelib::SetBlend(mode, level);
    gamelib::SetBrightness(r, g, b);
    gamelib::SetDrawTarget(target);
}

}  // namespace halvenne
