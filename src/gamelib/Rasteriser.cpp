// Picture drawing: every picture draw is an affine map of a source rectangle, scan-converted
// into the current target and sampled back from the picture.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/DrawState.h"
#include "gamelib/FrameRecorder.h"
#include "gamelib/Graphics.h"

namespace gamelib {
namespace {

using namespace detail;

// Picture pixels blended so far.
int64_t g_blendedPicturePixels = 0;

// x' = a x + b y + c; y' = d x + e y + f
struct Affine {
    double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    bool Invert(Affine* out) const {
        const double det = a * e - b * d;
        if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) return false;
        Affine r;
        r.a = e / det;
        r.b = -b / det;
        r.d = -d / det;
        r.e = a / det;
        r.c = -(r.a * c + r.b * f);
        r.f = -(r.d * c + r.e * f);
        *out = r;
        return true;
    }
};

// Pixels whose centres lie inside the convex polygon, row by row, clipped to clip. A centre
// on a left or top edge is inside, on a right or bottom edge outside, so polygons that share
// an edge (the two halves of a quadrangle) never both cover a pixel.
template <typename SpanFn>
void ScanConvex(const Vec2* poly, int n, const Rect& clip, SpanFn&& span) {
    double minY = poly[0].y, maxY = poly[0].y;
    for (int i = 1; i < n; ++i) {
        minY = std::min(minY, poly[i].y);
        maxY = std::max(maxY, poly[i].y);
    }
    if (!std::isfinite(minY) || !std::isfinite(maxY)) return;
    const double yStart = std::max<double>(clip.y0, std::ceil(minY - 0.5));
    const double yEnd = std::min<double>(clip.y1, std::ceil(maxY - 0.5));
    if (!(yStart < yEnd)) return;
    for (int y = int(yStart); y < int(yEnd); ++y) {
        const double yc = y + 0.5;
        double xl = HUGE_VAL, xr = -HUGE_VAL;
        for (int i = 0; i < n; ++i) {
            Vec2 p = poly[i], q = poly[(i + 1) % n];
            if (p.y == q.y) continue;
            if (p.y > q.y) std::swap(p, q);  // the same edge gives the same x in every polygon
            if (yc < p.y || yc >= q.y) continue;
            const double x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (!(xl < xr)) continue;
        const double xs = std::max<double>(clip.x0, std::ceil(xl - 0.5));
        const double xe = std::min<double>(clip.x1, std::ceil(xr - 0.5));
        if (xs < xe) span(y, int(xs), int(xe));
    }
}

// Whether the polygon is an axis-aligned rectangle with whole-pixel corners, in the order
// top-left, top-right, bottom-right, bottom-left; its pixel box if so. Such a rectangle covers
// exactly the pixels of its box: the same spans ScanConvex would find.
bool WholePixelRect(const Vec2* poly, int n, Rect* box) {
    if (n != 4) return false;
    const Vec2 tl = poly[0], br = poly[2];
    if (poly[1].x != br.x || poly[1].y != tl.y || poly[3].x != tl.x || poly[3].y != br.y)
        return false;
    constexpr double kFar = 1 << 30;  // beyond any target
    for (double v : {tl.x, tl.y, br.x, br.y})
        if (v != std::floor(v) || std::fabs(v) > kFar) return false;
    if (!(tl.x < br.x) || !(tl.y < br.y)) return false;
    *box = Rect{int(tl.x), int(tl.y), int(br.x), int(br.y)};
    return true;
}

constexpr double kFixedOne = 4294967296.0;    // 2^32
constexpr double kFixedLimit = 1073741824.0;  // source coordinates beyond 2^30 only clamp

// Maps the source polygon srcPoly (inside the picture) by fwd onto a canvas, scan-converted
// within clip, and hands the samples of each row span that lies inside `only` to
// sink(y, x, pixels, n); samples are taken only inside clampRect. Spans are sampled from where
// they start within clip, whatever part of them `only` keeps, so a part is exactly that part
// of the whole.
template <typename Sink>
void MapSpans(const Image& src, const Rect& clampRect, const Affine& fwd, const Vec2* srcPoly,
              int n, const Rect& clip, const Rect& only, bool bilinear, Sink&& sink) {
    if (clampRect.Empty() || clip.Empty() || only.Empty()) return;
    Affine inv;
    if (!fwd.Invert(&inv)) return;
    for (double k : {inv.a, inv.b, inv.c, inv.d, inv.e, inv.f})
        if (!std::isfinite(k)) return;
    Vec2 poly[8];
    for (int i = 0; i < n; ++i) {
        poly[i] = fwd.Apply(srcPoly[i]);
        if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y)) return;
    }
    const SampleClamp clamp{clampRect.x0, clampRect.y0, clampRect.x1, clampRect.y1};
    // A translation by whole pixels copies rows straight from the picture.
    const bool translation = inv.a == 1 && inv.b == 0 && inv.d == 0 && inv.e == 1 &&
                             inv.c == std::floor(inv.c) && inv.f == std::floor(inv.f);
    // Rows are independent of each other, so the rows outside `only` are never scanned.
    const Rect rows{clip.x0, std::max(clip.y0, only.y0), clip.x1, std::min(clip.y1, only.y1)};
    if (rows.Empty()) return;
    std::vector<Pixel> row;
    ScanConvex(poly, n, rows, [&](int y, int x0, int x1) {
        const int xa = std::max(x0, only.x0), xb = std::min(x1, only.x1);
        if (xa >= xb) return;
        const int len = xb - xa, skip = xa - x0;
        if (translation) {
            const int sx = x0 + int(inv.c), sy = y + int(inv.f);
            if (sx >= clamp.x0 && sx + (x1 - x0) <= clamp.x1 && sy >= clamp.y0 && sy < clamp.y1) {
                sink(y, xa, src.Row(sy) + sx + skip, len);
                return;
            }
        }
        row.resize(size_t(len));
        const Vec2 first = inv.Apply({x0 + 0.5, y + 0.5});
        const Vec2 last = inv.Apply({x1 - 0.5, y + 0.5});
        const bool fits = std::fabs(first.x) < kFixedLimit && std::fabs(first.y) < kFixedLimit &&
                          std::fabs(last.x) < kFixedLimit && std::fabs(last.y) < kFixedLimit;
        if (fits) {
            const int64_t du = std::llround(inv.a * kFixedOne),
                          dv = std::llround(inv.d * kFixedOne);
            SampleRow(src.px.data(), src.w, clamp, bilinear,
                      std::llround(first.x * kFixedOne) + skip * du,
                      std::llround(first.y * kFixedOne) + skip * dv, du, dv, len, row.data());
        } else {
            // A nearly singular map: every sample clamps to an edge anyway.
            for (int i = 0; i < len; ++i) {
                const Vec2 p = inv.Apply({xa + i + 0.5, y + 0.5});
                SampleRow(src.px.data(), src.w, clamp, bilinear,
                          std::llround(std::clamp(p.x, -kFixedLimit, kFixedLimit) * kFixedOne),
                          std::llround(std::clamp(p.y, -kFixedLimit, kFixedLimit) * kFixedOne), 0,
                          0, 1, &row[size_t(i)]);
            }
        }
        sink(y, xa, row.data(), len);
    });
}

