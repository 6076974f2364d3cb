// Her plain picture, its geometry, and the screens her transitions draw from.
#include "adv/PartsADV彼女立ち絵.h"

#include "adv/ADVCharacterSlot.h"
#include "adv/PartsADVCharacter.h"
#include "frame/GirlfriendPicture.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// The two screens are moved in; face picks the expression's cell.
PartsADV彼女立ち絵::PartsADV彼女立ち絵(gamelib::SharedScreen body, gamelib::SharedScreen expression,
                                       const int& face)
    : body(std::move(body)), expression(std::move(expression)), face(face) {}

void PartsADV彼女立ち絵::Update() {
    finished = true;
}

void PartsADV彼女立ち絵::Draw() const {
    DrawBodyAndFace(body, expression, face);
}

// With sharedScale 0.75, half is -360 / 2 = -180, giving x 220 to 580 centred on 400; the top is
// 600 - 457 = 143 and the bottom 600.
void PartsADV彼女立ち絵::BodyRect(int* x1, int* y1, int* x2, int* y2) {
    const float s = ADVCharacterSlot::sharedScale;
    // Halving after the truncation keeps both edges the same whole distance from the centre.
    const int half = static_cast<int>(s * -480.0f) / 2;
    *x1 = 400 + half;
    *y1 = gamelib::kWorkScreenHeight - static_cast<int>(s * 610.0f);
    *x2 = 400 - half;
    *y2 = gamelib::kWorkScreenHeight;
}

void PartsADV彼女立ち絵::DrawBodyAndFace(gamelib::PictureRef body, gamelib::PictureRef expression,
                                         int face) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BodyRect(&x1, &y1, &x2, &y2);
    gamelib::DrawPictureStretch(x1, y1, x2, y2, body, true);
    // The chosen face cell is stretched over the body's top part, whose height is 311 source
    // pixels scaled the same way.
    const int faceBottom = y1 + static_cast<int>(ADVCharacterSlot::sharedScale * 311.0f);
    gamelib::DrawPicturePartStretch(x1, y1, x2, faceBottom, face * kGirlfriendFaceWidth, 0,
                                    kGirlfriendFaceWidth, kGirlfriendFaceHeight, expression, true);
}

// Stretches a prepared screen, such as a composed or silhouette one, over the body's rectangle at
// the level.
void PartsADV彼女立ち絵::DrawOverBodyAtLevel(gamelib::PictureRef screen, int level) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BodyRect(&x1, &y1, &x2, &y2);
    DrawAtBlendLevel(level, [&] { gamelib::DrawPictureStretch(x1, y1, x2, y2, screen, true); });
}

// The screen is the size of the body picture; empty if it cannot be created.
gamelib::ScreenHandle PartsADV彼女立ち絵::MakeComposedScreen(bool silhouette) const {
    gamelib::ScreenHandle screen(
        gamelib::CreateScreen(kGirlfriendBodyWidth, kGirlfriendBodyHeight, true));
    if (screen) RenderComposed(screen, silhouette);
    return screen;
}

// Body, then expression over it, both unscaled at the screen's origin. With silhouette set, the
// two come out as one black shape.
void PartsADV彼女立ち絵::RenderComposed(gamelib::ScreenRef screen, bool silhouette) const {
    RenderIntoScreen(screen, silhouette, [&] {
        gamelib::DrawPicture(0, 0, body, true);
        gamelib::DrawPicture(0, 0, expression, true);
    });
}

}  // namespace halvenne
