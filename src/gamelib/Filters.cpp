// Picture filters and picture blends on premultiplied images.
//
// Colour operations un-premultiply, work on straight colour and premultiply again, so colour
// never exceeds alpha and fully transparent pixels stay (0, 0, 0, 0). The blur works on the
// premultiplied values directly, which is what keeps edges free of dark fringes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/Graphics.h"

namespace gamelib {
namespace {

using detail::Div255;
using detail::FindImage;
using detail::Image;

struct Straight {
    int r, g, b, a;
};

Straight ToStraightColour(Pixel p) {
    if (p.a == 0) return {0, 0, 0, 0};
    if (p.a == 255) return {p.r, p.g, p.b, 255};  // opaque: already straight
    auto un = [&](int c) { return std::min(255, (c * 255 + p.a / 2) / p.a); };
    return {un(p.r), un(p.g), un(p.b), p.a};
}

int ClampByte(double v) {
    return int(std::clamp(std::lround(v), 0L, 255L));
}

Pixel Premultiply(int r, int g, int b, int a) {
    if (a <= 0) return Pixel{};
    if (a == 255) return Pixel{uint8_t(r), uint8_t(g), uint8_t(b), 255};
    return Pixel{uint8_t(Div255(uint32_t(r * a))), uint8_t(Div255(uint32_t(g * a))),
                 uint8_t(Div255(uint32_t(b * a))), uint8_t(a)};
}

// An image a filter wrote: recorded as changed all over, and kept opaque without alpha
// whatever the filter computed.
void FinishWrite(Image& img) {
    img.TouchAll();
    if (img.withAlpha) return;
    for (Pixel& p : img.px) p.a = 255;
}

// Applies a straight-colour function to every visible pixel in place.
template <typename Fn>
bool MapStraight(int handle, Fn&& fn) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img) return false;
    for (Pixel& p : img->px) {
        if (p.a == 0) {
            p = Pixel{};
            continue;
        }
        const Straight s = ToStraightColour(p);
        int r = s.r, g = s.g, b = s.b;
        fn(&r, &g, &b);
        p = Premultiply(r, g, b, s.a);
    }
    FinishWrite(*img);
    return true;
}

void RgbToHsl(double r, double g, double b, double* h, double* s, double* l) {
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    *l = (mx + mn) / 2;
    const double d = mx - mn;
    if (d <= 0) {
        *h = 0;
        *s = 0;
        return;
    }
    *s = *l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double hue;
    if (mx == r)
        hue = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    *h = hue * 60;
}

void HslToRgb(double h, double s, double l, double* r, double* g, double* b) {
    const double c = (1 - std::fabs(2 * l - 1)) * s;
    const double hp = h / 60;
    const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r1 = 0, g1 = 0, b1 = 0;
    switch (int(hp) % 6) {
        case 0:
            r1 = c, g1 = x;
            break;
        case 1:
            r1 = x, g1 = c;
            break;
        case 2:
            g1 = c, b1 = x;
            break;
        case 3:
            g1 = x, b1 = c;
            break;
        case 4:
            r1 = x, b1 = c;
            break;
        default:
            r1 = c, b1 = x;
            break;
    }
    const double m = l - c / 2;
    *r = r1 + m;
    *g = g1 + m;
    *b = b1 + m;
}

// The region two or three images share, from the top-left corner.
void CommonSize(const std::vector<const Image*>& imgs, int* w, int* h) {
    *w = imgs[0]->w;
    *h = imgs[0]->h;
    for (const Image* i : imgs) {
        *w = std::min(*w, i->w);
        *h = std::min(*h, i->h);
    }
}

}  // namespace

bool FilterMono(int handle, int cb, int cr) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img) return false;
    cb = std::clamp(cb, -255, 255);
    cr = std::clamp(cr, -255, 255);
    // BT.601 luma, then back to RGB with the fixed chroma:
    //   Y = 0.299 R + 0.587 G + 0.114 B; R = Y + 1.402 Cr; G = Y − 0.344136 Cb − 0.714136 Cr;
    //   B = Y + 1.772 Cb.
    // Every step is linear in the colour, so it runs on premultiplied values directly (the
    // chroma offsets scaled by alpha) with the same result as un-premultiplying first, and
    // the ADV scene can afford it on the whole screen every frame.
    int offR[256], offG[256], offB[256];
    for (int a = 0; a < 256; ++a) {
        offR[a] = int(std::lround(1.402 * cr * a / 255));
        offG[a] = int(std::lround((-0.344136 * cb - 0.714136 * cr) * a / 255));
        offB[a] = int(std::lround(1.772 * cb * a / 255));
    }
    for (Pixel& p : img->px) {
        if (p.a == 0) {
            p = Pixel{};
            continue;
        }
        // Weights in 1/65536: 19595 + 38470 + 7471 = 65536, so Y <= alpha.
        const int y = int((19595u * p.r + 38470u * p.g + 7471u * p.b + 32768u) >> 16);
        const int a = p.a;
        p.r = uint8_t(std::clamp(y + offR[a], 0, a));
        p.g = uint8_t(std::clamp(y + offG[a], 0, a));
        p.b = uint8_t(std::clamp(y + offB[a], 0, a));
    }
    FinishWrite(*img);
    return true;
}

