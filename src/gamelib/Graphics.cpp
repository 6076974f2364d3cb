// The compositor's image table, draw state and picture, coverage and shape drawing.
#include "gamelib/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/System.h"

namespace gamelib {
namespace detail {
namespace {

constexpr int kDefaultBackW = 800, kDefaultBackH = 600;
// Larger off-screens are refused rather than risking a failed multi-gigabyte allocation.
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

struct Rect {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

struct State {
    // Pictures may be loaded from the library's loading thread while the main thread draws;
    // the table is the only shared structure, so one lock around it suffices.
    std::mutex mutex;
    std::unordered_map<int, std::shared_ptr<Image>> images;
    std::shared_ptr<Image> back;

    int target = kBackBuffer;
    int blendMode = kBlendAlpha, blendLevel = 255;
    int brightR = 255, brightG = 255, brightB = 255;
    int sampling = kSampleNearest;
    bool areaSet = false;
    Rect area{0, 0, 0, 0};

    State() {
        back = std::make_shared<Image>();
        back->withAlpha = false;
        back->target = true;
        Resize(*back, kDefaultBackW, kDefaultBackH);
        AddReleaser([](int handle) { return ReleasePicture(handle); });
    }

    static void Resize(Image& img, int w, int h) {
        img.w = w;
        img.h = h;
        img.px.assign(size_t(w) * size_t(h), Pixel{0, 0, 0, uint8_t(img.withAlpha ? 0 : 255)});
    }
};

State& state() {
    static State s;
    return s;
}

// The current target with its effective clip rectangle; null when nothing can be drawn.
struct Target {
    std::shared_ptr<Image> img;
    Rect clip{0, 0, 0, 0};
};

Target CurrentTarget() {
    State& s = state();
    Target t;
    t.img = FindImage(s.target);
    if (!t.img || !t.img->target) return Target{};
    t.clip = Rect{0, 0, t.img->w, t.img->h};
    if (s.areaSet) {
        t.clip.x0 = std::max(t.clip.x0, s.area.x0);
        t.clip.y0 = std::max(t.clip.y0, s.area.y0);
        t.clip.x1 = std::min(t.clip.x1, s.area.x1);
        t.clip.y1 = std::min(t.clip.y1, s.area.y1);
    }
    if (t.clip.Empty()) return Target{};
    return t;
}

BlendParams CurrentBlend() {
    const State& s = state();
    return MakeBlendParams(s.blendMode, s.blendLevel, s.brightR, s.brightG, s.brightB);
}

// ---- Affine maps and convex polygon scan conversion -------------------------------------

struct Vec2 {
    double x, y;
};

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
// top-left, top-right, bottom-right, bottom-left; its pixel box if so.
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

// Draws the source polygon srcPoly (inside the picture) mapped by fwd onto the target,
// sampling only inside clampRect.
void DrawMapped(const Image& src, const Rect& clampRect, const Affine& fwd, const Vec2* srcPoly,
                int n, bool trans) {
    Target t = CurrentTarget();
    if (!t.img || clampRect.Empty()) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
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
    const bool bilinear = state().sampling == kSampleBilinear;
    // A translation by whole pixels copies rows straight from the picture.
    const bool translation = inv.a == 1 && inv.b == 0 && inv.d == 0 && inv.e == 1 &&
                             inv.c == std::floor(inv.c) && inv.f == std::floor(inv.f);
    std::vector<Pixel> row;
    Image& dst = *t.img;
    auto span = [&](int y, int x0, int x1) {
        const int len = x1 - x0;
        Pixel* out = dst.Row(y) + x0;
        if (translation) {
            const int sx = x0 + int(inv.c), sy = y + int(inv.f);
            if (sx >= clamp.x0 && sx + len <= clamp.x1 && sy >= clamp.y0 && sy < clamp.y1) {
                BlendRow(out, src.Row(sy) + sx, len, bp, trans);
                return;
            }
        }
        row.resize(size_t(len));
        const Vec2 first = inv.Apply({x0 + 0.5, y + 0.5});
        const Vec2 last = inv.Apply({x1 - 0.5, y + 0.5});
        const bool fits = std::fabs(first.x) < kFixedLimit && std::fabs(first.y) < kFixedLimit &&
                          std::fabs(last.x) < kFixedLimit && std::fabs(last.y) < kFixedLimit;
        if (fits) {
            SampleRow(src.px.data(), src.w, clamp, bilinear, std::llround(first.x * kFixedOne),
                      std::llround(first.y * kFixedOne), std::llround(inv.a * kFixedOne),
                      std::llround(inv.d * kFixedOne), len, row.data());
        } else {
            // A nearly singular map: every sample clamps to an edge anyway.
            for (int i = 0; i < len; ++i) {
                const Vec2 p = inv.Apply({x0 + i + 0.5, y + 0.5});
                SampleRow(src.px.data(), src.w, clamp, bilinear,
                          std::llround(std::clamp(p.x, -kFixedLimit, kFixedLimit) * kFixedOne),
                          std::llround(std::clamp(p.y, -kFixedLimit, kFixedLimit) * kFixedOne), 0,
                          0, 1, &row[size_t(i)]);
            }
        }
        BlendRow(out, row.data(), len, bp, trans);
    };
    // A picture rectangle moved by whole pixels covers exactly the pixels of its own
    // rectangle: the same spans the scan would find, without finding each row's edges.
    Rect box;
    if (translation && WholePixelRect(poly, n, &box)) {
        const Rect c{std::max(box.x0, t.clip.x0), std::max(box.y0, t.clip.y0),
                     std::min(box.x1, t.clip.x1), std::min(box.y1, t.clip.y1)};
        if (c.Empty()) return;
        const int sx = c.x0 + int(inv.c), sy = c.y0 + int(inv.f);
        if (sx >= clamp.x0 && sx + (c.x1 - c.x0) <= clamp.x1 && sy >= clamp.y0 &&
            sy + (c.y1 - c.y0) <= clamp.y1) {
            BlendRect(dst.Row(c.y0) + c.x0, size_t(dst.w), src.Row(sy) + sx, size_t(src.w),
                      c.x1 - c.x0, c.y1 - c.y0, bp, trans);
            return;
        }
        for (int y = c.y0; y < c.y1; ++y) span(y, c.x0, c.x1);
        return;
    }
    ScanConvex(poly, n, t.clip, span);
}

// Draws the source rectangle (sx, sy)-(sx + sw, sy + sh) of a picture through fwd. The
// rectangle is first clipped to the picture, so only existing pixels are ever drawn.
void DrawRectMapped(int handle, double sx, double sy, double sw, double sh, const Affine& fwd,
                    bool trans) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || img->w <= 0 || img->h <= 0) return;
    if (!(sw > 0) || !(sh > 0)) return;
    const double x0 = std::max(0.0, sx), y0 = std::max(0.0, sy);
    const double x1 = std::min<double>(img->w, sx + sw), y1 = std::min<double>(img->h, sy + sh);
    if (!(x0 < x1) || !(y0 < y1)) return;
    const Rect clampRect{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)),
                         int(std::ceil(y1))};
    const Vec2 poly[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    DrawMapped(*img, clampRect, fwd, poly, 4, trans);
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

// ---- Anti-aliased polygon coverage -------------------------------------------------------

// Whether four accumulator cells are all zero (of either sign).
inline bool NoEdgeIn4(const float* a) {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(a), _mm_setzero_ps())) == 0;
#else
    return a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f && a[3] == 0.0f;
#endif
}

