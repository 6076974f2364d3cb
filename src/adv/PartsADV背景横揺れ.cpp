// Shake: amplitudes 50, 34 and 14 pixels over 540 degrees, three quarters of the duration.
#include "adv/PartsADV背景横揺れ.h"

#include <algorithm>

#include "adv/DegreeSine.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

PartsADV背景横揺れ::PartsADV背景横揺れ(const gamelib::SharedScreen& screen,
                                       const std::array<int, 4>& rect, float seconds)
    : PartsADV背景(screen, rect), seconds(seconds) {
    // The guard is armed from the nominal update count, like the other transitions.
    ArmGuard(seconds * gamelib::kUpdatesPerSecond);
}

void PartsADV背景横揺れ::Update() {
    // A zero duration finishes at once, before the division below.
    if (seconds == 0.0f) finished = true;
    if (finished) return;
    const int n = swings;
    // The clamp keeps the angle inside 0..359 for DegreeSine.
    const int a = std::clamp(phaseDegrees, 0, 359);
    // The amplitude falls with each swing: 50 pixels for swing 0, 34 for swing 1 and 14 for swing
    // 2. It is applied to the phase from before this update's step.
    shift = static_cast<float>(50 - (std::max(n - 1, 0) * 4 + n * 16)) * DegreeSine(a);
    // The phase starts at 180 and gains 720 degrees over the whole duration.
    phaseAccumulator += 720.0f / (seconds * gamelib::kUpdatesPerSecond);
    phaseDegrees = static_cast<int>(phaseAccumulator) % 360;
    // A swing is counted each time the phase crosses 0/360 or 180. The third crossing comes after
    // 540 degrees, three quarters of the duration.
    if (upperHalf && phaseDegrees < 180) {
        upperHalf = false;
        swings += 1;
    } else if (!upperHalf && phaseDegrees > 180) {
        upperHalf = true;
        swings += 1;
    }
    if (swings >= 3) finished = true;
    CountGuard();
}

void PartsADV背景横揺れ::Draw() const {
    // The plain picture is drawn opaque every frame. While running, a copy at level 200 is shifted
    // sideways over it.
    DrawPlain();
    if (finished) return;
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, 200);
    gamelib::DrawPicturePartStretchF(
        shift, 0.0f, shift + gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
        static_cast<float>(sourceRect[0]), static_cast<float>(sourceRect[1]),
        static_cast<float>(sourceRect[2] - sourceRect[0]),
        static_cast<float>(sourceRect[3] - sourceRect[1]), screen, true);
}

}  // namespace halvenne
