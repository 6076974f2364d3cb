// The light-particle backdrop: shared particles, their steps and their drawing.
#include "scenes/ParticleBackdrop.h"

#include <algorithm>
#include <cmath>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// The particles every live backdrop lists, while any lives.
std::weak_ptr<void> g_sharedParticles;
int g_liveCount = 0;

constexpr int kCircleVertices = 32;
constexpr int kBlurPixelWidth = 16;
constexpr int kMaxBlurStrength = 2000;
constexpr int kAlphaRate = 5;  // alpha change per pixel of speed

}  // namespace

struct ParticleBackdrop::Shared {
    std::vector<std::unique_ptr<Particle>> particles;
};

void Particle::DrawPlaceAndSpeed() {
    x = areaLeft + gamelib::Random(areaRight - areaLeft);
    y = areaTop + gamelib::Random(areaBottom - areaTop);
    speed = static_cast<float>((gamelib::Random(50) + 10.0) / 100.0);
    if (gamelib::Random(1) == 1) speed = -speed;
}

void Particle::Render() {
    {
        OffscreenPainter painter(screen);
        if (painter.ok())
            gamelib::DrawCircle((width + 2 * kMargin) * 0.5f, (height + 2 * kMargin) * 0.5f,
                                diameter * 0.5f, gamelib::MakeColor(255, 255, 255), true,
                                kCircleVertices);
    }
    gamelib::FilterGauss(screen, kBlurPixelWidth, gamelib::Random(kMaxBlurStrength));
    FindVisiblePart();
}

void Particle::FindVisiblePart() {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    visibleLeft = visibleTop = visibleRight = visibleBottom = 0;
    if (!gamelib::ReadPixels(screen, &px, &w, &h)) return;
    int left = w, top = h, right = 0, bottom = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (px[size_t(y) * size_t(w) + size_t(x)].a != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    if (left >= right) return;
    visibleLeft = left;
    visibleTop = top;
    visibleRight = right;
    visibleBottom = bottom;
}

ParticleBackdrop::ParticleBackdrop() {
    shared_ = std::static_pointer_cast<Shared>(g_sharedParticles.lock());
    if (!shared_) {
        shared_ = std::make_shared<Shared>();
        for (int i = 0; i < kParticles; ++i) {
            auto p = std::make_unique<Particle>();
            // The random numbers are drawn in this order: delay, place, speed, diameter, blur.
            p->startDelay = gamelib::Random(60);
            p->DrawPlaceAndSpeed();
            p->screen.reset(gamelib::CreateScreen(p->width + 2 * Particle::kMargin,
                                                  p->height + 2 * Particle::kMargin, true));
            p->diameter = 30 + gamelib::Random(p->width - 30);
            p->Render();
            shared_->particles.push_back(std::move(p));
        }
        g_sharedParticles = shared_;
    }
    for (auto& p : shared_->particles) list_.push_back(p.get());
    ++g_liveCount;
}

ParticleBackdrop::ParticleBackdrop(const ParticleBackdrop& other)
    : shared_(other.shared_), list_(other.list_) {
    ++g_liveCount;
}

ParticleBackdrop::~ParticleBackdrop() {
    --g_liveCount;
}

int ParticleBackdrop::LiveCount() {
    return g_liveCount;
}

void ParticleBackdrop::Update() {
    for (Particle* p : list_) {
        if (p->startDelay > 0) {
            --p->startDelay;
            continue;
        }
        p->drift += p->speed;
        const float change = std::fabs(p->speed * kAlphaRate);
        if (!p->falling) {
            p->alpha += change;
            if (p->alpha > 255.0f) {
                p->alpha = 255.0f;
                p->falling = true;
            }
        } else {
            p->alpha -= change;
            if (p->alpha < 0.0f) {
                p->DrawPlaceAndSpeed();
                p->drift = 0.0f;
                p->alpha = 0.0f;
                p->falling = false;
            }
        }
    }
}

void ParticleBackdrop::Draw() const {
    int level = 255;
    gamelib::GetBlend(nullptr, &level);
    const gamelib::BlendGuard blend;
    for (const Particle* p : list_) {
        const int drawLevel = std::min(level, static_cast<int>(p->alpha));
        if (drawLevel <= 0) continue;  // nothing to see
        gamelib::SetBlend(gamelib::kBlendAlpha, drawLevel);
        // The part (20, 20)-(180, 180) of the screen lands at (x + drift, y), so the circle's
        // centre is at (x + drift + 80, y + 80). Of that part only what the blur reached is
        // copied: transparent pixels would leave the screen as it is.
        const int m = Particle::kMargin / 2;
        const int left = std::max(m, p->visibleLeft);
        const int top = std::max(m, p->visibleTop);
        const int right = std::min(m + p->width + Particle::kMargin, p->visibleRight);
        const int bottom = std::min(m + p->height + Particle::kMargin, p->visibleBottom);
        if (left >= right || top >= bottom) continue;
        gamelib::DrawPicturePart(static_cast<int>(p->drift) + p->x + left - m, p->y + top - m, left,
                                 top, right - left, bottom - top, p->screen, true);
    }
}

void ParticleBackdrop::RestoreGraphics() {
    for (Particle* p : list_) p->Render();
}

}  // namespace halvenne
