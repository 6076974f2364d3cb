// Coverage drawing: anti-aliased polygons (boxes, lines, circles, ellipses, triangles) and the
// coverage masks fonts draw glyphs with.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/DrawState.h"
#include "gamelib/FrameRecorder.h"
#include "gamelib/Graphics.h"

namespace gamelib {
namespace {

using namespace detail;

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
    // acc is the raster's memory, handed in so that it is kept from one shape to the next.
    CoverageRaster(const Rect& box, std::vector<float>& acc)
        : box_(box), w_(box.x1 - box.x0), h_(box.y1 - box.y0), acc_(acc) {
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
    std::vector<float>& acc_;
};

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

// A recorded draw of a shape or mask in one colour onto the current target.
DrawOp ShapeOp(DrawOp::Kind kind, const Target& t, const Rect& bounds, const BlendParams& bp,
               uint32_t color) {
    DrawOp op;
    op.kind = kind;
    op.clip = t.clip;
    op.bounds = bounds;
    op.bp = bp;
    op.color = color;
    return op;
}

using Polygons = std::vector<std::vector<Vec2>>;

// Adds the polygons' edges to a raster.
void AddPolygons(CoverageRaster& raster, const Polygons& polys) {
    for (const auto& poly : polys)
        for (size_t i = 0; i < poly.size(); ++i)
            raster.AddLine(poly[i], poly[(i + 1) % poly.size()]);
}

// A raster's memory, kept from one shape to the next: shapes are drawn every frame, and one
// raster is worked at a time.
std::vector<float>& RasterMemory() {
    thread_local std::vector<float> acc;
    return acc;
}

// The coverage of shared polygons over box, every row of it, worked out once for small shapes
// drawn again and again (the wait marker's rings through their sizes, every frame); null for a
// larger box, which is worked out as it is drawn. A few hundred kilobytes are kept at most, then
// they start afresh.
const uint8_t* RememberedCoverage(const std::shared_ptr<const Polygons>& polys, const Rect& box) {
    constexpr int64_t kMostPixels = 96 * 96;
    constexpr size_t kMostBytes = size_t(512) << 10;
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (!polys || int64_t(w) * h > kMostPixels) return nullptr;
    struct Key {
        const Polygons* polys;
        Rect box;
        bool operator==(const Key& o) const {
            return polys == o.polys && box.x0 == o.box.x0 && box.y0 == o.box.y0 &&
                   box.x1 == o.box.x1 && box.y1 == o.box.y1;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const Polygons*>()(k.polys);
            for (int v : {k.box.x0, k.box.y0, k.box.x1, k.box.y1}) h = h * 31u + size_t(v);
            return h;
        }
    };
    struct Kept {
        std::shared_ptr<const Polygons> polys;  // held, so that its address names only it
        std::vector<uint8_t> rows;
    };
    thread_local std::unordered_map<Key, Kept, KeyHash> kept;
    thread_local size_t keptBytes = 0;
    const Key key{polys.get(), box};
    auto found = kept.find(key);
    if (found != kept.end()) return found->second.rows.data();
    const size_t bytes = size_t(w) * size_t(h);
    if (keptBytes + bytes > kMostBytes) {
        kept.clear();
        keptBytes = 0;
    }
    keptBytes += bytes;
    Kept& k = kept[key];
    k.polys = polys;
    k.rows.resize(bytes);
    CoverageRaster raster(box, RasterMemory());
    AddPolygons(raster, *polys);
    for (int y = 0; y < h; ++y) raster.Row(y, k.rows.data() + size_t(y) * size_t(w));
    return k.rows.data();
}

// Blends the polygons' coverage of box into dst for the pixels inside `only`. The coverage is
// always worked out over the whole box, so a part comes out as in the whole. Polygons held
// shared may have theirs remembered.
void PolygonsInto(Image& dst, const Polygons& polys, uint32_t color, const BlendParams& bp,
                  const Rect& box, const Rect& only,
                  const std::shared_ptr<const Polygons>& shared = nullptr) {
    const Rect part{std::max(box.x0, only.x0), std::max(box.y0, only.y0), std::min(box.x1, only.x1),
                    std::min(box.y1, only.y1)};
    if (part.Empty()) return;
    // Working memory kept from one shape to the next: shapes are drawn every frame.
    thread_local std::vector<Pixel> scratch;
    const int w = box.x1 - box.x0;
    if (const uint8_t* rows = RememberedCoverage(shared, box)) {
        for (int y = part.y0; y < part.y1; ++y)
            BlendCoverageRuns(dst, part.x0, y, part.x1 - part.x0,
                              rows + size_t(y - box.y0) * size_t(w) + size_t(part.x0 - box.x0),
                              color, bp, &scratch);
        dst.Touch(part);
        return;
    }
    thread_local std::vector<uint8_t> cov;
    CoverageRaster raster(box, RasterMemory());
    AddPolygons(raster, polys);
    cov.resize(size_t(w));
    for (int y = part.y0; y < part.y1; ++y) {
        raster.Row(y - box.y0, cov.data());
        BlendCoverageRuns(dst, part.x0, y, part.x1 - part.x0, cov.data() + (part.x0 - box.x0),
                          color, bp, &scratch);
    }
    dst.Touch(part);
}

// Fills the polygons (each closed, non-zero winding) with anti-aliased edges. A frame being
// recorded keeps them: shared when the caller holds them shared, else a copy.
void FillPolygons(const Polygons& polys, uint32_t color,
                  const std::shared_ptr<const Polygons>& shared = nullptr) {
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
    if (!IsRecording(*t.img)) {
        PolygonsInto(*t.img, polys, color, bp, box, box, shared);
        return;
    }
    DrawOp op = ShapeOp(DrawOp::Kind::Polygons, t, box, bp, color);
    op.polys = shared ? shared : std::make_shared<const Polygons>(polys);
    Record(std::move(op));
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

// The polygons of an ellipse, filled or as its outline: a ring one pixel wide centred on the
// curve.
Polygons EllipsePolygons(double cx, double cy, double rx, double ry, int vertices, bool fill) {
    if (fill) return {EllipsePolygon(cx, cy, rx, ry, vertices, false)};
    Polygons ring{EllipsePolygon(cx, cy, rx + 0.5, ry + 0.5, vertices, false)};
    if (rx > 0.5 && ry > 0.5)
        ring.push_back(EllipsePolygon(cx, cy, rx - 0.5, ry - 0.5, vertices, true));
    return ring;
}

// EllipsePolygons for shapes drawn again and again: the buttons' rings every frame, the wait
// marker's rings through their sizes over and over, a wipe under several draw areas. Those met
// are kept (a few hundred, a few megabytes at most, then they start afresh), so their sines and
// cosines are not worked out anew and a frame that draws them takes nothing from the heap
// (drawing is main-thread only).
const std::shared_ptr<const Polygons>& RememberedEllipse(double cx, double cy, double rx, double ry,
                                                         int vertices, bool fill) {
    struct Key {
        double cx, cy, rx, ry;
        int vertices;
        bool fill;
        bool operator==(const Key& o) const {
            return cx == o.cx && cy == o.cy && rx == o.rx && ry == o.ry && vertices == o.vertices &&
                   fill == o.fill;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<double>()(k.cx);
            for (double v : {k.cy, k.rx, k.ry}) h = h * 1000003u ^ std::hash<double>()(v);
            return h * 31u + size_t(k.vertices) * 2u + (k.fill ? 1u : 0u);
        }
    };
    constexpr size_t kMostKept = 512;
    constexpr size_t kMostVertices = size_t(1) << 18;
    static std::unordered_map<Key, std::shared_ptr<const Polygons>, KeyHash> kept;
    static size_t keptVertices = 0;
    const Key key{cx, cy, rx, ry, vertices, fill};
    auto found = kept.find(key);
    if (found != kept.end()) return found->second;
    if (kept.size() >= kMostKept || keptVertices > kMostVertices) {
        kept.clear();
        keptVertices = 0;
    }
    keptVertices += size_t(vertices) * 2;
    return kept
        .emplace(key,
                 std::make_shared<const Polygons>(EllipsePolygons(cx, cy, rx, ry, vertices, fill)))
        .first->second;
}

void DrawEllipseImpl(double cx, double cy, double rx, double ry, uint32_t color, bool fill,
                     int vertices) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (vertices < 3) vertices = 3;
    // More vertices than a few per pixel of circumference add nothing visible.
    vertices = std::min(vertices, 65536);
    const std::shared_ptr<const Polygons>& polys =
        RememberedEllipse(cx, cy, rx, ry, vertices, fill);
    FillPolygons(*polys, color, polys);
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

void RectInto(Image& dst, const Rect& c, uint32_t color, const BlendParams& bp) {
    if (c.Empty()) return;
    const std::vector<Pixel> row(
        size_t(c.x1 - c.x0), Pixel{uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 255});
    for (int y = c.y0; y < c.y1; ++y)
        BlendRow(dst.Row(y) + c.x0, row.data(), c.x1 - c.x0, bp, true);
    dst.Touch(c);
}

void FillRect(const Rect& r, uint32_t color) {
    Target t = CurrentTarget();
    if (!t.img) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
    const Rect c{std::max(r.x0, t.clip.x0), std::max(r.y0, t.clip.y0), std::min(r.x1, t.clip.x1),
                 std::min(r.y1, t.clip.y1)};
    if (c.Empty()) return;
    if (!IsRecording(*t.img)) {
        RectInto(*t.img, c, color, bp);
        return;
    }
    DrawOp op = ShapeOp(DrawOp::Kind::Rect, t, c, bp, color);
    op.rect = c;
    Record(std::move(op));
}

// Blends the coverage mask rows y0..y1, columns x0..x1 (inside the mask at mx, my with the
// given stride) into dst.
void CoverageInto(Image& dst, int mx, int my, const uint8_t* coverage, int stride, uint32_t color,
                  const BlendParams& bp, const Rect& part) {
    if (part.Empty()) return;
    // Text draws one glyph at a time; the buffer is reused (drawing is main-thread only).
    static std::vector<Pixel> scratch;
    for (int row = part.y0; row < part.y1; ++row)
        BlendCoverage(dst, part.x0, row, part.x1 - part.x0,
                      coverage + size_t(row - my) * size_t(stride) + size_t(part.x0 - mx), color,
                      bp, &scratch);
    dst.Touch(part);
}

// The part of a w x h mask at (x, y) that lands inside clip (in 64 bits: far off, it must not
// wrap around onto it).
Rect LandingPart(const Rect& clip, int x, int y, int w, int h) {
    return Rect{std::max(x, clip.x0), std::max(y, clip.y0),
                int(std::min<int64_t>(int64_t(x) + w, clip.x1)),
                int(std::min<int64_t>(int64_t(y) + h, clip.y1))};
}

}  // namespace

void DrawCoverage(int x, int y, int w, int h, const uint8_t* coverage, int stride, uint32_t color) {
    if (!coverage || w <= 0 || h <= 0) return;
    CoverageTarget on;
    if (!CurrentCoverageTarget(&on)) return;
    const Target& t = on.target;
    const BlendParams& bp = on.bp;
    const Rect part = LandingPart(t.clip, x, y, w, h);
    if (part.Empty()) return;
    const int x0 = part.x0, y0 = part.y0, x1 = part.x1, y1 = part.y1;
    if (!IsRecording(*t.img)) {
        CoverageInto(*t.img, x, y, coverage, stride, color, bp, part);
        return;
    }
    // The visible part of the mask is kept: the caller's mask may not outlive the frame.
    DrawOp op = ShapeOp(DrawOp::Kind::Coverage, t, part, bp, color);
    op.x = x0;
    op.y = y0;
    op.w = x1 - x0;
    op.h = y1 - y0;
    auto kept = std::make_shared<std::vector<uint8_t>>(size_t(op.w) * size_t(op.h));
    for (int row = y0; row < y1; ++row)
        std::memcpy(kept->data() + size_t(row - y0) * size_t(op.w),
                    coverage + size_t(row - y) * size_t(stride) + size_t(x0 - x), size_t(op.w));
    op.coverage = std::move(kept);
    Record(std::move(op));
}

namespace detail {

bool CurrentCoverageTarget(CoverageTarget* on) {
    on->target = CurrentTarget();
    if (!on->target.img) return false;
    on->bp = CurrentBlend();
    return !BlendIsNoOp(on->bp);
}

void DrawSharedCoverage(int x, int y, int w, int h,
                        const std::shared_ptr<const std::vector<uint8_t>>& mask, uint32_t color) {
    CoverageTarget on;
    if (CurrentCoverageTarget(&on)) DrawSharedCoverage(on, x, y, w, h, mask, color);
}

void DrawSharedCoverage(const CoverageTarget& on, int x, int y, int w, int h,
                        const std::shared_ptr<const std::vector<uint8_t>>& mask, uint32_t color) {
    if (!mask || w <= 0 || h <= 0 || mask->size() < size_t(w) * size_t(h)) return;
    const Target& t = on.target;
    const BlendParams& bp = on.bp;
    const Rect part = LandingPart(t.clip, x, y, w, h);
    if (part.Empty()) return;
    if (!IsRecording(*t.img)) {
        CoverageInto(*t.img, x, y, mask->data(), w, color, bp, part);
        return;
    }
    // The same glyph where the last frame had it is taken as it is (text is drawn every frame).
    if (RecordSameCoverage(t.clip, part, bp, color, x, y, w, h, mask)) return;
    // The whole mask is held, not copied; the draw's bounds say which part of it shows.
    DrawOp op = ShapeOp(DrawOp::Kind::Coverage, t, part, bp, color);
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    op.coverage = mask;
    Record(std::move(op));
}

void ExecuteCoverage(Image& dst, const DrawOp& op, const Rect& only) {
    const Rect part{std::max(op.bounds.x0, only.x0), std::max(op.bounds.y0, only.y0),
                    std::min(op.bounds.x1, only.x1), std::min(op.bounds.y1, only.y1)};
    CoverageInto(dst, op.x, op.y, op.coverage->data(), op.w, op.color, op.bp, part);
}

void ExecutePolygons(Image& dst, const DrawOp& op, const Rect& only) {
    if (op.polys) PolygonsInto(dst, *op.polys, op.color, op.bp, op.bounds, only, op.polys);
}

void ExecuteRect(Image& dst, const DrawOp& op, const Rect& only) {
    RectInto(dst,
             Rect{std::max(op.rect.x0, only.x0), std::max(op.rect.y0, only.y0),
                  std::min(op.rect.x1, only.x1), std::min(op.rect.y1, only.y1)},
             op.color, op.bp);
}

}  // namespace detail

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