// A picture rectangle moved by whole pixels and lying wholly inside clampRect: the target
// pixels it covers inside clip and `only` (*part, maybe empty) and the picture pixel that lands
// on part's corner (*sx, *sy). False for any other draw.
bool WholePixelCopy(const Rect& clampRect, const Affine& fwd, const Vec2* srcPoly, int n,
                    const Rect& clip, const Rect& only, Rect* part, int* sx, int* sy) {
    if (fwd.a != 1 || fwd.b != 0 || fwd.d != 0 || fwd.e != 1 || fwd.c != std::floor(fwd.c) ||
        fwd.f != std::floor(fwd.f) || std::fabs(fwd.c) > kFixedLimit ||
        std::fabs(fwd.f) > kFixedLimit)
        return false;
    Vec2 poly[8];
    for (int i = 0; i < n; ++i) poly[i] = fwd.Apply(srcPoly[i]);
    Rect box;
    if (!WholePixelRect(poly, n, &box)) return false;
    // The spans' source pixels; the translation path of MapSpans copies them only when they
    // lie inside clampRect.
    const int dx = int(fwd.c), dy = int(fwd.f);
    if (box.x0 - dx < clampRect.x0 || box.x1 - dx > clampRect.x1 || box.y0 - dy < clampRect.y0 ||
        box.y1 - dy > clampRect.y1)
        return false;
    *part = Rect{std::max({box.x0, clip.x0, only.x0}), std::max({box.y0, clip.y0, only.y0}),
                 std::min({box.x1, clip.x1, only.x1}), std::min({box.y1, clip.y1, only.y1})};
    *sx = part->x0 - dx;
    *sy = part->y0 - dy;
    return true;
}

