// The plain background picture and what every transition shares.
#include "adv/PartsADV背景.h"

#include <algorithm>
#include <cmath>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// Each coordinate is clamped on its own, and their order is not checked. For example, x1 = 5000000
// becomes 1048576, and a rectangle with x2 < x1 stays reversed.
std::array<int, 4> PartsADV背景::ClampRect(const std::array<int, 4>& rect) {
    std::array<int, 4> clamped;
    for (size_t i = 0; i < rect.size(); ++i)
        clamped[i] = std::clamp(rect[i], -kCoordinateLimit, kCoordinateLimit);
    return clamped;
}

// The rectangle is clamped in the initialiser, so derived constructors that read sourceRect see
// bounded values.
PartsADV背景::PartsADV背景(const gamelib::SharedScreen& screen, const std::array<int, 4>& rect)
    : screen(screen), sourceRect(ClampRect(rect)) {}

void PartsADV背景::Update() {
    Finish();
}

void PartsADV背景::Draw() const {
    DrawPlain();
}

// Width and height are differences of clamped coordinates, at most 2^21 in size, so they cannot
// overflow an int.
void PartsADV背景::DrawPlain() const {
    gamelib::DrawPicturePartStretch(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                                    sourceRect[0], sourceRect[1], sourceRect[2] - sourceRect[0],
                                    sourceRect[3] - sourceRect[1], screen, true);
}

void PartsADV背景::DrawWhiteBox(int level) {
    // BlendGuard puts the caller's blend back when the scope ends.
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, level);
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                     gamelib::MakeColor(255, 255, 255), true);
}

void PartsADV背景::ArmGuard(float nominalFrames) {
    // The negated comparison also catches NaN, so zero, negative, NaN or huge durations all fall
    // back to 1e6 frames.
    if (!(nominalFrames > 0.0f) || nominalFrames > 1.0e6f) nominalFrames = 1.0e6f;
    // The guard allows 25 % more updates plus 5. For 1 second at 30 updates, 30 × 1.25 = 37.5
    // rounds up to 38, plus 5 gives 43.
    guardLeft_ = static_cast<int>(std::ceil(nominalFrames * 1.25f)) + 5;
}

void PartsADV背景::CountGuard() {
    // A count of -1 means ArmGuard was never called, so such parts are never cut short.
    if (finished || guardLeft_ < 0) return;
    if (--guardLeft_ <= 0) finished = true;
}

}  // namespace halvenne
