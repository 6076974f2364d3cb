// Internal to the library layer: the current draw state as the rasteriser and the shape drawing
// read it (target with its clip rectangle, resolved blend parameters, sampling).
#pragma once

#include <memory>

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

}  // namespace gamelib::detail