// Accumulates exact signed area of polygon edges over a clipped box of pixels; the running
// sum along a row is the winding coverage of each pixel.
class CoverageRaster {
  public:
    CoverageRaster(const Rect& box) : box_(box), w_(box.x1 - box.x0), h_(box.y1 - box.y0) {
        acc_.assign(size_t(w_ + 2) * size_t(h_), 0.0f);
    }

    void AddLine(Vec2 p, Vec2 q) {
        // Into box-local coordinates; split where the edge crosses the box's left and right
        // sides: parts left of the box still count (as a vertical edge on its side), parts
        // right of it never reach a pixel in the box.
        p.x -= box_.x0;
        q.x -= box_.x0;
        p.y -= box_.y0;
        q.y -= box_.y0;
        if (p.y == q.y) return;
        // An edge wholly above or below the box adds to none of its rows.
        if (std::max(p.y, q.y) <= 0 || std::min(p.y, q.y) >= h_) return;
        double ts[4];
        int nt = 0;
        ts[nt++] = 0;
        for (double bound : {0.0, double(w_)}) {
            if ((p.x < bound) != (q.x < bound) && p.x != q.x) {
                const double t = (bound - p.x) / (q.x - p.x);
                if (t > 0 && t < 1) ts[nt++] = t;
            }
        }
        if (nt == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
        ts[nt] = 1;
        for (int i = 0; i < nt; ++i) {
            Vec2 a{p.x + (q.x - p.x) * ts[i], p.y + (q.y - p.y) * ts[i]};
            Vec2 b{p.x + (q.x - p.x) * ts[i + 1], p.y + (q.y - p.y) * ts[i + 1]};
            const double mid = (a.x + b.x) / 2;
            if (mid >= w_) continue;
            if (mid <= 0) a.x = b.x = 0;
            a.x = std::clamp(a.x, 0.0, double(w_));
            b.x = std::clamp(b.x, 0.0, double(w_));
            Accumulate(a, b);
        }
    }

    // Coverage 0..255 of row y (box-local) into out[0..w).
    void Row(int y, uint8_t* out) const {
        const float* a = &acc_[size_t(y) * size_t(w_ + 2)];
        float sum = 0;
        uint8_t coverage = 0;
        int x = 0;
        while (x < w_) {
            // Only the cells an edge passes hold anything; across the others the running sum,
            // and so the coverage, stays as it is.
            if (x + 4 <= w_ && NoEdgeIn4(a + x)) {
                std::memset(out + x, coverage, 4);
                x += 4;
                continue;
            }
            sum += a[x];
            coverage = uint8_t(std::min(1.0f, std::fabs(sum)) * 255.0f + 0.5f);
            out[x++] = coverage;
        }
    }

    const Rect& box() const { return box_; }

  private:
    void Accumulate(Vec2 p, Vec2 q) {
        if (p.y == q.y) return;
        double dir = 1;
        if (p.y > q.y) {
            std::swap(p, q);
            dir = -1;
        }
        const double dxdy = (q.x - p.x) / (q.y - p.y);
        double x = p.x;
        double y0 = p.y;
        if (y0 < 0) {
            x -= y0 * dxdy;
            y0 = 0;
        }
        const double y1 = std::min<double>(q.y, h_);
        if (!(y0 < y1)) return;
        const int stride = w_ + 2;
        for (int y = int(y0); y < h_ && y < y1; ++y) {
            float* row = &acc_[size_t(y) * size_t(stride)];
            const double dy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
            const double xnext = x + dxdy * dy;
            const double d = dy * dir;
            const double xa = std::min(x, xnext), xb = std::max(x, xnext);
            const double xaf = std::floor(xa);
            const int xai = int(xaf);
            const double xbc = std::ceil(xb);
            const int xbi = int(xbc);
            if (xbi <= xai + 1) {
                const double xmf = 0.5 * (x + xnext) - xaf;
                row[xai] += float(d - d * xmf);
                row[xai + 1] += float(d * xmf);
            } else {
                const double s = 1.0 / (xb - xa);
                const double xaFrac = xa - xaf;
                const double a0 = 0.5 * s * (1 - xaFrac) * (1 - xaFrac);
                const double xbFrac = xb - xbc + 1;
                const double am = 0.5 * s * xbFrac * xbFrac;
                row[xai] += float(d * a0);
                if (xbi == xai + 2) {
                    row[xai + 1] += float(d * (1 - a0 - am));
                } else {
                    const double a1 = s * (1.5 - xaFrac);
                    row[xai + 1] += float(d * (a1 - a0));
                    for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += float(d * s);
                    const double a2 = a1 + (xbi - xai - 3) * s;
                    row[xbi - 1] += float(d * (1 - a2 - am));
                }
                row[xbi] += float(d * am);
            }
            x = xnext;
        }
    }

    Rect box_;
    int w_, h_;
    std::vector<float> acc_;
};

// The end of the run of equal bytes that starts at i, at most n.
int RunEnd(const uint8_t* bytes, int i, int n) {
    const uint8_t first = bytes[i];
    const uint64_t same = 0x0101010101010101ull * first;
    int j = i + 1;
    while (j + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, bytes + j, 8);
        if (word != same) break;
        j += 8;
    }
    while (j < n && bytes[j] == first) ++j;
    return j;
}

