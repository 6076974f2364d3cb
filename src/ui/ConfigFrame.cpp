// Rendering and drawing the panels' shared frame.
#include "ui/ConfigFrame.h"

#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/Graphics.h"
#include "ui/BoxFills.h"
#include "ui/ConfigColours.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char16_t kKey[] = u"MENUSYSTEM_CONFIGBOX";
constexpr int kC = ConfigFrame::kCorner;
constexpr int kW = ConfigFrame::kWidth;
constexpr int kH = ConfigFrame::kHeight;
// The dialog box picture's right and bottom corner cells.
constexpr int kBoxRight = 554;
constexpr int kBoxBottom = 163;
// The frame's colour: white drawn under this brightness.
constexpr int kFrameR = 255, kFrameG = 192, kFrameB = 224;
constexpr uint32_t kFramePink = gamelib::MakeColor(kFrameR, kFrameG, kFrameB);

}  // namespace

void ConfigFrame::Render(gamelib::ScreenRef screen) {
    OffscreenPainter painter(screen);
    if (!painter.ok()) return;
    // The white corners and fills come out pink under this brightness.
    gamelib::SetBrightness(kFrameR, kFrameG, kFrameB);
    const gamelib::SharedPicture box = GetCachedImage("data/img/dialogbox.png");
    gamelib::DrawPicturePart(0, 0, 0, 0, kC, kC, box, true);
    gamelib::DrawPicturePart(kW - kC, 0, kBoxRight, 0, kC, kC, box, true);
    gamelib::DrawPicturePart(0, kH - kC, 0, kBoxBottom, kC, kC, box, true);
    gamelib::DrawPicturePart(kW - kC, kH - kC, kBoxRight, kBoxBottom, kC, kC, box, true);
    gamelib::DrawBox(kC, 0, kW - kC, kH, kConfigWhite, true);
    gamelib::DrawBox(0, kC, kW, kH - kC, kConfigWhite, true);
}

gamelib::SharedScreen ConfigFrame::Acquire() {
    gamelib::SharedScreen screen = FindOrCreateNamedScreen(kKey, kW, kH);
    if (screen) Render(screen);
    return screen;
}

void ConfigFrame::Restore() {
    if (const gamelib::SharedScreen screen = FindNamedScreen(kKey)) Render(screen);
}

void ConfigFrame::Draw(gamelib::PictureRef frame, int x, int y) {
    gamelib::DrawPicture(x, y, frame, true);
}

void ConfigFrame::DrawStretched(gamelib::PictureRef frame, int x1, int y1, int x2, int y2) {
    gamelib::DrawPicturePart(x1, y1, 0, 0, kC, kC, frame, true);
    gamelib::DrawPicturePart(x2 - kC, y1, kW - kC, 0, kC, kC, frame, true);
    gamelib::DrawPicturePart(x1, y2 - kC, 0, kH - kC, kC, kC, frame, true);
    gamelib::DrawPicturePart(x2 - kC, y2 - kC, kW - kC, kH - kC, kC, kC, frame, true);
    // Between the corners the frame is one even pink: filled rather than stretched, the middle
    // column over the whole height, then the sides beside it, no pixel twice.
    gamelib::DrawBox(x1 + kC, y1, x2 - kC, y2, kFramePink, true);
    gamelib::DrawBox(x1, y1 + kC, x1 + kC, y2 - kC, kFramePink, true);
    gamelib::DrawBox(x2 - kC, y1 + kC, x2, y2 - kC, kFramePink, true);
}

void ConfigFrame::DrawPanel(ScreenRect box, const std::vector<ScreenRect>& frames) {
    const ScreenRect inside = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillRing(box, inside, kConfigRose);
    std::vector<ScreenRect> covered;
    for (const ScreenRect& f : frames) {
        const auto parts = OpaqueParts(f.left, f.top, f.right, f.bottom);
        covered.insert(covered.end(), parts.begin(), parts.end());
    }
    FillBoxExcept(inside, kConfigWhite, covered);
}

std::vector<ScreenRect> ConfigFrame::OpaqueParts(int x1, int y1, int x2, int y2) {
    return {{x1 + kC, y1, x2 - kC, y2}, {x1, y1 + kC, x2, y2 - kC}};
}

}  // namespace halvenne
