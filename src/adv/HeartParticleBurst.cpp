// Heart particles of a chosen choice.
#include "adv/HeartParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

void HeartParticleBurst::Emit(int x, int y, int count, gamelib::SharedPicture pic) {
    active = true;
    originX = x;
    originY = y;
    picture = std::move(pic);
    particles.clear();
    int w = 0, h = 0;
    pictureHeight = gamelib::GetPictureSize(picture, &w, &h) ? h : 0;
    for (int n = 0; n < count; ++n) {
        Particle p;
        // The draws keep this order so a seeded burst repeats exactly.
        p.driftLeft = gamelib::Random(1) != 0;
        const int driftTenths = gamelib::Random(9);
        p.drift = float(gamelib::Random(1)) + float(driftTenths) / 10.0f;
        const bool spinRight = gamelib::Random(1) != 0;
        const int spin = gamelib::Random(9);
        p.spinStep = spinRight ? float(spin) / 200.0f : float(spin) / -200.0f;
        p.thetaStep = 2.0f + float(gamelib::Random(9)) / 10.0f;
        p.theta = 90.0f;
        p.startY = y;
        p.alpha = 255.0f;
        p.spin = 0.0f;
        p.x = float(x);
        p.y = float(y);
        particles.push_back(p);
    }
}

void HeartParticleBurst::Move() {
    if (!active) return;
    size_t done = 0;
    const float h = float(pictureHeight);
    for (Particle& p : particles) {
        if (!(p.y > -h || p.alpha > 0.0f)) {
            ++done;
            continue;
        }
        p.x += p.driftLeft ? -p.drift : p.drift;
        // sin(d) taken as sin(180 - d), so the top of the climb is exactly 0 and a heart
        // ends exactly one picture height above the screen.
        const int degrees = 180 - std::clamp(int(p.theta), 90, 180);
        const float rise = float(std::sin(degrees * 3.14159265358979323846 / 180.0));
        p.y = (float(p.startY) + h) * rise - h;
        p.spin += p.spinStep;
        p.alpha -= 5.0f;
        p.theta += p.thetaStep;
    }
    if (done == particles.size()) active = false;
}

void HeartParticleBurst::Draw() const {
    if (!active) return;
    gamelib::BlendGuard blend;
    for (const Particle& p : particles) {
        gamelib::SetBlend(gamelib::kBlendAdd, int(p.alpha));
        gamelib::DrawPictureRotated(p.x, p.y, 1.0, p.spin, picture, true);
    }
}

}  // namespace halvenne