// Blends a coverage mask in one colour: each pixel is the colour premultiplied by its
// coverage, then the current blend mode as for pictures.
void BlendCoverage(Image& dst, int x, int y, int n, const uint8_t* cov, uint32_t color,
                   const BlendParams& bp, std::vector<Pixel>* scratch) {
    const uint32_t r = (color >> 16) & 255, g = (color >> 8) & 255, b = color & 255;
    scratch->resize(size_t(n));
    Pixel* s = scratch->data();
    for (int i = 0; i < n; ++i) {
        const uint32_t c = cov[i];
        s[i] = Pixel{uint8_t(Div255(r * c)), uint8_t(Div255(g * c)), uint8_t(Div255(b * c)),
                     uint8_t(c)};
    }
    BlendRow(dst.Row(y) + x, s, n, bp, true);
}

// BlendCoverage for a shape's rows, which are long runs of one coverage: empty, whole, and
// partly covered only along the edges. A pixel of coverage 0 leaves its target pixel as it is
// in every mode, so long empty stretches are not blended at all.
void BlendCoverageRuns(Image& dst, int x, int y, int n, const uint8_t* cov, uint32_t color,
                       const BlendParams& bp, std::vector<Pixel>* scratch) {
    constexpr int kSkippedRun = 8;
    const uint32_t r = (color >> 16) & 255, g = (color >> 8) & 255, b = color & 255;
    scratch->resize(size_t(n));
    Pixel* s = scratch->data();
    Pixel* out = dst.Row(y) + x;
    int start = -1;  // the first pixel of the stretch gathered for one blend
    for (int i = 0; i < n;) {
        const uint32_t c = cov[i];
        const int end = RunEnd(cov, i, n);
        if (c == 0 && end - i >= kSkippedRun) {
            if (start >= 0) BlendRow(out + start, s + start, i - start, bp, true);
            start = -1;
        } else {
            if (start < 0) start = i;
            std::fill(s + i, s + end,
                      Pixel{uint8_t(Div255(r * c)), uint8_t(Div255(g * c)), uint8_t(Div255(b * c)),
                            uint8_t(c)});
        }
        i = end;
    }
    if (start >= 0) BlendRow(out + start, s + start, n - start, bp, true);
}