// Blends the mapped picture into dst for the pixels inside `only`, with the spans laid out
// within clip; records what it drew as the image's damage.
void MappedInto(Image& dst, const Image& src, const Rect& clampRect, const Affine& fwd,
                const Vec2* srcPoly, int n, const Rect& clip, const Rect& only, bool bilinear,
                const BlendParams& bp, bool trans) {
    // A whole-pixel rectangle is blended as one, without finding each row's edges.
    Rect part;
    int sx = 0, sy = 0;
    if (WholePixelCopy(clampRect, fwd, srcPoly, n, clip, only, &part, &sx, &sy)) {
        if (part.Empty()) return;
        // An opaque picture at level 255 and full brightness in kBlendAlpha: each pixel replaces
        // the target's as it is (d = s + d·0), so large ones are copied row by row.
        constexpr int64_t kCopyAtLeast = 4096;
        const bool plain = bp.mode == kBlendAlpha && bp.level == 255 && bp.fr == 255 &&
                           bp.fg == 255 && bp.fb == 255;
        if (plain && int64_t(part.x1 - part.x0) * (part.y1 - part.y0) >= kCopyAtLeast &&
            src.AllOpaque()) {
            for (int y = part.y0; y < part.y1; ++y)
                std::memcpy(dst.Row(y) + part.x0, src.Row(sy + y - part.y0) + sx,
                            size_t(part.x1 - part.x0) * sizeof(Pixel));
            dst.Touch(part);
            return;
        }
        const int w = part.x1 - part.x0;
        if (!trans || !src.ShownSpansPay()) {
            BlendRect(dst.Row(part.y0) + part.x0, size_t(dst.w), src.Row(sy) + sx, size_t(src.w), w,
                      part.y1 - part.y0, bp, trans);
            g_blendedPicturePixels += int64_t(w) * (part.y1 - part.y0);
            dst.Touch(part);
            return;
        }
        // A source pixel of 0 (no alpha, no colour) leaves the target as it is in every mode:
        //   kBlendAlpha:   s' = (0·B·L, 0·L) = 0;  d = 0 + d·(1 − 0) = d
        //   kBlendAlphaX4: s.rgb' = min(1, 0·B·4L) = 0, then as kBlendAlpha
        //   kBlendAdd:     d.rgb = min(1, d.rgb + 0); d.a = min(1, d.a + 0)
        // so each row is blended only over its stretch of other pixels: a logo or a figure on a
        // mostly empty picture costs its own pixels, not its picture's.
        for (int y = part.y0; y < part.y1; ++y) {
            const int row = sy + (y - part.y0);
            const MaskSpan span = src.ShownSpan(row);
            const int a = std::max(sx, span.x0), b = std::min(sx + w, span.x1);
            if (a >= b) continue;
            BlendRect(dst.Row(y) + part.x0 + (a - sx), 0, src.Row(row) + a, 0, b - a, 1, bp, trans);
            g_blendedPicturePixels += b - a;
        }
        dst.Touch(part);
        return;
    }
    Rect drawn{clip.x1, clip.y1, clip.x0, clip.y0};
    MapSpans(src, clampRect, fwd, srcPoly, n, clip, only, bilinear,
             [&](int y, int x, const Pixel* px, int len) {
                 BlendRow(dst.Row(y) + x, px, len, bp, trans);
                 g_blendedPicturePixels += len;
                 drawn = Rect{std::min(drawn.x0, x), std::min(drawn.y0, y),
                              std::max(drawn.x1, x + len), std::max(drawn.y1, y + 1)};
             });
    dst.Touch(drawn);
}

// Draws the source polygon srcPoly (inside the picture) mapped by fwd onto the target,
// sampling only inside clampRect.
void DrawMapped(const std::shared_ptr<Image>& src, const Rect& clampRect, const Affine& fwd,
                const Vec2* srcPoly, int n, bool trans) {
    Target t = CurrentTarget();
    if (!t.img) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
    const bool bilinear = CurrentSamplingIsBilinear();
    if (!IsRecording(*t.img)) {
        MappedInto(*t.img, *src, clampRect, fwd, srcPoly, n, t.clip, t.clip, bilinear, bp, trans);
        return;
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Mapped;
    op.clip = t.clip;
    op.bp = bp;
    // Every pixel centre the mapped polygon covers lies in its bounding box.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = fwd.Apply(srcPoly[i]);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
        op.poly[i] = srcPoly[i];
    }
    auto clampTo = [](double v, int lo, int hi) { return int(std::clamp<double>(v, lo, hi)); };
    op.bounds = Rect{clampTo(std::floor(x0), t.clip.x0, t.clip.x1),
                     clampTo(std::floor(y0), t.clip.y0, t.clip.y1),
                     clampTo(std::ceil(x1), t.clip.x0, t.clip.x1),
                     clampTo(std::ceil(y1), t.clip.y0, t.clip.y1)};
    if (op.bounds.Empty()) return;
    op.src = src;
    op.srcVersion = src->version;
    op.clampRect = clampRect;
    const double map[6] = {fwd.a, fwd.b, fwd.c, fwd.d, fwd.e, fwd.f};
    std::copy(map, map + 6, op.map);
    op.corners = n;
    op.trans = trans;
    op.bilinear = bilinear;
    Record(std::move(op));
}

