// Scroll then white: 70 % of the time pans a view of half the picture height from its top to its
// bottom, the white rising in the last 50 pixels; the rest lets the white fall away.
#include "adv/PartsADV背景下スクロールからホワイトイン.h"

#include <algorithm>

#include "adv/DegreeSine.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

namespace {

// A flat or upside-down rectangle would give no view at all (or divide by zero): such a
// part shows the screen-sized corner of the picture instead.
std::array<int, 4> UsableRect(const std::array<int, 4>& r) {
    if (r[3] <= r[1]) return {0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight};
    return r;
}

float AspectOf(const std::array<int, 4>& r) {
    return static_cast<float>(r[2] - r[0]) / static_cast<float>(r[3] - r[1]);
}

}  // namespace

PartsADV背景下スクロールからホワイトイン::PartsADV背景下スクロールからホワイトイン(
    const gamelib::SharedScreen& screen, const std::array<int, 4>& rect, float seconds)
    : PartsADV背景(screen, UsableRect(ClampRect(rect))),
      scrollSeconds(seconds * 0.7f),
      whiteSeconds(seconds * 0.3f),
      aspect(AspectOf(sourceRect)) {
    int w = 0, h = 0;
    if (gamelib::GetPictureSize(screen, &w, &h)) {
        pictureWidth = w;
        pictureHeight = h;
    }
    viewHeight = static_cast<int>(pictureHeight / 300.0 * 150);
    viewWidth = static_cast<int>(viewHeight * aspect);
    ArmGuard(seconds * gamelib::kUpdatesPerSecond);
}

void PartsADV背景下スクロールからホワイトイン::Update() {
    if (finished) return;
    const int d = pictureHeight - viewHeight;
    if (phase == 0) {
        if (scrollSeconds > 0.0f) {
            int step = static_cast<int>(d / (scrollSeconds * gamelib::kUpdatesPerSecond));
            if (step < 1 && d > 0) step = 1;  // a slow pan must still reach the bottom
            offset += step;
            if (offset + 50.0 >= d) {
                const double left = std::max(
                    0.001,
                    static_cast<double>(scrollSeconds) * gamelib::kUpdatesPerSecond - scrollFrames);
                angle += std::max(1, static_cast<int>(90.0 / left));
            } else {
                scrollFrames += 1;
            }
            if (angle < 90) offset = std::min(offset, d);
        } else {
            angle = 90;
        }
        if (angle >= 90) {
            phase = 1;
            offset = d;
        }
    } else {
        const float frames = whiteSeconds * gamelib::kUpdatesPerSecond;
        const int step = frames > 0.0f ? static_cast<int>(180.0f / frames) : 180;
        angle += std::max(1, step);
        if (angle >= 180) finished = true;
    }
    CountGuard();
}

void PartsADV背景下スクロールからホワイトイン::Draw() const {
    if (finished) {
        DrawPlain();
        return;
    }
    if (phase == 0) {
        const int d = pictureHeight - viewHeight;
        gamelib::DrawPicturePartStretchF(
            0.0f, 0.0f, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
            (pictureWidth - viewWidth) * 0.5f, static_cast<float>(std::min(offset, d)),
            static_cast<float>(viewWidth), static_cast<float>(viewHeight), screen, true);
    } else {
        DrawPlain();
    }
    DrawWhiteBox(static_cast<int>(DegreeSine(std::clamp(angle, 0, 180)) * 255.0f));
}

}  // namespace halvenne