// Fills the polygons (each closed, non-zero winding) with anti-aliased edges.
void FillPolygons(const std::vector<std::vector<Vec2>>& polys, uint32_t color) {
    Target t = CurrentTarget();
    if (!t.img) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (const auto& poly : polys)
        for (const Vec2& p : poly) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    if (!(minX <= maxX)) return;
    auto clampTo = [](double v, int lo, int hi) { return int(std::clamp<double>(v, lo, hi)); };
    const Rect box{clampTo(std::floor(minX), t.clip.x0, t.clip.x1),
                   clampTo(std::floor(minY), t.clip.y0, t.clip.y1),
                   clampTo(std::ceil(maxX), t.clip.x0, t.clip.x1),
                   clampTo(std::ceil(maxY), t.clip.y0, t.clip.y1)};
    if (box.Empty()) return;
    CoverageRaster raster(box);
    for (const auto& poly : polys)
        for (size_t i = 0; i < poly.size(); ++i)
            raster.AddLine(poly[i], poly[(i + 1) % poly.size()]);
    std::vector<uint8_t> cov(size_t(box.x1 - box.x0));
    std::vector<Pixel> scratch;
    for (int y = box.y0; y < box.y1; ++y) {
        raster.Row(y - box.y0, cov.data());
        BlendCoverageRuns(*t.img, box.x0, y, box.x1 - box.x0, cov.data(), color, bp, &scratch);
    }
}

std::vector<Vec2> EllipsePolygon(double cx, double cy, double rx, double ry, int vertices,
                                 bool reverse) {
    const double kTwoPi = 6.283185307179586;
    std::vector<Vec2> poly(static_cast<size_t>(vertices));
    for (int i = 0; i < vertices; ++i) {
        const double t = kTwoPi * (reverse ? vertices - i : i) / vertices;
        poly[size_t(i)] = {cx + rx * std::cos(t), cy + ry * std::sin(t)};
    }
    return poly;
}

// EllipsePolygon for shapes drawn again and again, as a wipe does under several draw areas: the
// last few are kept, so their sines and cosines are not computed anew (drawing is main-thread
// only).
const std::vector<Vec2>& RememberedEllipsePolygon(double cx, double cy, double rx, double ry,
                                                  int vertices) {
    struct Entry {
        double cx, cy, rx, ry;
        int vertices = 0;
        std::vector<Vec2> poly;
    };
    static Entry entries[4];
    static int next = 0;
    for (const Entry& e : entries)
        if (e.vertices == vertices && e.cx == cx && e.cy == cy && e.rx == rx && e.ry == ry)
            return e.poly;
    Entry& e = entries[next];
    next = (next + 1) % 4;
    e = Entry{cx, cy, rx, ry, vertices, EllipsePolygon(cx, cy, rx, ry, vertices, false)};
    return e.poly;
}