// The picture behind a handle, to be read: a recorded frame of that very screen is drawn first.
std::shared_ptr<Image> FindSource(int handle) {
    std::shared_ptr<Image> img = FindImageQuiet(handle);
    if (img && IsRecording(*img)) SettleBefore(img.get());
    return img;
}

// Draws the source rectangle (sx, sy)-(sx + sw, sy + sh) of a picture through fwd. The
// rectangle is first clipped to the picture, so only existing pixels are ever drawn.
void DrawRectMapped(int handle, double sx, double sy, double sw, double sh, const Affine& fwd,
                    bool trans) {
    std::shared_ptr<Image> img = FindSource(handle);
    if (!img || img->w <= 0 || img->h <= 0) return;
    if (!(sw > 0) || !(sh > 0)) return;
    const double x0 = std::max(0.0, sx), y0 = std::max(0.0, sy);
    const double x1 = std::min<double>(img->w, sx + sw), y1 = std::min<double>(img->h, sy + sh);
    if (!(x0 < x1) || !(y0 < y1)) return;
    const Rect clampRect{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)),
                         int(std::ceil(y1))};
    const Vec2 poly[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    DrawMapped(img, clampRect, fwd, poly, 4, trans);
}

// The map taking the source rectangle onto the destination rectangle (corners may be
// reversed, which mirrors).
Affine RectToRect(double sx, double sy, double sw, double sh, double x1, double y1, double x2,
                  double y2) {
    Affine m;
    m.a = (x2 - x1) / sw;
    m.b = 0;
    m.c = x1 - sx * m.a;
    m.d = 0;
    m.e = (y2 - y1) / sh;
    m.f = y1 - sy * m.e;
    return m;
}

// What the last DrawScreenToBackBuffer drew from, to tell what changed since.
struct StretchMemory {
    std::weak_ptr<Image> back, source;
    uint64_t backVersion = 0;
    int w = 0, h = 0, backW = 0, backH = 0;
    bool bilinear = false;
    // The source as it was drawn, for a stretch to another size (a back buffer of the screen's
    // own size is its last frame already).
    std::vector<Pixel> previous;
};

StretchMemory& stretchMemory() {
    static StretchMemory m;
    return m;
}

// First and one past the last pixel where rows a and b differ; false when they are equal.
bool RowDifference(const Pixel* a, const Pixel* b, int w, int* x0, int* x1) {
    if (std::memcmp(a, b, size_t(w) * sizeof(Pixel)) == 0) return false;
    // Equal runs at either end are skipped four pixels at a time, then pixel by pixel.
    constexpr int kStep = 4;
    int lo = 0, hi = w;
    while (hi - lo >= kStep && std::memcmp(a + lo, b + lo, kStep * sizeof(Pixel)) == 0) lo += kStep;
    while (lo < hi && a[lo] == b[lo]) ++lo;
    while (hi - lo >= kStep &&
           std::memcmp(a + hi - kStep, b + hi - kStep, kStep * sizeof(Pixel)) == 0)
        hi -= kStep;
    while (hi > lo && a[hi - 1] == b[hi - 1]) --hi;
    *x0 = lo;
    *x1 = hi;
    return true;
}

// The rectangles of `now` that differ from `before` (same size): runs of changed rows, each
// as wide as its changes. Runs a row or two apart are one: their redraws would overlap.
std::vector<Rect> ChangedRects(const Image& now, const std::vector<Pixel>& before) {
    constexpr int kJoinGap = 2;
    std::vector<Rect> out;
    for (int y = 0; y < now.h; ++y) {
        int x0 = 0, x1 = 0;
        if (!RowDifference(now.Row(y), before.data() + size_t(y) * size_t(now.w), now.w, &x0, &x1))
            continue;
        if (!out.empty() && y - out.back().y1 <= kJoinGap) {
            Rect& r = out.back();
            r = Rect{std::min(r.x0, x0), r.y0, std::max(r.x1, x1), y + 1};
        } else {
            out.push_back(Rect{x0, y, x1, y + 1});
        }
    }
    return out;
}

