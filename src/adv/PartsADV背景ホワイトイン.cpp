// White flash: a half sine of white over the duration.
#include "adv/PartsADV背景ホワイトイン.h"

#include <algorithm>

#include "adv/DegreeSine.h"
#include "gamelib/System.h"

namespace halvenne {

PartsADV背景ホワイトイン::PartsADV背景ホワイトイン(const gamelib::SharedScreen& screen,
                                                   const std::array<int, 4>& rect, float seconds)
    : PartsADV背景(screen, rect), seconds(seconds) {
    ArmGuard(seconds * gamelib::kUpdatesPerSecond);
}

void PartsADV背景ホワイトイン::Update() {
    if (finished) return;
    if (seconds > 0.0f) {
        // A long flash whose step truncates to 0 degrees would never end.
        angle += std::max(1, static_cast<int>(180.0f / (seconds * gamelib::kUpdatesPerSecond)));
        if (angle >= 180) finished = true;
    } else {
        angle = 180;
        finished = true;
    }
    CountGuard();
}

void PartsADV背景ホワイトイン::Draw() const {
    if (finished) {
        DrawPlain();
        return;
    }
    if (angle >= 90) DrawPlain();
    DrawWhiteBox(static_cast<int>(DegreeSine(std::clamp(angle, 0, 180)) * 255.0f));
}

}  // namespace halvenne
