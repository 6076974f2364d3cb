// Per-row pixel kernels of the compositor: the blend modes and picture sampling.
//
// Every kernel has one scalar definition of its arithmetic; the SSE2 paths compute exactly
// the same integers, so results never depend on the machine.
#pragma once

#include <cstdint>

#include "gamelib/Graphics.h"

namespace gamelib {
namespace detail {

// x / 255 rounded to nearest, exact for 0 <= x <= 65535.
inline uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The blend state resolved for one draw: level clamped, brightness folded into the colour
// factors (fr, fg, fb = B * L / 255, all 0..255).
struct BlendParams {
    BlendMode mode = kBlendAlpha;
    int level = 255;
    int fr = 255, fg = 255, fb = 255;
};

BlendParams MakeBlendParams(BlendMode mode, int level, int br, int bg, int bb);

// True when a draw with these parameters cannot change any destination pixel.
bool BlendIsNoOp(const BlendParams& p);

// Blends n premultiplied source pixels onto dst. trans = false draws every source pixel
// as opaque (its alpha read as 255, its colour as stored).
void BlendRow(Pixel* dst, const Pixel* src, int n, const BlendParams& p, bool trans);

// The same for one pixel; the reference the row kernel must agree with.
void BlendPixel(Pixel* dst, Pixel src, const BlendParams& p, bool trans);

// A source rectangle in picture pixels that sampling may read, half-open.
struct SampleClamp {
    int x0, y0, x1, y1;
};

// Fills out[0..n) by sampling src along a line of dest pixel centres. u, v are the source
// coordinates of the first centre and du, dv the step per pixel, all in 32.32 fixed point.
// Nearest takes the texel containing the point; bilinear weighs the four texels around
// it (texel centres at +0.5), each index clamped into the clamp rectangle.
void SampleRow(const Pixel* src, int stride, const SampleClamp& clamp, bool bilinear, int64_t u,
               int64_t v, int64_t du, int64_t dv, int n, Pixel* out);

}  // namespace detail
}  // namespace gamelib