// The grid on which a back buffer of the screen's own size is compared with the screen: tiles
// wide enough for quick row compares and low enough that scattered small changes (the title's
// fading lights change a tenth of the pixels they cover) stay small uploads.
constexpr int kTileW = 64, kTileH = 16;

// A back buffer of the screen's own size holds the screen's last frame, every alpha 255. Brings
// the pixels of c up to date where the screen now differs, and adds where they lie to *shown:
// per tile the box of the pixels that differed, neighbouring tiles of a row joined, and a box
// just under one of the same width joined to it. update(y, x0, x1, &lo, &hi) brings one row's
// pixels [x0, x1) up to date and tells the first and one past the last that differed (false
// when none did).
template <typename RowUpdate>
void UpdateChangedTiles(const Rect& c, std::vector<Rect>* shown, RowUpdate&& update) {
    size_t rowAbove = shown->size();  // the first box of the tile row above
    for (int ty = c.y0 - c.y0 % kTileH; ty < c.y1; ty += kTileH) {
        const int y0 = std::max(ty, c.y0), y1 = std::min(ty + kTileH, c.y1);
        const size_t rowStart = shown->size();
        int lastTile = -2;  // the tile the last box of this row reaches
        for (int tx = c.x0 - c.x0 % kTileW; tx < c.x1; tx += kTileW) {
            const int x0 = std::max(tx, c.x0), x1 = std::min(tx + kTileW, c.x1);
            Rect box{x1, y1, x0, y0};
            for (int y = y0; y < y1; ++y) {
                int lo = 0, hi = 0;
                if (!update(y, x0, x1, &lo, &hi)) continue;
                box = Rect{std::min(box.x0, x0 + lo), std::min(box.y0, y),
                           std::max(box.x1, x0 + hi), y + 1};
            }
            if (box.Empty()) continue;
            const int tile = tx / kTileW;
            if (shown->size() > rowStart && lastTile == tile - 1) {
                Rect& left = shown->back();
                left = Rect{left.x0, std::min(left.y0, box.y0), box.x1, std::max(left.y1, box.y1)};
            } else {
                shown->push_back(box);
            }
            lastTile = tile;
        }
        for (size_t i = rowStart; i < shown->size();) {
            const Rect r = (*shown)[i];
            bool joined = false;
            for (size_t k = rowAbove; k < rowStart && !joined; ++k) {
                Rect& above = (*shown)[k];
                if (above.x0 == r.x0 && above.x1 == r.x1 && above.y1 == r.y0) {
                    above.y1 = r.y1;
                    joined = true;
                }
            }
            if (joined)
                shown->erase(shown->begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
        rowAbove = rowStart;
    }
}

// The pixels of c copied from the screen into a back buffer of its size where they differ.
void CopyChangedTiles(const Image& src, Image& back, const Rect& c, std::vector<Rect>* shown) {
    // The normal state: the screen is copied, opaque, whatever blend the caller has set.
    const BlendParams copy = MakeBlendParams(kBlendAlpha, 255, 255, 255, 255);
    UpdateChangedTiles(c, shown, [&](int y, int x0, int x1, int* lo, int* hi) {
        const Pixel* in = src.Row(y) + x0;
        Pixel* out = back.Row(y) + x0;
        // Every alpha is 255 on both sides: the pixels are copied as they are.
        if (!src.withAlpha) return CopyChangedPixels(out, in, x1 - x0, lo, hi);
        if (!RowDifference(in, out, x1 - x0, lo, hi)) return false;
        BlendRow(out + *lo, in + *lo, *hi - *lo, copy, false);
        return true;
    });
}

// The same straight into the window's picture of the back buffer: each row converted to the
// window's words and compared with them in one pass, stored only where it differs.
void ConvertChangedTiles(const Image& src, const NativeBackBuffer& native, const Rect& c,
                         std::vector<Rect>* shown) {
    UpdateChangedTiles(c, shown, [&](int y, int x0, int x1, int* lo, int* hi) {
        return ConvertChangedPixels(native.Row(y) + x0, src.Row(y) + x0, x1 - x0, lo, hi);
    });
}

// The draw's map as the rasteriser takes it.
Affine MapOf(const DrawOp& op) {
    Affine m;
    m.a = op.map[0];
    m.b = op.map[1];
    m.c = op.map[2];
    m.d = op.map[3];
    m.e = op.map[4];
    m.f = op.map[5];
    return m;
}

}  // namespace

namespace detail {

MaskSpan Image::ShownSpan(int y) const {
    if (shownSpansVersion_ != version || shownSpans_.size() != size_t(h)) {
        shownSpans_.assign(size_t(h), MaskSpan{-1, -1});
        shownSpansVersion_ = version;
    }
    MaskSpan& span = shownSpans_[size_t(y)];
    if (span.x0 < 0) {
        // Looked for from both ends: the cost is the row's empty pixels, never more than a blend
        // of the whole row would read.
        const Pixel* row = Row(y);
        auto empty = [](const Pixel& p) { return (p.r | p.g | p.b | p.a) == 0; };
        int a = 0, b = w;
        while (a < b && empty(row[a])) ++a;
        while (b > a && empty(row[b - 1])) --b;
        span = a < b ? MaskSpan{a, b} : MaskSpan{0, 0};
    }
    return span;
}

bool Image::ShownSpansPay() const {
    if (!target || shownSpansVersion_ == version || drawnOnceVersion_ == version) return true;
    drawnOnceVersion_ = version;
    return false;
}

int64_t BlendedPicturePixels() {
    return g_blendedPicturePixels;
}

void ExecuteMapped(Image& dst, const DrawOp& op, const Rect& only) {
    const Affine fwd = MapOf(op);
    MappedInto(dst, *op.src, op.clampRect, fwd, op.poly, op.corners, op.clip, only, op.bilinear,
               op.bp, op.trans);
}

bool CoversOpaquely(const DrawOp& op, const Rect& r) {
    if (op.kind != DrawOp::Kind::Mapped || !op.src || r.Empty()) return false;
    // Most draws of a frame lie elsewhere: told at once from their box.
    if (r.x0 < op.bounds.x0 || r.y0 < op.bounds.y0 || r.x1 > op.bounds.x1 || r.y1 > op.bounds.y1)
        return false;
    // kBlendAlpha at level 255 with an opaque source: s.a' = 1, so d = s.rgb' + d·0 whatever d
    // was; the brightness scales the source alone.
    if (op.bp.mode != kBlendAlpha || op.bp.level != 255) return false;
    if (op.trans && (op.srcVersion != op.src->version || !op.src->AllOpaque())) return false;
    Rect part;
    int sx = 0, sy = 0;
    return WholePixelCopy(op.clampRect, MapOf(op), op.poly, op.corners, op.clip, r, &part, &sx,
                          &sy) &&
           part.x0 == r.x0 && part.y0 == r.y0 && part.x1 == r.x1 && part.y1 == r.y1;
}

void StretchSpans(const Image& src, const Rect& dest, const Rect& canvas, const Rect& only,
                  bool bilinear, const std::function<void(int, int, const Pixel*, int)>& sink) {
    if (src.w <= 0 || src.h <= 0 || dest.Empty()) return;
    // The same map, clamp and polygon as DrawPictureStretch of the whole picture.
    const Affine m = RectToRect(0, 0, src.w, src.h, dest.x0, dest.y0, dest.x1, dest.y1);
    const Vec2 poly[4] = {
        {0, 0}, {double(src.w), 0}, {double(src.w), double(src.h)}, {0, double(src.h)}};
    const Rect inside{std::max(only.x0, canvas.x0), std::max(only.y0, canvas.y0),
                      std::min(only.x1, canvas.x1), std::min(only.y1, canvas.y1)};
    MapSpans(src, Rect{0, 0, src.w, src.h}, m, poly, 4, canvas, inside, bilinear, sink);
}

}  // namespace detail

void DrawScreenToBackBuffer(int screen) {
    std::shared_ptr<Image> src = FindImageQuiet(screen), back = FindImageQuiet(kBackBuffer);
    if (!src || !back || src->w <= 0 || src->h <= 0 || screen == kBackBuffer) return;
    StretchMemory& m = stretchMemory();
    const bool bilinear = CurrentSamplingIsBilinear();
    const bool sameSize = back->w == src->w && back->h == src->h;
    const bool known = m.back.lock() == back && m.backVersion == back->version &&
                       m.source.lock() == src && m.w == src->w && m.h == src->h &&
                       m.backW == back->w && m.backH == back->h &&
                       (sameSize || m.bilinear == bilinear);
    // A back buffer of the screen's size that the window lends its own picture for: each part
    // of the frame drawn again goes on into the window's words while it is still at hand.
    const NativeBackBuffer* native = sameSize && known ? NativeForCompose() : nullptr;
    // Kept from frame to frame (drawing is main-thread only): a frame takes nothing from the
    // heap for them, nor for the callback below, which holds no more than fits in it.
    static std::vector<Rect> shown, changed;
    shown.clear();
    changed.clear();
    auto drawn = [&src, native](const Rect& c) {
        const Rect inside{std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, src->w),
                          std::min(c.y1, src->h)};
        if (!inside.Empty()) ConvertChangedTiles(*src, *native, inside, &shown);
    };
    // The frame's draws, if they were recorded, reach the screen now: only where they differ
    // from the last frame's.
    const bool recorded =
        native ? FinishFrame(*src, &changed, drawn) : FinishFrame(*src, &changed, nullptr);
    SettleBefore(src.get());
    RecordFramesOf(src);
    if (native) {
        if (!recorded) drawn(Rect{0, 0, src->w, src->h});
        NoteComposedIntoNative(shown);
        m.backVersion = back->version;
        return;
    }
    // The back buffer's own pixels are drawn into below.
    back = FindImage(kBackBuffer);

    const Rect all{0, 0, src->w, src->h};
    if (!known) {
        // A first call, or someone else drew into the back buffer: everything again.
        m = StretchMemory{back, src, 0, src->w, src->h, back->w, back->h, bilinear, {}};
        changed.assign(1, all);
    } else if (!recorded) {
        if (sameSize)
            changed.assign(1, all);
        else
            changed = ChangedRects(*src, m.previous);
    }
    if (changed.empty()) return;

    if (sameSize) {
        // The stretch is a plain copy (at either sampling every pixel centre falls on its own
        // source pixel), and the back buffer is the last frame: only pixels that differ from it
        // are copied and shown.
        for (const Rect& c : changed) {
            const Rect inside{std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, src->w),
                              std::min(c.y1, src->h)};
            if (!inside.Empty()) CopyChangedTiles(*src, *back, inside, &shown);
        }
        if (known)
            back->TouchRects(shown);
        else
            back->TouchAll();
        m.backVersion = back->version;
        return;
    }

    const Rect whole{0, 0, back->w, back->h};
    // The normal state: the screen is copied, opaque, whatever blend the caller has set.
    const BlendParams copy = MakeBlendParams(kBlendAlpha, 255, 255, 255, 255);
    m.previous.resize(src->px.size());
    for (Rect c : changed) {
        c = Rect{std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, src->w),
                 std::min(c.y1, src->h)};
        if (c.Empty()) continue;
        // Back-buffer pixels sample the source up to a pixel around their centre: one more
        // source pixel on each side reaches every one that can have changed.
        const double sx = double(back->w) / src->w, sy = double(back->h) / src->h;
        const Rect only{int(std::floor((c.x0 - 1) * sx)), int(std::floor((c.y0 - 1) * sy)),
                        int(std::ceil((c.x1 + 1) * sx)), int(std::ceil((c.y1 + 1) * sy))};
        StretchSpans(*src, whole, whole, only, bilinear, [&](int y, int x, const Pixel* px, int n) {
            BlendRow(back->Row(y) + x, px, n, copy, false);
        });
        back->Touch(only);
        // Rows are remembered whole: cheaper than their changed parts, and the same result.
        std::memcpy(m.previous.data() + size_t(c.y0) * size_t(src->w), src->Row(c.y0),
                    size_t(c.y1 - c.y0) * size_t(src->w) * sizeof(Pixel));
    }
    m.backVersion = back->version;
}

