// The light-particle backdrop: shared particles, their steps and their drawing.
#include "scenes/ParticleBackdrop.h"

#include <algorithm>
#include <cmath>

#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/UniqueHandle.h"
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
constexpr uint32_t kWhite = gamelib::MakeColor(255, 255, 255);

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
    const int w = width + 2 * kMargin, h = height + 2 * kMargin;
    // The circle is drawn as a picture and kept as the coverage of white that it is, then
    // blurred as coverage: a quarter of the bytes to blur, to keep and to read at every draw.
    const gamelib::ScreenHandle screen(gamelib::CreateScreen(w, h, true));
    {
        OffscreenPainter painter(screen);
        if (painter.ok())
            gamelib::DrawCircle(w * 0.5f, h * 0.5f, diameter * 0.5f, kWhite, true, kCircleVertices);
    }
    std::vector<gamelib::Pixel> px;
    int pw = 0, ph = 0;
    // Of the picture only the part (20, 20)-(180, 180) is ever drawn.
    const int m = kMargin / 2;
    light = gamelib::ReadPixels(screen, &px, &pw, &ph)
                ? gamelib::CoverageMask::FromPixels(pw, ph, px, kWhite)
                      .Blurred(kBlurPixelWidth, blurStrength)
                      .Cropped(m, m, m + width + kMargin, m + height + kMargin)
                : gamelib::CoverageMask();
    rendered = true;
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
            p->diameter = 30 + gamelib::Random(p->width - 30);
            // Rendered when first needed: fifty blurs would hold up the frame that makes them.
            p->blurStrength = gamelib::Random(kMaxBlurStrength);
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
        if (!p->rendered) p->Render();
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

void ParticleBackdrop::RenderAll() {
    for (Particle* p : list_)
        if (!p->rendered) p->Render();
}

void ParticleBackdrop::Draw() const {
    int level = 255;
    gamelib::GetBlend(nullptr, &level);
    const gamelib::BlendGuard blend;
    for (Particle* p : list_) {
        const int drawLevel = std::min(level, static_cast<int>(p->alpha));
        if (drawLevel <= 0) continue;  // nothing to see
        if (!p->rendered) p->Render();
        gamelib::SetBlend(gamelib::kBlendAlpha, drawLevel);
        // The picture's part (20, 20)-(180, 180) lands at (x + drift, y), so the circle's centre
        // is at (x + drift + 80, y + 80).
        const int m = Particle::kMargin / 2;
        p->light.Draw(static_cast<int>(p->drift) + p->x - m, p->y - m);
    }
}

void ParticleBackdrop::RestoreGraphics() {
    for (Particle* p : list_) {
        p->blurStrength = gamelib::Random(kMaxBlurStrength);
        p->rendered = false;
        p->light = gamelib::CoverageMask();
    }
}

}  // namespace halvenne
