// Blinds: the frontier crosses 780 pixels in two thirds of the time, each blind opens in a third.
#include "adv/PartsADV背景ブラインドイン.h"

#include <algorithm>

#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// ratio maps screen x to source x, the same as the curtain's.
PartsADV背景ブラインドイン::PartsADV背景ブラインドイン(const gamelib::SharedScreen& screen,
                                                       const std::array<int, 4>& rect,
                                                       float seconds)
    : PartsADV背景(screen, rect),
      seconds(seconds),
      ratio(static_cast<float>(sourceRect[2] - sourceRect[0]) / gamelib::kWorkScreenWidth) {
    ArmGuard(seconds * gamelib::kUpdatesPerSecond);
}

void PartsADV背景ブラインドイン::Update() {
    if (finished) return;
    // With seconds = 3, the frontier moves 780 / 60 = 13 pixels per update. Blinds are then added
    // until the list holds one more than min(frontier, 820) / 20. At frontier 45, for example,
    // blinds 0, 1 and 2 exist, and the list never grows past 42.
    if (frontier < gamelib::kWorkScreenWidth) {
        frontier += 780.0f / ((seconds * 2.0f / 3.0f) * gamelib::kUpdatesPerSecond);
        // The blind count stays bounded by the screen width whatever the step.
        const size_t wanted = static_cast<size_t>(std::min(static_cast<int>(frontier), 820) / 20);
        while (wanted >= blindWidths.size()) blindWidths.push_back(0.0f);
    }
    // Every blind opens independently, including ones added this update.
    for (size_t i = 0; i < blindWidths.size(); ++i) {
        float& w = blindWidths[i];
        if (static_cast<int>(w) < 20) {
            // Each blind opens 20 pixels over a third of the duration and is capped at 20.
            w = std::min(20.0f, w + 20.0f / ((seconds / 3.0f) * gamelib::kUpdatesPerSecond));
        }
        // Blinds are added from the left, so the last one is the latest to open. The part finishes
        // only when the frontier is done and that last blind is fully open.
        if (frontier >= gamelib::kWorkScreenWidth && i + 1 == blindWidths.size() &&
            static_cast<int>(w) >= 20) {
            finished = true;
        }
    }
    // The guard ends the transition if float steps leave the last blind short.
    CountGuard();
}

void PartsADV背景ブラインドイン::Draw() const {
    if (finished) {
        DrawPlain();
        return;
    }
    for (size_t i = 0; i < blindWidths.size(); ++i) {
        // Blind i starts at screen x = 20i. Its source starts at the matching scaled offset inside
        // the rectangle.
        const float x = static_cast<float>(i) * 20.0f;
        const float w = blindWidths[i];
        gamelib::DrawPicturePartStretch(
            static_cast<int>(x), 0, static_cast<int>(x + w), gamelib::kWorkScreenHeight,
            static_cast<int>(x * ratio + sourceRect[0]), sourceRect[1], static_cast<int>(ratio * w),
            sourceRect[3] - sourceRect[1], screen, true);
    }
}

}  // namespace halvenne