// ---- Picture draws --------------------------------------------------------------------------

void DrawPicture(int x, int y, int handle, bool trans) {
    std::shared_ptr<Image> img = FindSource(handle);
    if (!img) return;
    DrawPicturePart(x, y, 0, 0, img->w, img->h, handle, trans, false);
}

void DrawPicturePart(int dx, int dy, int sx, int sy, int sw, int sh, int handle, bool trans,
                     bool mirror) {
    Affine m;
    m.a = mirror ? -1 : 1;
    m.c = mirror ? double(dx) + sx + sw : double(dx) - sx;
    m.f = double(dy) - sy;
    DrawRectMapped(handle, sx, sy, sw, sh, m, trans);
}

void DrawPictureStretch(int x1, int y1, int x2, int y2, int handle, bool trans) {
    DrawPictureStretchF(float(x1), float(y1), float(x2), float(y2), handle, trans);
}

void DrawPictureStretchF(float x1, float y1, float x2, float y2, int handle, bool trans) {
    std::shared_ptr<Image> img = FindSource(handle);
    if (!img) return;
    DrawPicturePartStretchF(x1, y1, x2, y2, 0, 0, float(img->w), float(img->h), handle, trans);
}

void DrawPicturePartStretch(int x1, int y1, int x2, int y2, int sx, int sy, int sw, int sh,
                            int handle, bool trans) {
    if (sw <= 0 || sh <= 0 || x1 == x2 || y1 == y2) return;
    DrawRectMapped(handle, sx, sy, sw, sh, RectToRect(sx, sy, sw, sh, x1, y1, x2, y2), trans);
}