bool FilterHSB(int handle, int hueMode, int hue, int saturation, int brightness) {
    const double satScale = 1 + saturation / 255.0, lumScale = 1 + brightness / 255.0;
    return MapStraight(handle, [&](int* r, int* g, int* b) {
        double h, s, l;
        RgbToHsl(*r / 255.0, *g / 255.0, *b / 255.0, &h, &s, &l);
        h = hueMode == 1 ? hue : h + hue;
        h = std::fmod(h, 360.0);
        if (h < 0) h += 360;
        s = std::clamp(s * satScale, 0.0, 1.0);
        l = std::clamp(l * lumScale, 0.0, 1.0);
        double fr, fg, fb;
        HslToRgb(h, s, l, &fr, &fg, &fb);
        *r = ClampByte(fr * 255);
        *g = ClampByte(fg * 255);
        *b = ClampByte(fb * 255);
    });
}

bool FilterLevels(int handle, int min, int max, int gamma, int outMin, int outMax) {
    // Input min..max stretched to 0..1, raised to 1/gamma, then spread over outMin..outMax.
    const double inverseGamma = 100.0 / std::max(1, gamma);
    int table[256];
    for (int x = 0; x < 256; ++x) {
        double t;
        if (max <= min)
            t = x >= max ? 1 : 0;
        else
            t = std::clamp((x - min) / double(max - min), 0.0, 1.0);
        table[x] = ClampByte(outMin + (outMax - outMin) * std::pow(t, inverseGamma));
    }
    return MapStraight(handle, [&](int* r, int* g, int* b) {
        *r = table[*r];
        *g = table[*g];
        *b = table[*b];
    });
}

namespace {

// The Gaussian blur's two passes over w x h pixels of C bytes each (C = 4 for premultiplied
// RGBA, 1 for a coverage plane): pixelWidth taps centred on the pixel (an even width gets the
// next odd count), sigma = strength / 100 px, edges clamped. Every channel is worked out alone in
// the same float steps whatever C is, so a plane blurs exactly as that channel of a picture
// does. Each output row's sums, C floats a pixel, go to row(y, sums).
template <int C, typename RowOut>
void GaussPasses(const uint8_t* data, int w, int h, int pixelWidth, int strength, RowOut&& row) {
    const int radius = pixelWidth / 2;
    const double sigma = strength / 100.0;
    std::vector<float> weights(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double wgt = std::exp(-(i * i) / (2 * sigma * sigma));
        weights[size_t(i + radius)] = float(wgt);
        sum += wgt;
    }
    for (float& wgt : weights) wgt = float(wgt / sum);
    const size_t rowFloats = size_t(w) * C;
    std::vector<float> tmp(rowFloats * size_t(h));
    // Horizontal pass into floats, then the vertical pass; edges clamp. Each output adds its
    // taps in the same order (k rising) on every path, so the interior loops without the clamp
    // and the vertical pass that sums whole rows give the very same floats.
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = data + size_t(y) * rowFloats;
        float* out = &tmp[size_t(y) * rowFloats];
        for (int x = 0; x < w; ++x) {
            float acc[C] = {};
            if (x >= radius && x + radius < w) {
                const uint8_t* p = in + size_t(x - radius) * C;
                for (int k = 0; k <= 2 * radius; ++k) {
                    const float wgt = weights[size_t(k)];
                    for (int c = 0; c < C; ++c) acc[c] += wgt * p[size_t(k) * C + size_t(c)];
                }
            } else {
                for (int k = -radius; k <= radius; ++k) {
                    const uint8_t* p = in + size_t(std::clamp(x + k, 0, w - 1)) * C;
                    const float wgt = weights[size_t(k + radius)];
                    for (int c = 0; c < C; ++c) acc[c] += wgt * p[c];
                }
            }
            std::copy(acc, acc + C, out + size_t(x) * C);
        }
    }
    std::vector<float> sums(rowFloats);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int k = -radius; k <= radius; ++k) {
            const float* src = &tmp[size_t(std::clamp(y + k, 0, h - 1)) * rowFloats];
            const float wgt = weights[size_t(k + radius)];
            for (size_t i = 0; i < rowFloats; ++i) sums[i] += wgt * src[i];
        }
        row(y, sums.data());
    }
}

}  // namespace