void DrawEllipseImpl(double cx, double cy, double rx, double ry, uint32_t color, bool fill,
                     int vertices) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (vertices < 3) vertices = 3;
    // More vertices than a few per pixel of circumference add nothing visible.
    vertices = std::min(vertices, 65536);
    if (fill) {
        FillPolygons({RememberedEllipsePolygon(cx, cy, rx, ry, vertices)}, color);
        return;
    }
    // The outline is a ring one pixel wide centred on the curve.
    std::vector<std::vector<Vec2>> ring{
        EllipsePolygon(cx, cy, rx + 0.5, ry + 0.5, vertices, false)};
    if (rx > 0.5 && ry > 0.5)
        ring.push_back(EllipsePolygon(cx, cy, rx - 0.5, ry - 0.5, vertices, true));
    FillPolygons(ring, color);
}

// A line through pixel centres as a filled band: from the start pixel up to, not including,
// the end pixel, so a horizontal or vertical line of thickness 1 covers whole pixels.
void LineBand(double x1, double y1, double x2, double y2, double thickness, uint32_t color) {
    const double dx = x2 - x1, dy = y2 - y1;
    const double len = std::hypot(dx, dy);
    if (!(len > 0) || !(thickness > 0)) return;
    const double ux = dx / len, uy = dy / len;
    const double half = thickness / 2;
    const double ax = x1 + 0.5 - ux * 0.5, ay = y1 + 0.5 - uy * 0.5;
    const double bx = x2 + 0.5 - ux * 0.5, by = y2 + 0.5 - uy * 0.5;
    const double nx = -uy * half, ny = ux * half;
    FillPolygons({{{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}}},
                 color);
}

void FillRect(const Rect& r, uint32_t color) {
    Target t = CurrentTarget();
    if (!t.img) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
    const Rect c{std::max(r.x0, t.clip.x0), std::max(r.y0, t.clip.y0), std::min(r.x1, t.clip.x1),
                 std::min(r.y1, t.clip.y1)};
    if (c.Empty()) return;
    const std::vector<Pixel> row(
        size_t(c.x1 - c.x0), Pixel{uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 255});
    for (int y = c.y0; y < c.y1; ++y)
        BlendRow(t.img->Row(y) + c.x0, row.data(), c.x1 - c.x0, bp, true);
}

}  // namespace

std::shared_ptr<Image> FindImage(int handle) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (handle == kBackBuffer) return s.back;
    auto it = s.images.find(handle);
    return it == s.images.end() ? nullptr : it->second;
}

int AddImage(std::shared_ptr<Image> image) {
    State& s = state();
    const int handle = NewHandle();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.images.emplace(handle, std::move(image));
    return handle;
}

const Pixel* BackBufferPixels(int* w, int* h) {
    std::shared_ptr<Image> back = FindImage(kBackBuffer);
    *w = back->w;
    *h = back->h;
    return back->px.data();
}

void ConvertBackBufferToArgb(void* dst, int pitch) {
    std::shared_ptr<Image> back = FindImage(kBackBuffer);
    for (int y = 0; y < back->h; ++y) {
        const Pixel* in = back->Row(y);
        uint8_t* outBytes = static_cast<uint8_t*>(dst) + size_t(y) * size_t(pitch);
        int x = 0;
#if defined(__SSE2__)
        // Little-endian words: 0xAABBGGRR in, 0xFFRRGGBB out (R and B swap places).
        const __m128i green = _mm_set1_epi32(0x0000FF00), low = _mm_set1_epi32(0xFF),
                      opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; x + 4 <= back->w; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i r = _mm_slli_epi32(_mm_and_si128(v, low), 16);
            const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), low);
            const __m128i out =
                _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), opaque), _mm_or_si128(r, b));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(outBytes + size_t(x) * 4), out);
        }
#endif
        for (; x < back->w; ++x) {
            const uint32_t v =
                0xFF000000u | uint32_t(in[x].r) << 16 | uint32_t(in[x].g) << 8 | uint32_t(in[x].b);
            std::memcpy(outBytes + size_t(x) * 4, &v, 4);
        }
    }
}