void DrawPicturePartStretchF(float x1, float y1, float x2, float y2, float sx, float sy, float sw,
                             float sh, int handle, bool trans) {
    if (!(sw > 0) || !(sh > 0) || x1 == x2 || y1 == y2) return;
    DrawRectMapped(handle, sx, sy, sw, sh, RectToRect(sx, sy, sw, sh, x1, y1, x2, y2), trans);
}

void DrawPictureRotated(float cx, float cy, double scale, double angle, int handle, bool trans,
                        bool mirror) {
    std::shared_ptr<Image> img = FindSource(handle);
    if (!img) return;
    DrawPictureRotatedAt(cx, cy, float(img->w / 2.0), float(img->h / 2.0), scale, scale, angle,
                         handle, trans, mirror);
}

void DrawPictureRotatedAt(float x, float y, float px, float py, double scaleX, double scaleY,
                          double angle, int handle, bool trans, bool mirror) {
    std::shared_ptr<Image> img = FindSource(handle);
    if (!img) return;
    // dest = (x, y) + R(angle) * S * (src - (px, py)); mirroring flips the picture's own x
    // axis about the pivot. With y pointing down, a positive angle turns clockwise.
    const double c = std::cos(angle), s = std::sin(angle);
    const double kx = mirror ? -scaleX : scaleX;
    Affine m;
    m.a = c * kx;
    m.b = -s * scaleY;
    m.d = s * kx;
    m.e = c * scaleY;
    m.c = x - (m.a * px + m.b * py);
    m.f = y - (m.d * px + m.e * py);
    DrawRectMapped(handle, 0, 0, img->w, img->h, m, trans);
}

void DrawPictureQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     int handle, bool trans) {
    std::shared_ptr<Image> img = FindSource(handle);
    if (!img || img->w <= 0 || img->h <= 0) return;
    const double w = img->w, h = img->h;
    const Rect clampRect{0, 0, img->w, img->h};
    // Each triangle gets the affine map that takes its three picture corners onto its
    // three destination corners.
    auto triangle = [&](Vec2 s0, Vec2 s1, Vec2 s2, Vec2 d0, Vec2 d1, Vec2 d2) {
        // Solve [d] = M [s] from three point pairs.
        const double det = (s1.x - s0.x) * (s2.y - s0.y) - (s2.x - s0.x) * (s1.y - s0.y);
        if (det == 0) return;
        Affine m;
        m.a = ((d1.x - d0.x) * (s2.y - s0.y) - (d2.x - d0.x) * (s1.y - s0.y)) / det;
        m.b = ((d2.x - d0.x) * (s1.x - s0.x) - (d1.x - d0.x) * (s2.x - s0.x)) / det;
        m.c = d0.x - m.a * s0.x - m.b * s0.y;
        m.d = ((d1.y - d0.y) * (s2.y - s0.y) - (d2.y - d0.y) * (s1.y - s0.y)) / det;
        m.e = ((d2.y - d0.y) * (s1.x - s0.x) - (d1.y - d0.y) * (s2.x - s0.x)) / det;
        m.f = d0.y - m.d * s0.x - m.e * s0.y;
        const Vec2 poly[3] = {s0, s1, s2};
        DrawMapped(img, clampRect, m, poly, 3, trans);
    };
    const Vec2 tl{0, 0}, tr{w, 0}, br{w, h}, bl{0, h};
    const Vec2 dtl{x1, y1}, dtr{x2, y2}, dbr{x3, y3}, dbl{x4, y4};
    triangle(tl, tr, br, dtl, dtr, dbr);
    triangle(tl, br, bl, dtl, dbr, dbl);
}

}  // namespace gamelib
