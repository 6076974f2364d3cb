// Per-row pixel kernels of the compositor: the blend modes and picture sampling.
//
// Every kernel has one scalar definition of its arithmetic; the SSE2 paths, and the AVX2 and
// AVX-512 ones chosen when the program runs on a machine that has them, compute exactly the
// same integers, so results never depend on the machine.
#pragma once

#include <cstddef>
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

// BlendRow over h rows of n pixels, the rows stride pixels apart in each image; the blend
// state is worked out once for all of them.
void BlendRect(Pixel* dst, size_t dstStride, const Pixel* src, size_t srcStride, int n, int h,
               const BlendParams& p, bool trans);

// Blends n pixels of one colour (0xRRGGBB) at the coverages cov[0..n) onto dst: each source
// pixel is the colour premultiplied by its coverage c,
//   s = (R·c, G·c, B·c, c), every product x·y of 8-bit values rounded as Div255(x * y),
// blended as BlendRow blends a picture's pixels with trans:
//   kBlendAlpha:   s' = (s.rgb·B·L, s.a·L); d = s' + d·(1 − s'.a)
//   kBlendAdd:     d.rgb = min(1, d.rgb + s.rgb·B·L); d.a = min(1, d.a + s.a·L)
//   kBlendAlphaX4: s.rgb' = min(1, s.rgb·B·4L), then as kBlendAlpha.
// A coverage of 0 leaves its pixel as it is in every mode. A quarter of a picture's bytes are
// read, so light shapes drawn over and over cost far less than their pictures would.
void BlendMaskRow(Pixel* dst, const uint8_t* cov, int n, uint32_t color, const BlendParams& p);

// A row's stretch [x0, x1) outside which a mask's coverage is 0.
struct MaskSpan {
    int x0, x1;
};

// BlendMaskRow over h rows of a mask, covStride bytes apart, onto rows of dst dstStride pixels
// apart (both pointers at the mask's column 0 of its first row): row k over its span clipped to
// [x0, x1). Its draw's state is worked out once for all of them.
void BlendMaskRows(Pixel* dst, size_t dstStride, const uint8_t* cov, size_t covStride,
                   const MaskSpan* spans, int h, int x0, int x1, uint32_t color,
                   const BlendParams& p);

// The same for one pixel: the reference the row kernel must agree with.
void BlendMaskPixel(Pixel* dst, uint8_t c, uint32_t color, const BlendParams& p);

// Sets n pixels to one value, a vector at a time: every frame starts with a clear.
void FillRow(Pixel* dst, size_t n, Pixel value);

// Makes dst[0..n) equal to src[0..n), writing only where they differ. Returns false when they
// were equal already; otherwise *lo and *hi are the first and one past the last pixel that
// differed.
bool CopyChangedPixels(Pixel* dst, const Pixel* src, int n, int* lo, int* hi);

// Makes the window's words out[0..n) show the pixels in[0..n): 0xAARRGGBB in the machine's
// byte order, alpha 255, the pixels' colour as stored. Each group of words is converted and
// compared in registers and stored only when it differs, so showing a changed region reads it
// and the window's picture once. Returns false when every word was equal already; otherwise
// *lo and *hi are the first and one past the last word that differed.
bool ConvertChangedPixels(uint32_t* out, const Pixel* in, int n, int* lo, int* hi);

// The same for one pixel; the reference the row kernel must agree with.
void BlendPixel(Pixel* dst, Pixel src, const BlendParams& p, bool trans);

// The vector instructions the kernels use at most, ordered by width.
enum class KernelWidth { kSse2 = 128, kAvx2 = 256, kAvx512 = 512 };
// The widest the machine has, within the limit.
KernelWidth WidestKernel();
// Sets the limit (the widest there is by default), so tests can hold each kernel to the
// scalar reference on a machine that has wider ones.
void LimitKernelWidth(KernelWidth widest);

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