void BlendRowCurrent(Pixel* dst, const Pixel* src, int n, bool trans) {
    BlendRow(dst, src, n, CurrentBlend(), trans);
}

}  // namespace detail

using namespace detail;

// ---- Pictures and off-screens -------------------------------------------------------------

int CreatePictureFromPixels(int w, int h, const std::vector<Pixel>& pixels) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels ||
        pixels.size() != size_t(w) * size_t(h))
        return kNoHandle;
    auto img = std::make_shared<Image>();
    img->w = w;
    img->h = h;
    img->px = pixels;
    return AddImage(std::move(img));
}

int CreateScreen(int w, int h, bool withAlpha) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels) return kNoHandle;
    try {
        auto img = std::make_shared<Image>();
        img->withAlpha = withAlpha;
        img->target = true;
        State::Resize(*img, w, h);
        return AddImage(std::move(img));
    } catch (const std::bad_alloc&) {
        return kNoHandle;
    }
}

bool ReleasePicture(int handle) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.images.find(handle);
    if (it == s.images.end()) return false;
    s.images.erase(it);
    // Drawing must never reach a released off-screen; the back buffer takes over.
    if (s.target == handle) {
        s.target = kBackBuffer;
        s.areaSet = false;
    }
    return true;
}

bool IsPicture(int handle) {
    return handle != kBackBuffer && FindImage(handle) != nullptr;
}

bool GetPictureSize(int handle, int* w, int* h) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img) return false;
    if (w) *w = img->w;
    if (h) *h = img->h;
    return true;
}

bool ReadPixels(int handle, std::vector<Pixel>* out, int* w, int* h) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || !out) return false;
    *out = img->px;
    if (w) *w = img->w;
    if (h) *h = img->h;
    return true;
}

bool WritePixels(int handle, const std::vector<Pixel>& pixels) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || pixels.size() != img->px.size()) return false;
    img->px = pixels;
    if (!img->withAlpha)
        for (Pixel& p : img->px) p.a = 255;
    return true;
}

void SetBackBufferSize(int w, int h) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels) return;
    State& s = state();
    auto back = std::make_shared<Image>();
    back->withAlpha = false;
    back->target = true;
    State::Resize(*back, w, h);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.back = std::move(back);
    if (s.target == kBackBuffer) s.areaSet = false;
}

void GetBackBufferSize(int* w, int* h) {
    std::shared_ptr<Image> back = FindImage(kBackBuffer);
    if (w) *w = back->w;
    if (h) *h = back->h;
}

// ---- Draw state -----------------------------------------------------------------------------

bool SetDrawTarget(int handle) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || !img->target) return false;
    State& s = state();
    s.target = handle;
    s.areaSet = false;
    return true;
}

int GetDrawTarget() {
    return state().target;
}

void SetBlend(int mode, int level) {
    state().blendMode = mode;
    state().blendLevel = level;
}

void GetBlend(int* mode, int* level) {
    if (mode) *mode = state().blendMode;
    if (level) *level = state().blendLevel;
}

void SetBrightness(int r, int g, int b) {
    state().brightR = r;
    state().brightG = g;
    state().brightB = b;
}

void GetBrightness(int* r, int* g, int* b) {
    if (r) *r = state().brightR;
    if (g) *g = state().brightG;
    if (b) *b = state().brightB;
}

void SetSampling(int mode) {
    state().sampling = mode == kSampleBilinear ? kSampleBilinear : kSampleNearest;
}
int GetSampling() {
    return state().sampling;
}

void SetDrawArea(int x1, int y1, int x2, int y2) {
    State& s = state();
    s.areaSet = true;
    s.area = Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void ResetDrawArea() {
    state().areaSet = false;
}

void ClearDrawTarget() {
    std::shared_ptr<Image> img = FindImage(state().target);
    if (!img || !img->target) return;
    // Every frame starts with a clear, so it is done a word or a vector at a time: transparent
    // black is all zero bytes, opaque black one word repeated.
    Pixel* px = img->px.data();
    const size_t n = img->px.size();
    if (img->withAlpha) {
        std::memset(static_cast<void*>(px), 0, n * sizeof(Pixel));
        return;
    }
    const Pixel black{0, 0, 0, 255};
    size_t i = 0;
#if defined(__SSE2__)
    int word;
    std::memcpy(&word, &black, sizeof word);
    const __m128i four = _mm_set1_epi32(word);
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), four);
#endif
    for (; i < n; ++i) px[i] = black;
}

