// The plain character picture and what every character transition shares.
#include "adv/PartsADVCharacter.h"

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
    int mode = 0, oldLevel = 0;
    gamelib::GetBlend(&mode, &oldLevel);
    gamelib::SetBlend(gamelib::kBlendAlpha, level);
    ADVCharacterSlot::DrawScaled(handle, x, pictureWidth, pictureHeight);
    gamelib::SetBlend(mode, oldLevel);
}

int PartsADVCharacter::MakeSilhouetteScreen() const {
    const int screen = gamelib::CreateScreen(pictureWidth, pictureHeight, true);
    if (screen != -1) RenderSilhouette(screen);
    return screen;
}

void PartsADVCharacter::RenderSilhouette(int screen) const {
    if (screen == -1) return;
    const int target = gamelib::GetDrawTarget();
    if (!gamelib::SetDrawTarget(screen)) return;
    int r = 0, g = 0, b = 0, mode = 0, level = 0;
    gamelib::GetBrightness(&r, &g, &b);
    gamelib::GetBlend(&mode, &level);
    gamelib::ClearDrawTarget();
    // Brightness 0 scales the colour away and keeps the alpha: the picture's black shape.
    gamelib::SetBrightness(0, 0, 0);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(0, 0, picture, true);
    gamelib::SetBlend(mode, level);
    gamelib::SetBrightness(r, g, b);
    gamelib::SetDrawTarget(target);
}

float TransitionSeconds(float seconds) {
    return seconds >= 0.001f ? seconds : 0.001f;
}

}  // namespace halvenne