namespace detail {

void BlurPlane(std::vector<uint8_t>* plane, int w, int h, int pixelWidth, int strength) {
    if (strength <= 0 || pixelWidth <= 1 || w <= 0 || h <= 0 ||
        plane->size() != size_t(w) * size_t(h))
        return;
    GaussPasses<1>(plane->data(), w, h, pixelWidth, strength, [&](int y, const float* sums) {
        uint8_t* out = plane->data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) out[x] = uint8_t(ClampByte(sums[x]));
    });
}

}  // namespace detail

bool FilterGauss(int handle, int pixelWidth, int strength) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img) return false;
    if (strength <= 0 || pixelWidth <= 1 || img->w <= 0 || img->h <= 0) return true;
    GaussPasses<4>(reinterpret_cast<const uint8_t*>(img->px.data()), img->w, img->h, pixelWidth,
                   strength, [&](int y, const float* sums) {
                       Pixel* outRow = img->Row(y);
                       for (int x = 0; x < img->w; ++x) {
                           const float* acc = sums + size_t(x) * 4;
                           const int a = ClampByte(acc[3]);
                           Pixel& out = outRow[x];
                           out.a = uint8_t(a);
                           out.r = uint8_t(std::min(a, ClampByte(acc[0])));
                           out.g = uint8_t(std::min(a, ClampByte(acc[1])));
                           out.b = uint8_t(std::min(a, ClampByte(acc[2])));
                       }
                   });
    FinishWrite(*img);
    return true;
}

