// Internal to the library layer: the current draw state as the rasteriser and the shape drawing
// read it (target with its clip rectangle, resolved blend parameters, sampling).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"

namespace gamelib::detail {

struct Vec2 {
    double x, y;
};

// The current target with its effective clip rectangle; null when nothing can be drawn.
struct Target {
    std::shared_ptr<Image> img;
    Rect clip{0, 0, 0, 0};
};

Target CurrentTarget();
// The blend mode, level and brightness resolved for one draw.
BlendParams CurrentBlend();
bool CurrentSamplingIsBilinear();

// DrawCoverage of a whole w x h mask that nobody changes while it is held (a glyph's): a recorded
// frame keeps the mask itself instead of a copy of it.
void DrawSharedCoverage(int x, int y, int w, int h,
                        const std::shared_ptr<const std::vector<uint8_t>>& mask, uint32_t color);

// The target and blend for masks drawn one after the other with nothing else between them (a
// string's glyphs), looked up once for all of them; false when none of them would change a pixel.
struct CoverageTarget {
    Target target;
    BlendParams bp;
};
bool CurrentCoverageTarget(CoverageTarget* on);
// DrawSharedCoverage onto a target looked up before.
void DrawSharedCoverage(const CoverageTarget& on, int x, int y, int w, int h,
                        const std::shared_ptr<const std::vector<uint8_t>>& mask, uint32_t color);

}  // namespace gamelib::detail
