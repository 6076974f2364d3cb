// The stripe picture: the pink silhouette and the strips that open over it and close away.
#include "scenes/StripePicture.h"

#include <algorithm>
#include <cmath>

#include "adv/DegreeSine.h"
#include "gamelib/Graphics.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// The silhouette's tilt; the owner turns it back by the same angle.
constexpr float kTilt = -0.6f;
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
    pictureScreen.reset(gamelib::CreateScreen(std::max(d, 1), std::max(d, 1), true));
    RenderSilhouette();
    stripScreen.reset(gamelib::CreateScreen(std::max(d, 1), std::max(d, 1), true));
    strips.assign(static_cast<size_t>(d / kStripWidth + 1), Strip{});
}

void StripePicture::RenderSilhouette() {
    {
        OffscreenPainter painter(pictureScreen);
        if (!painter.ok()) return;
        gamelib::DrawPictureRotated(static_cast<float>(d / 2), static_cast<float>(d / 2), 1.0,
                                    static_cast<double>(kTilt), source, true);
    }
    const gamelib::ScreenHandle tint(gamelib::CreateScreen(d, d, true));
    if (!tint) return;
    {
        OffscreenPainter painter(tint);
        gamelib::DrawBox(0, 0, d, d, kPink, true);
    }
    // Colour from the pink screen (selectors 4, 5, 6), alpha from the character (3).
    gamelib::BlendSelect(pictureScreen, tint, pictureScreen, 4, 5, 6, 3);
}

int StripePicture::CellLeft(int i) const {
    return i < half() ? kStripWidth * (half() - i - 1) : kStripWidth * i;
}

void StripePicture::DrawStrip(int left, int width) {
    gamelib::DrawPicturePart(left, 0, left, 0, width, d, pictureScreen, true);
    shown_.push_back({left, width});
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