bool FilterHalfReduce(int src, int dst) {
    std::shared_ptr<Image> in = FindImage(src), out = FindImage(dst);
    if (!in || !out) return false;
    const int w = std::min(in->w / 2, out->w), h = std::min(in->h / 2, out->h);
    std::vector<Pixel> result(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    for (int y = 0; y < h; ++y) {
        const auto* r0 = reinterpret_cast<const uint8_t*>(in->Row(2 * y));
        const auto* r1 = reinterpret_cast<const uint8_t*>(in->Row(2 * y + 1));
        auto* o = reinterpret_cast<uint8_t*>(&result[size_t(y) * size_t(w)]);
        for (int i = 0; i < w * 4; ++i) {
            const int x = (i / 4) * 8 + i % 4;  // byte of the left pixel of the 2x2 block
            o[i] = uint8_t((r0[x] + r0[x + 4] + r1[x] + r1[x + 4] + 2) / 4);
        }
    }
    for (int y = 0; y < h; ++y) std::copy_n(&result[size_t(y) * size_t(w)], size_t(w), out->Row(y));
    FinishWrite(*out);
    return true;
}

bool FilterToStraight(int src, int dst) {
    std::shared_ptr<Image> in = FindImage(src), out = FindImage(dst);
    if (!in || !out) return false;
    int w, h;
    CommonSize({in.get(), out.get()}, &w, &h);
    for (int y = 0; y < h; ++y) {
        const std::vector<Pixel> row(in->Row(y), in->Row(y) + w);
        Pixel* o = out->Row(y);
        for (int x = 0; x < w; ++x) {
            const Straight s = ToStraightColour(row[size_t(x)]);
            o[x] = Pixel{uint8_t(s.r), uint8_t(s.g), uint8_t(s.b), uint8_t(s.a)};
        }
    }
    FinishWrite(*out);
    return true;
}

bool BlendLighten(int base, int blend, int dst, int ratio) {
    std::shared_ptr<Image> bi = FindImage(base), li = FindImage(blend), out = FindImage(dst);
    if (!bi || !li || !out) return false;
    ratio = std::clamp(ratio, 0, 255);
    int w, h;
    CommonSize({bi.get(), li.get(), out.get()}, &w, &h);
    std::vector<Pixel> result(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Straight b = ToStraightColour(bi->Row(y)[x]);
            const Straight l = ToStraightColour(li->Row(y)[x]);
            // c = base + (max(base, blend) − base)·ratio, on straight colour; alpha of the base.
            auto mix = [&](int cb, int cl) {
                return cb + int(Div255(uint32_t((std::max(cb, cl) - cb) * ratio)));
            };
            result[size_t(y) * size_t(w) + size_t(x)] =
                Premultiply(mix(b.r, l.r), mix(b.g, l.g), mix(b.b, l.b), b.a);
        }
    for (int y = 0; y < h; ++y) std::copy_n(&result[size_t(y) * size_t(w)], size_t(w), out->Row(y));
    FinishWrite(*out);
    return true;
}

namespace {

// BlendSelect over the part of (x0, y0)-(x1, y1) that all three pictures have. Each output
// pixel depends only on the two input pixels at its place, so dst may be base or blend.
bool SelectChannels(int base, int blend, int dst, int x0, int y0, int x1, int y1, int selR,
                    int selG, int selB, int selA) {
    std::shared_ptr<Image> bi = FindImage(base), li = FindImage(blend), out = FindImage(dst);
    if (!bi || !li || !out) return false;
    for (int s : {selR, selG, selB, selA})
        if (s < 0 || s > 7) return false;
    int w, h;
    CommonSize({bi.get(), li.get(), out.get()}, &w, &h);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    // The base's colour kept under an alpha of either picture, as a cut-out through a mask is:
    // most pixels come out as the base pixel or as empty, with no channel to convert.
    const bool keepColour = selR == 0 && selG == 1 && selB == 2 && selA >= 3;
    for (int y = y0; y < y1 && keepColour; ++y) {
        const Pixel* brow = bi->Row(y);
        const Pixel* lrow = li->Row(y);
        Pixel* orow = out->Row(y);
        for (int x = x0; x < x1; ++x) {
            const Pixel bp = brow[x], lp = lrow[x];
            int a = selA == 3 ? bp.a : lp.a;
            if (selA != 3 && selA != 7 && lp.a != 0) {
                const uint8_t c = selA == 4 ? lp.r : selA == 5 ? lp.g : lp.b;
                a = lp.a == 255 ? c : std::min(255, (c * 255 + lp.a / 2) / lp.a);
            }
            Pixel o{};
            if (a == 255 && bp.a == 255) {
                o = bp;
            } else if (a != 0) {
                const Straight b = ToStraightColour(bp);
                o = a == 255 ? Pixel{uint8_t(b.r), uint8_t(b.g), uint8_t(b.b), 255}
                             : Premultiply(b.r, b.g, b.b, a);
            }
            if (!out->withAlpha) o.a = 255;
            orow[x] = o;
        }
    }
    for (int y = y0; y < y1 && !keepColour; ++y) {
        const Pixel* brow = bi->Row(y);
        const Pixel* lrow = li->Row(y);
        Pixel* orow = out->Row(y);
        for (int x = x0; x < x1; ++x) {
            // Opaque pixels are their own straight colour; most pixels are.
            const Pixel bp = brow[x], lp = lrow[x];
            const Straight b = bp.a == 255 ? Straight{bp.r, bp.g, bp.b, 255} : ToStraightColour(bp);
            const Straight l = lp.a == 255 ? Straight{lp.r, lp.g, lp.b, 255} : ToStraightColour(lp);
            const int ch[8] = {b.r, b.g, b.b, b.a, l.r, l.g, l.b, l.a};
            const int a = ch[selA];
            orow[x] = a == 255 ? Pixel{uint8_t(ch[selR]), uint8_t(ch[selG]), uint8_t(ch[selB]), 255}
                               : Premultiply(ch[selR], ch[selG], ch[selB], a);
            if (!out->withAlpha) orow[x].a = 255;
        }
    }
    // Only the area was written; the rest of dst keeps its pixels and its version.
    out->Touch(detail::Rect{x0, y0, x1, y1});
    return true;
}

}  // namespace

bool BlendSelect(int base, int blend, int dst, int selR, int selG, int selB, int selA) {
    return SelectChannels(base, blend, dst, 0, 0, INT_MAX, INT_MAX, selR, selG, selB, selA);
}

bool BlendSelectArea(int base, int blend, int dst, int x1, int y1, int x2, int y2, int selR,
                     int selG, int selB, int selA) {
    return SelectChannels(base, blend, dst, x1, y1, x2, y2, selR, selG, selB, selA);
}

}  // namespace gamelib
