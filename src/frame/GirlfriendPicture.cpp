// The girlfriend's part sheets and how their frames are laid over one another.
#include "frame/GirlfriendPicture.h"

#include <algorithm>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

// One column of frames per sheet: frame i is at (0, i * h, w, h).
struct PartSheet {
    const char* path;
    int w, h;
    int frames;
    int x, y;  // where the frame goes in its layer
};

constexpr PartSheet kHair = {"data/img/hair.png", 290, 401, 8, 95, 0};
constexpr PartSheet kBody = {"data/img/body.png", 480, 595, 9, 0, 15};
constexpr PartSheet kNose = {"data/img/nose.png", 32, 72, 8, 224, 117};
constexpr PartSheet kMouth = {"data/img/mouse.png", 56, 33, 7, 212, 185};
constexpr PartSheet kFrontHair = {"data/img/fronthair.png", 281, 310, 6, 100, 1};
constexpr PartSheet kEye = {"data/img/eye.png", 167, 102, 10, 157, 99};

void DrawPart(const PartSheet& sheet, int index) {
    const int frame = std::clamp(index, 0, sheet.frames - 1);
    const gamelib::PictureHandle picture(gamelib::LoadPicture(sheet.path));
    if (!picture) return;
    gamelib::DrawPicturePart(sheet.x, sheet.y, 0, frame * sheet.h, sheet.w, sheet.h, picture, true);
}

// Draws the parts into the screen in order, restoring the draw target afterwards.
void DrawLayer(gamelib::ScreenRef screen,
               std::initializer_list<std::pair<const PartSheet*, int>> parts) {
    gamelib::DrawTargetGuard keep;
    if (!gamelib::SetDrawTarget(screen)) return;
    for (const auto& [sheet, index] : parts) DrawPart(*sheet, index);
}

}  // namespace

gamelib::ScreenHandle ComposeGirlfriendBody(int hair, int body) {
    gamelib::ScreenHandle screen(
        gamelib::CreateScreen(kGirlfriendBodyWidth, kGirlfriendBodyHeight, true));
    if (screen) DrawGirlfriendBody(hair, body, screen);
    return screen;
}

gamelib::ScreenHandle ComposeGirlfriendFace(int nose, int mouth, int frontHair, int eye) {
    gamelib::ScreenHandle screen(
        gamelib::CreateScreen(kGirlfriendFaceWidth, kGirlfriendFaceHeight, true));
    if (screen) DrawGirlfriendFace(nose, mouth, frontHair, eye, screen);
    return screen;
}

void DrawGirlfriendBody(int hair, int body, gamelib::ScreenRef screen) {
    DrawLayer(screen, {{&kHair, hair}, {&kBody, body}});
}

void DrawGirlfriendFace(int nose, int mouth, int frontHair, int eye, gamelib::ScreenRef screen) {
    DrawLayer(screen, {{&kNose, nose}, {&kMouth, mouth}, {&kFrontHair, frontHair}, {&kEye, eye}});
}

}  // namespace halvenne