// ---- Picture draws --------------------------------------------------------------------------

void DrawPicture(int x, int y, int handle, bool trans) {
    std::shared_ptr<Image> img = FindImage(handle);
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
    std::shared_ptr<Image> img = FindImage(handle);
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
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img) return;
    DrawPictureRotatedAt(cx, cy, float(img->w / 2.0), float(img->h / 2.0), scale, scale, angle,
                         handle, trans, mirror);
}

void DrawPictureRotatedAt(float x, float y, float px, float py, double scaleX, double scaleY,
                          double angle, int handle, bool trans, bool mirror) {
    std::shared_ptr<Image> img = FindImage(handle);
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
    std::shared_ptr<Image> img = FindImage(handle);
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
        DrawMapped(*img, clampRect, m, poly, 3, trans);
    };
    const Vec2 tl{0, 0}, tr{w, 0}, br{w, h}, bl{0, h};
    const Vec2 dtl{x1, y1}, dtr{x2, y2}, dbr{x3, y3}, dbl{x4, y4};
    triangle(tl, tr, br, dtl, dtr, dbr);
    triangle(tl, br, bl, dtl, dbr, dbl);
}

void DrawCoverage(int x, int y, int w, int h, const uint8_t* coverage, int stride, uint32_t color) {
    if (!coverage || w <= 0 || h <= 0) return;
    Target t = CurrentTarget();
    if (!t.img) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
    const int x0 = std::max(x, t.clip.x0), x1 = int(std::min<int64_t>(int64_t(x) + w, t.clip.x1));
    const int y0 = std::max(y, t.clip.y0), y1 = int(std::min<int64_t>(int64_t(y) + h, t.clip.y1));
    if (x0 >= x1 || y0 >= y1) return;
    // Text draws one glyph at a time; the buffer is reused (drawing is main-thread only).
    static std::vector<Pixel> scratch;
    for (int row = y0; row < y1; ++row)
        BlendCoverage(*t.img, x0, row, x1 - x0,
                      coverage + size_t(row - y) * size_t(stride) + size_t(x0 - x), color, bp,
                      &scratch);
}

// ---- Shapes -----------------------------------------------------------------------------------

void DrawBox(int x1, int y1, int x2, int y2, uint32_t color, bool fill) {
    // Far beyond any target; keeps the edge arithmetic below from overflowing.
    constexpr int kFar = 1 << 30;
    x1 = std::clamp(x1, -kFar, kFar);
    y1 = std::clamp(y1, -kFar, kFar);
    x2 = std::clamp(x2, -kFar, kFar);
    y2 = std::clamp(y2, -kFar, kFar);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 == x2 || y1 == y2) return;
    if (fill || x2 - x1 <= 2 || y2 - y1 <= 2) {
        FillRect(Rect{x1, y1, x2, y2}, color);
        return;
    }
    // Four pieces that never overlap, so a translucent outline has even corners.
    FillRect(Rect{x1, y1, x2, y1 + 1}, color);
    FillRect(Rect{x1, y2 - 1, x2, y2}, color);
    FillRect(Rect{x1, y1 + 1, x1 + 1, y2 - 1}, color);
    FillRect(Rect{x2 - 1, y1 + 1, x2, y2 - 1}, color);
}

void DrawLine(int x1, int y1, int x2, int y2, uint32_t color, int thickness) {
    if (thickness < 1) thickness = 1;
    LineBand(x1, y1, x2, y2, thickness, color);
}

void DrawCircle(float cx, float cy, float r, uint32_t color, bool fill, int vertices) {
    DrawEllipseImpl(cx, cy, r, r, color, fill, vertices);
}

void DrawEllipse(float cx, float cy, float rx, float ry, uint32_t color, bool fill, int vertices) {
    DrawEllipseImpl(cx, cy, rx, ry, color, fill, vertices);
}

void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t color,
                  bool fill) {
    if (fill) {
        FillPolygons({{{x1, y1}, {x2, y2}, {x3, y3}}}, color);
        return;
    }
    LineBand(x1, y1, x2, y2, 1, color);
    LineBand(x2, y2, x3, y3, 1, color);
    LineBand(x3, y3, x1, y1, 1, color);
}

}  // namespace gamelib
