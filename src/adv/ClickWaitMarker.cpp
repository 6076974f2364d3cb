// Ring motion and drawing of the click-wait marker.
#include "adv/ClickWaitMarker.h"

#include <algorithm>

#include "adv/DegreeSine.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"

namespace halvenne {

// The current ring restarts at angle 80 with radius 0, and twoRings is cleared so only that ring
// is drawn until the next handover in Update.
void ClickWaitMarker::Reset() {
    currentRing = 0;
    twoRings = false;
    ringAngle[0] = ringAngle[1] = 80;
    ringRadius[0] = ringRadius[1] = 0.0f;
}

void ClickWaitMarker::Update() {
    // The check runs before the step, so a ring begun at 80 hands over on its 22nd update, when
    // its angle has reached 122; the other ring restarts and becomes current, and from then on
    // both are drawn.
    if (ringAngle[currentRing] > 120) {
        const int other = 1 - currentRing;
        ringAngle[other] = 80;
        ringRadius[other] = 0.0f;
        currentRing = other;
        twoRings = true;
    }
    for (int i = 0; i < 2; ++i) {
        ringAngle[i] += 2;
        ringRadius[i] += 0.3f;
        // Each ring grows by 0.3 pixels per update and restarts once its radius passes 18; until
        // then its angle stops at 180.
        if (ringRadius[i] > 18.0f) {
            ringAngle[i] = 80;
            ringRadius[i] = 0.0f;
        } else {
            ringAngle[i] = std::min(ringAngle[i], 180);
        }
    }
}

void ClickWaitMarker::Draw(bool heroineStyle) const {
    const uint32_t color =
        heroineStyle ? gamelib::MakeColor(255, 194, 224) : gamelib::MakeColor(192, 220, 255);
    gamelib::BlendGuard blend;
    auto ring = [&](int i) {
        gamelib::SetBlend(gamelib::kBlendAlpha,
                          static_cast<int>(DegreeSine(std::clamp(ringAngle[i], 80, 180)) * 255.0f));
        gamelib::DrawCircle(static_cast<float>(x + 9), static_cast<float>(y + 9), ringRadius[i],
                            color, true, 32);
    };
    // The older ring is drawn first so the current one lies over it.
    if (twoRings) ring(1 - currentRing);
    ring(currentRing);
}

}  // namespace halvenne
