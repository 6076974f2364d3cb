// The stripe picture: the pink silhouette and the strips that open over it and close away.
#include "scenes/StripePicture.h"

#include <algorithm>
#include <cmath>

#include "adv/DegreeSine.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// The silhouette's tilt; the owner turns it back by the same angle.
constexpr float kTilt = -0.6f;
// Pixels kept beyond the part of the square the work screen shows: a turned draw samples the
// neighbours of the points it maps.
constexpr int kSamplingMargin = 3;
constexpr uint32_t kPink = gamelib::MakeColor(212, 91, 152);
// The widths follow the sine from 290 degrees, just past its lowest point.
constexpr int kCurveStart = 290;
constexpr int kLastCurveStep = 69;

float Curve(int step) {
    return DegreeSine(kCurveStart + std::min(std::max(step, 0), kLastCurveStep)) + 1.0f;
}

}  // namespace

int StripePicture::OpenWidth(int step) {
    return static_cast<int>(Curve(step) * 25.0f * 10.0f);
}

int StripePicture::CloseWidth(int step) {
    return kStripWidth - static_cast<int>(Curve(step) * 25.0f * 4.0f);
}

StripePicture::StripePicture(gamelib::SharedPicture source) : source(std::move(source)) {
    gamelib::GetPictureSize(this->source, &w, &h);
    d = static_cast<int>(std::sqrt(static_cast<float>(w * w + h * h)) + 0.5f);
    FindShownPart();
    pictureScreen.reset(gamelib::CreateScreen(shownWidth, shownHeight, true));
    RenderSilhouette();
    stripScreen.reset(gamelib::CreateScreen(shownWidth, shownHeight, true));
    strips.assign(static_cast<size_t>(d / kStripWidth + 1), Strip{});
}

void StripePicture::FindShownPart() {
    // The owner puts the square's centre on the picture's and turns it by -kTilt: each corner of
    // the work screen, taken back through that turn, is a point of the square.
    const double turn = -static_cast<double>(kTilt);
    const double c = std::cos(turn), s = std::sin(turn);
    const double centre = d / 2;
    const double atX = x + w / 2, atY = y + h / 2;
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const int sx : {0, gamelib::kWorkScreenWidth}) {
        for (const int sy : {0, gamelib::kWorkScreenHeight}) {
            const double dx = sx - atX, dy = sy - atY;
            const double u = centre + c * dx + s * dy, v = centre - s * dx + c * dy;
            left = std::min(left, u);
            right = std::max(right, u);
            top = std::min(top, v);
            bottom = std::max(bottom, v);
        }
    }
    const auto within = [this](double v) {
        return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(d)));
    };
    shownLeft = within(std::floor(left) - kSamplingMargin);
    shownTop = within(std::floor(top) - kSamplingMargin);
    // A picture of nothing still gets screens to draw: one pixel of nothing.
    shownWidth = std::max(within(std::ceil(right) + kSamplingMargin) - shownLeft, 1);
    shownHeight = std::max(within(std::ceil(bottom) + kSamplingMargin) - shownTop, 1);
}

void StripePicture::RenderSilhouette() {
    {
        OffscreenPainter painter(pictureScreen);
        if (!painter.ok()) return;
        gamelib::DrawPictureRotated(static_cast<float>(d / 2 - shownLeft),
                                    static_cast<float>(d / 2 - shownTop), 1.0,
                                    static_cast<double>(kTilt), source, true);
    }
    const gamelib::ScreenHandle tint(gamelib::CreateScreen(shownWidth, shownHeight, true));
    if (!tint) return;
    {
        OffscreenPainter painter(tint);
        gamelib::DrawBox(0, 0, shownWidth, shownHeight, kPink, true);
    }
    // Colour from the pink screen (selectors 4, 5, 6), alpha from the character (3).
    gamelib::BlendSelect(pictureScreen, tint, pictureScreen, 4, 5, 6, 3);
}

void StripePicture::Draw() const {
    gamelib::DrawPictureRotatedAt(static_cast<float>(x + w / 2), static_cast<float>(y + h / 2),
                                  static_cast<float>(d / 2 - shownLeft),
                                  static_cast<float>(d / 2 - shownTop), 1.0, 1.0,
                                  -static_cast<double>(kTilt), stripScreen, true);
}

int StripePicture::CellLeft(int i) const {
    return i < half() ? kStripWidth * (half() - i - 1) : kStripWidth * i;
}

void StripePicture::DrawStrip(int left, int width) {
    shown_.push_back({left, width});
    // The column in the square, as far as the screens hold it.
    const int from = std::max(left - shownLeft, 0);
    const int to = std::min(left + width - shownLeft, shownWidth);
    if (from < to)
        gamelib::DrawPicturePart(from, 0, from, 0, to - from, shownHeight, pictureScreen, true);
}

void StripePicture::OpenStep() {
    const int n = static_cast<int>(strips.size());
    if (strips.back().width > kStripWidth - 1) {
        for (Strip& s : strips) s = Strip{0, kStripWidth};
        progress = 1;
        state = kOpened;
        return;
    }
    OffscreenPainter painter(stripScreen);
    shown_.clear();
    const auto grow = [](Strip& s) {
        if (s.width < kStripWidth) {
            s.width = OpenWidth(s.step);
            ++s.step;
        }
    };
    // Left strips grow leftwards from their cell's right edge, right strips rightwards.
    for (int i = 0; i <= progress && i < half(); ++i) {
        grow(strips[i]);
        DrawStrip(kStripWidth * (half() - i) - strips[i].width, strips[i].width);
    }
    for (int i = half(); i <= half() + progress && i < n; ++i) {
        grow(strips[i]);
        DrawStrip(kStripWidth * i, strips[i].width);
    }
    progress += 2;
}

void StripePicture::CloseStep() {
    const int n = static_cast<int>(strips.size());
    if (strips.back().width < 1) return;
    OffscreenPainter painter(stripScreen);
    shown_.clear();
    // Every strip shrinks towards its cell's left edge.
    for (int j = 0; j < half(); ++j) {
        Strip& s = strips[j];
        if (j > progress) {
            DrawStrip(kStripWidth * (half() - j) - s.width, s.width);
        } else if (s.width >= 1) {
            s.width = CloseWidth(s.step);
            ++s.step;
            DrawStrip(CellLeft(j), s.width);
        }
    }
    for (int i = half(); i < n; ++i) {
        Strip& s = strips[i];
        if (i > half() + progress) {
            DrawStrip(kStripWidth * i, s.width);
        } else if (s.width >= 1) {
            s.width = CloseWidth(s.step);
            ++s.step;
            DrawStrip(kStripWidth * i, s.width);
        }
    }
    progress += 1;
}

void StripePicture::RestoreGraphics() {
    RenderSilhouette();
    // Whatever the state, the columns the strip screen showed are drawn again as they were.
    const std::vector<Column> columns = std::move(shown_);
    shown_.clear();
    OffscreenPainter painter(stripScreen);
    for (const Column& c : columns) DrawStrip(c.left, c.width);
}

}  // namespace halvenne
