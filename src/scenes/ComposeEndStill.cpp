// The end-still sheets, the cell each part index picks in them, and their painting order.
#include "scenes/ComposeEndStill.h"

#include <algorithm>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

// One column of cells per sheet: cell c is at (0, c * h, w, h).
struct EndStillSheet {
    const char* path;
    int w, h;
    int x, y;  // where the cell goes in the still
};

constexpr EndStillSheet kBackBack = {"data/img/endstill_backback.png", 513, 543, 287, 57};
constexpr EndStillSheet kFrontBack = {"data/img/endstill_frontback.png", 156, 433, 321, 167};
constexpr EndStillSheet kBody = {"data/img/endstill_body.png", 437, 527, 364, 74};
constexpr EndStillSheet kBackFront = {"data/img/endstill_backfront.png", 405, 431, 379, 51};
constexpr EndStillSheet kNose = {"data/img/endstill_nose.png", 83, 125, 495, 325};
constexpr EndStillSheet kMouth = {"data/img/endstill_mouse.png", 126, 79, 513, 412};
constexpr EndStillSheet kFrontFront = {"data/img/endstill_frontfront.png", 556, 544, 244, 56};
constexpr EndStillSheet kEye = {"data/img/endstill_eye.png", 315, 251, 385, 224};
constexpr EndStillSheet kHero = {"data/img/endstill_me.png", kEndStillWidth, kEndStillHeight, 0, 0};

// The back of the front hair has cells for front hair 0..4 only; higher ones hide it.
constexpr int kLastFrontBackCell = 4;

// The front of the hair: hair 4, 5 and 6 have cells 1, 2 and 3, every other hair cell 0.
int BackFrontCell(int hair) {
    return hair >= 4 && hair <= 6 ? hair - 3 : 0;
}

void DrawCell(const EndStillSheet& sheet, int cell, int lastCell) {
    cell = std::clamp(cell, 0, lastCell);
    const gamelib::PictureHandle picture(gamelib::LoadPicture(sheet.path));
    if (!picture) return;
    gamelib::DrawPicturePart(sheet.x, sheet.y, 0, cell * sheet.h, sheet.w, sheet.h, picture, true);
}

}  // namespace

gamelib::ScreenHandle ComposeEndStill(int hair, int body, int nose, int mouth, int frontHair,
                                      int eye) {
    gamelib::ScreenHandle screen(gamelib::CreateScreen(kEndStillWidth, kEndStillHeight, true));
    if (!screen) return screen;
    gamelib::DrawTargetGuard target(screen);
    gamelib::ClearDrawTarget();
    DrawCell(kBackBack, hair, 7);
    if (frontHair <= kLastFrontBackCell) DrawCell(kFrontBack, frontHair, kLastFrontBackCell);
    DrawCell(kBody, body, 8);
    DrawCell(kBackFront, BackFrontCell(hair), 3);
    DrawCell(kNose, nose, 7);
    DrawCell(kMouth, mouth, 6);
    DrawCell(kFrontFront, frontHair, 5);
    DrawCell(kEye, eye, 9);
    DrawCell(kHero, 0, 0);
    return screen;
}

bool PaintEndStillOverPark(gamelib::ScreenRef screen, gamelib::PictureRef parkPicture, int hair,
                           int body, int nose, int mouth, int frontHair, int eye) {
    const gamelib::ScreenHandle still = ComposeEndStill(hair, body, nose, mouth, frontHair, eye);
    if (!still) return false;
    bool drawn = false;
    {
        gamelib::DrawTargetGuard target;
        drawn = gamelib::SetDrawTarget(screen);
        if (drawn) {
            gamelib::DrawPicture(-200, -305, parkPicture, true);
            gamelib::DrawPicture(0, 0, still, true);
        }
    }
    return drawn;
}

}  // namespace halvenne
