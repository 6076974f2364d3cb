// The backdrop of drifting, softly blurred light circles that the menu scenes draw over their
// background; one set of 50 particles is shared by every backdrop alive.
#pragma once

#include <memory>
#include <vector>

#include "gamelib/CoverageMask.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// One light: a blurred white circle kept as its coverage, fading in and out at a fixed height
// while it drifts sideways.
struct Particle {
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 120;
    // The circle is drawn with this margin around the particle's box, for the blur to spread
    // into.
    static constexpr int kMargin = 40;

    int width = kWidth;
    int height = kHeight;
    int areaLeft = 0, areaTop = 0, areaRight = gamelib::kWorkScreenWidth,
        areaBottom = gamelib::kWorkScreenHeight;
    int startDelay = 0;  // updates before it starts
    int x = 0;
    int y = 0;
    float speed = 0.0f;  // pixels an update, negative to the left
    float drift = 0.0f;  // pixels moved since it (re)started
    float alpha = 0.0f;  // 0..255
    bool falling = false;
    int diameter = 0;
    int blurStrength = 0;  // of the blur the light is rendered with
    // What the blurred circle covers of the part that is drawn, in a picture of
    // (width + 80) x (height + 80); rendered when the particle is first needed.
    gamelib::CoverageMask light;
    bool rendered = false;

    // Draws a new position and speed over the area (x, y, magnitude, then sign).
    void DrawPlaceAndSpeed();
    // Draws the circle, blurs it at blurStrength and keeps its coverage as the light.
    void Render();
};

// The particles are made by the first backdrop while no other lives and freed by the last
// one; every backdrop in between (a scene passes its backdrop to the scene it builds, which
// copies it) lists the same particles in the same order, so they carry on across scenes.
class ParticleBackdrop {
  public:
    static constexpr int kParticles = 50;

    ParticleBackdrop();
    ParticleBackdrop(const ParticleBackdrop& other);
    ParticleBackdrop& operator=(const ParticleBackdrop&) = delete;
    ~ParticleBackdrop();

    // One step of every particle: a waiting particle counts its delay down; the others drift,
    // fade in to 255 and out to 0, then start again at a new place and speed.
    void Update();
    // Every particle at the smaller of its alpha and the blend level in force, so a caller
    // that fades the screen by lowering the level fades the particles with it. The caller's
    // blend mode and level are kept.
    void Draw() const;
    // Renders every particle's circle and blur again, each at a new strength (after a graphics
    // reset), as each is next needed.
    void RestoreGraphics();
    // Renders now every light not rendered yet, for a scene that shows the backdrop only some
    // way into its run (the opening's film): no frame of it then pays for the blurs.
    void RenderAll();

    const std::vector<Particle*>& particles() const { return list_; }
    // How many backdrops are alive in the process.
    static int LiveCount();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::vector<Particle*> list_;
};

}  // namespace halvenne
