// Her plain picture, its geometry, and the screens her transitions draw from.
#include "adv/PartsADV彼女立ち絵.h"

#include "adv/ADVCharacterSlot.h"
#include "frame/GirlfriendPicture.h"
#include "gamelib/Graphics.h"

namespace halvenne {

PartsADV彼女立ち絵::PartsADV彼女立ち絵(int body, int expression, const int& face)
    : body(body), expression(expression), face(face) {}

void PartsADV彼女立ち絵::Update() {
    finished = true;
}

void PartsADV彼女立ち絵::Draw() {
    DrawBodyAndFace(body, expression, face);
}

void PartsADV彼女立ち絵::BodyRect(int* x1, int* y1, int* x2, int* y2) {
    const float s = ADVCharacterSlot::sharedScale;
    // Halving after the truncation keeps both edges the same whole distance from the centre.
    const int half = static_cast<int>(s * -480.0f) / 2;
    *x1 = 400 + half;
    *y1 = 600 - static_cast<int>(s * 610.0f);
    *x2 = 400 - half;
    *y2 = 600;
}

void PartsADV彼女立ち絵::DrawBodyAndFace(int body, int expression, int face) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BodyRect(&x1, &y1, &x2, &y2);
    gamelib::DrawPictureStretch(x1, y1, x2, y2, body, true);
    const int faceBottom = y1 + static_cast<int>(ADVCharacterSlot::sharedScale * 311.0f);
    gamelib::DrawPicturePartStretch(x1, y1, x2, faceBottom, face * kGirlfriendFaceWidth, 0,
                                    kGirlfriendFaceWidth, kGirlfriendFaceHeight, expression, true);
}

void PartsADV彼女立ち絵::DrawOverBodyAtLevel(int screen, int level) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BodyRect(&x1, &y1, &x2, &y2);
    int mode = 0, oldLevel = 0;
    gamelib::GetBlend(&mode, &oldLevel);
    gamelib::SetBlend(gamelib::kBlendAlpha, level);
    gamelib::DrawPictureStretch(x1, y1, x2, y2, screen, true);
    gamelib::SetBlend(mode, oldLevel);
}

int PartsADV彼女立ち絵::MakeComposedScreen(bool silhouette) const {
    const int screen = gamelib::CreateScreen(kGirlfriendBodyWidth, kGirlfriendBodyHeight, true);
    if (screen != -1) RenderComposed(screen, silhouette);
    return screen;
}

void PartsADV彼女立ち絵::RenderComposed(int screen, bool silhouette) const {
    if (screen == -1) return;
    const int target = gamelib::GetDrawTarget();
    if (!gamelib::SetDrawTarget(screen)) return;
    int r = 0, g = 0, b = 0, mode = 0, level = 0;
    gamelib::GetBrightness(&r, &g, &b);
    gamelib::GetBlend(&mode, &level);
    gamelib::ClearDrawTarget();
    // Brightness 0 scales the colour away and keeps the alpha: her black shape.
    if (silhouette) gamelib::SetBrightness(0, 0, 0);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(0, 0, body, true);
    gamelib::DrawPicture(0, 0, expression, true);
    gamelib::SetBlend(mode, level);
    gamelib::SetBrightness(r, g, b);
    gamelib::SetDrawTarget(target);
}

}  // namespace halvenne
