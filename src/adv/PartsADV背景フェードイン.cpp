// Fade-in: the level rises by 255 over the duration at 30 updates a second.
#include "adv/PartsADV背景フェードイン.h"

#include <algorithm>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

PartsADV背景フェードイン::PartsADV背景フェードイン(const gamelib::SharedScreen& screen,
                                                   const std::array<int, 4>& rect, float seconds)
    : PartsADV背景(screen, rect), seconds(seconds) {
    // The guard is armed with the nominal update count; a zero duration falls back to the
    // 1e6-frame limit.
    ArmGuard(seconds * gamelib::kUpdatesPerSecond);
}

void PartsADV背景フェードイン::Update() {
    if (finished) return;
    // A zero or negative duration jumps straight to full level and finishes on the first update.
    if (seconds > 0.0f) {
        // For example, 1 second adds 8.5 per update and reaches 255 after 30 updates.
        alpha += 255.0f / (seconds * gamelib::kUpdatesPerSecond);
    } else {
        alpha = 255.0f;
    }
    if (alpha >= 255.0f) finished = true;
    CountGuard();
}

void PartsADV背景フェードイン::Draw() const {
    if (finished) {
        DrawPlain();
        return;
    }
    // The clamp keeps the float level within 0..255. The guard restores the caller's blend after
    // the draw.
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, std::clamp(static_cast<int>(alpha), 0, 255));
    DrawPlain();
}

}  // namespace halvenne
