// The recorded frame of the screen shown every frame: recording, comparing with the last frame
// and drawing out only what differs.
#include "gamelib/FrameRecorder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

namespace gamelib::detail {
namespace {

// More separate changed rectangles than this are drawn as their bounding box.
constexpr size_t kMaxChangedRects = 8;

struct Recorder {
    std::weak_ptr<Image> screen;  // the screen shown every frame
    const Image* screenRaw = nullptr;
    bool active = false;  // recording since the screen's last clear
    // This frame's draws, the clear first, are the first `matched` of the last frame's, then
    // `ops`. While a frame draws what the last one drew, one draw after the other, nothing of
    // it is kept again: a frame that changes nothing records nothing and compares nothing.
    bool matching = false;  // this frame is compared with the last one
    size_t matched = 0;
    std::vector<DrawOp> ops;
    std::vector<const Image*> sources;  // the pictures they read
    std::vector<DrawOp> shown;          // the last frame's draws, as the screen holds them
    bool shownValid = false;
    uint64_t shownVersion = 0;  // the screen's version right after they were drawn
    int64_t redrawn = 0;        // pixels the last finished frame drew again
};

// The draws of the frame being recorded, in order.
struct FrameOps {
    const std::vector<DrawOp>& head;  // the last frame's, of which the first `matched`
    size_t matched;
    const std::vector<DrawOp>& tail;
    size_t size() const { return matched + tail.size(); }
    const DrawOp& operator[](size_t i) const { return i < matched ? head[i] : tail[i - matched]; }
};

FrameOps OpsOf(const Recorder& r) {
    return FrameOps{r.shown, r.matched, r.ops};
}

Recorder& recorder() {
    static Recorder r;
    return r;
}

// Set while a frame is being recorded, so that the many lookups outside a frame cost nothing;
// atomic because pictures may be looked up from the loading thread.
std::atomic<bool> g_active{false};

bool SameRect(const Rect& a, const Rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

bool SameBlend(const BlendParams& a, const BlendParams& b) {
    return a.mode == b.mode && a.level == b.level && a.fr == b.fr && a.fg == b.fg && a.fb == b.fb;
}

void ExecuteClear(Image& dst, const Rect& only) {
    const Rect c{std::max(only.x0, 0), std::max(only.y0, 0), std::min(only.x1, dst.w),
                 std::min(only.y1, dst.h)};
    if (c.Empty()) return;
    const Pixel clear{0, 0, 0, uint8_t(dst.withAlpha ? 0 : 255)};
    for (int y = c.y0; y < c.y1; ++y) FillRow(dst.Row(y) + c.x0, size_t(c.x1 - c.x0), clear);
    dst.Touch(c);
}

// Adds r to a list of rectangles, growing one it meets or touches.
void AddChanged(std::vector<Rect>* list, const Rect& r) {
    if (!r.Empty()) AddMerging(list, r, kMaxChangedRects);
}

// The area the boxes cover together as rectangles that do not overlap: bands between the boxes'
// top and bottom edges, each cut into the runs the boxes cover there, a run joined to the one
// of the same columns in the band above. Drawing each part once draws no pixel twice and none
// outside the boxes. Empty when it would take more than kMaxRegionRects parts.
std::vector<Rect> DisjointCover(const std::vector<Rect>& boxes) {
    constexpr size_t kMaxRegionRects = 512;
    std::vector<int> edges;
    for (const Rect& b : boxes) {
        edges.push_back(b.y0);
        edges.push_back(b.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Rect> out;
    std::vector<std::pair<int, int>> runs;
    std::vector<size_t> above, here;  // the parts that reach down to the band, and its own
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int y0 = edges[e], y1 = edges[e + 1];
        runs.clear();
        for (const Rect& b : boxes)
            if (b.y0 <= y0 && y1 <= b.y1) runs.emplace_back(b.x0, b.x1);
        std::sort(runs.begin(), runs.end());
        here.clear();
        for (size_t i = 0; i < runs.size();) {
            int x0 = runs[i].first, x1 = runs[i].second;
            for (++i; i < runs.size() && runs[i].first <= x1; ++i)
                x1 = std::max(x1, runs[i].second);
            auto same = std::find_if(above.begin(), above.end(), [&](size_t k) {
                return out[k].x0 == x0 && out[k].x1 == x1 && out[k].y1 == y0;
            });
            if (same != above.end()) {
                out[*same].y1 = y1;
                here.push_back(*same);
            } else {
                here.push_back(out.size());
                out.push_back(Rect{x0, y0, x1, y1});
                if (out.size() > kMaxRegionRects) return {};
            }
        }
        above.swap(here);
    }
    return out;
}

// The boxes of the draws of this frame and the last that differ, the two lists walked side by
// side: a pixel outside all of them is drawn by the same draws in the same order in both, so it
// comes out as last time. A draw that comes or goes (a light fading out of sight) shifts the
// ones after it, which then meet their twins a step along: only the draw that came or went
// counts, not every draw after it.
void ChangedBoxes(const FrameOps& now, const std::vector<DrawOp>& last, size_t from,
                  std::vector<Rect>* boxes) {
    // How far ahead a draw's twin is looked for.
    constexpr size_t kReach = 4;
    auto add = [boxes](const DrawOp& op) {
        if (!op.bounds.Empty()) boxes->push_back(op.bounds);
    };
    size_t i = from, j = from;
    while (i < now.size() && j < last.size()) {
        if (now[i].SameAs(last[j])) {
            ++i;
            ++j;
            continue;
        }
        size_t skipNow = 0, skipLast = 0;
        for (size_t d = 1; d <= kReach && skipNow + skipLast == 0; ++d) {
            if (j + d < last.size() && now[i].SameAs(last[j + d]))
                skipLast = d;
            else if (i + d < now.size() && now[i + d].SameAs(last[j]))
                skipNow = d;
        }
        if (skipNow + skipLast == 0) {
            // Changed in place.
            add(now[i++]);
            add(last[j++]);
            continue;
        }
        for (; skipNow > 0; --skipNow) add(now[i++]);
        for (; skipLast > 0; --skipLast) add(last[j++]);
    }
    for (; i < now.size(); ++i) add(now[i]);
    for (; j < last.size(); ++j) add(last[j]);
}

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
}

// The first of the draws that shows anywhere inside area: those under a draw that covers all
// of it opaquely (the frame's clear under a full-screen background) would only be painted over.
size_t FirstShownOp(const FrameOps& ops, const Rect& area) {
    for (size_t i = ops.size(); i-- > 1;)
        if (CoversOpaquely(ops[i], area)) return i;
    return 0;
}

// The draws inside area, from the first that shows there on.
void DrawInside(Image& screen, const FrameOps& ops, const Rect& area) {
    for (size_t i = FirstShownOp(ops, area); i < ops.size(); ++i) ExecuteOp(screen, ops[i], area);
}

// The frame's draws, all of them, as immediate drawing would have made them; the recording ends.
void DrawOut(Recorder& r) {
    std::shared_ptr<Image> screen = r.screen.lock();
    if (screen) DrawInside(*screen, OpsOf(r), Rect{0, 0, screen->w, screen->h});
    r.active = false;
    g_active.store(false, std::memory_order_relaxed);
    r.matching = false;
    r.matched = 0;
    r.ops.clear();
    r.sources.clear();
    r.shownValid = false;
}

}  // namespace

bool DrawOp::SameAs(const DrawOp& o) const {
    if (kind != o.kind || !SameRect(clip, o.clip) || !SameRect(bounds, o.bounds) ||
        !SameBlend(bp, o.bp))
        return false;
    switch (kind) {
        case Kind::Clear:
            return true;
        case Kind::Mapped:
            if (src != o.src || srcVersion != o.srcVersion || !SameRect(clampRect, o.clampRect) ||
                corners != o.corners || trans != o.trans || bilinear != o.bilinear)
                return false;
            for (int i = 0; i < 6; ++i)
                if (map[i] != o.map[i]) return false;
            for (int i = 0; i < corners; ++i)
                if (poly[i].x != o.poly[i].x || poly[i].y != o.poly[i].y) return false;
            return true;
        case Kind::Coverage:
            // The same mask, or another with the same coverage.
            return color == o.color && x == o.x && y == o.y && w == o.w && h == o.h &&
                   (coverage == o.coverage || (coverage && o.coverage && *coverage == *o.coverage));
        case Kind::Polygons:
            if (color != o.color || polys.size() != o.polys.size()) return false;
            for (size_t i = 0; i < polys.size(); ++i) {
                if (polys[i].size() != o.polys[i].size()) return false;
                for (size_t k = 0; k < polys[i].size(); ++k)
                    if (polys[i][k].x != o.polys[i][k].x || polys[i][k].y != o.polys[i][k].y)
                        return false;
            }
            return true;
        case Kind::Rect:
            return color == o.color && SameRect(rect, o.rect);
        case Kind::Mask:
            return mask == o.mask && x == o.x && y == o.y;
    }
    return false;
}

void ExecuteOp(Image& dst, const DrawOp& op, const Rect& only) {
    const Rect part = Intersect(Intersect(only, op.clip), op.bounds);
    if (part.Empty()) return;
    switch (op.kind) {
        case DrawOp::Kind::Clear:
            ExecuteClear(dst, part);
            break;
        case DrawOp::Kind::Mapped:
            ExecuteMapped(dst, op, part);
            break;
        case DrawOp::Kind::Coverage:
            ExecuteCoverage(dst, op, part);
            break;
        case DrawOp::Kind::Polygons:
            ExecutePolygons(dst, op, part);
            break;
        case DrawOp::Kind::Rect:
            ExecuteRect(dst, op, part);
            break;
        case DrawOp::Kind::Mask:
            ExecuteMask(dst, op, part);
            break;
    }
}

bool IsRecording(const Image& img) {
    const Recorder& r = recorder();
    // A released screen records nothing, even where a new image took its place.
    return r.active && r.screenRaw == &img && !r.screen.expired();
}

bool RecordClear(Image& img) {
    Recorder& r = recorder();
    if (r.screenRaw != &img || r.screen.expired()) return false;
    // A clear in the middle of a recorded frame starts the frame afresh: what came before it
    // is covered anyway.
    r.ops.clear();
    r.sources.clear();
    r.matched = 0;
    // Compared with the last frame only while the screen holds it.
    r.matching = r.shownValid && img.version == r.shownVersion;
    r.active = true;
    g_active.store(true, std::memory_order_relaxed);
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    op.clip = op.bounds = Rect{0, 0, img.w, img.h};
    Record(std::move(op));
    return true;
}

void Record(DrawOp op) {
    Recorder& r = recorder();
    if (op.src && std::find(r.sources.begin(), r.sources.end(), op.src.get()) == r.sources.end())
        r.sources.push_back(op.src.get());
    if (r.matching && r.ops.empty() && r.matched < r.shown.size() &&
        op.SameAs(r.shown[r.matched])) {
        ++r.matched;
        return;
    }
    r.ops.push_back(std::move(op));
}

void SettleBefore(const Image* img) {
    if (!img || !g_active.load(std::memory_order_relaxed)) return;
    Recorder& r = recorder();
    if (!r.active) return;
    if (img == r.screenRaw || std::find(r.sources.begin(), r.sources.end(), img) != r.sources.end())
        DrawOut(r);
}

size_t KeptDraws() {
    return recorder().ops.size();
}

int64_t RedrawnPixels() {
    return recorder().redrawn;
}

void RecordFramesOf(const std::shared_ptr<Image>& screen) {
    Recorder& r = recorder();
    if (r.screenRaw == screen.get() && !r.screen.expired()) return;
    if (r.active) DrawOut(r);
    r = Recorder{};
    r.screen = screen;
    r.screenRaw = screen.get();
}

bool FinishFrame(Image& screen, std::vector<Rect>* changed,
                 const std::function<void(const Rect&)>& drawn) {
    Recorder& r = recorder();
    changed->clear();
    if (!r.active || r.screenRaw != &screen) return false;
    // Without a last frame that the screen still holds, everything is drawn and the caller
    // finds what changed.
    const bool compare = r.matching && r.shownValid && screen.version == r.shownVersion;
    const FrameOps ops = OpsOf(r);
    r.redrawn = 0;
    if (!compare) {
        DrawInside(screen, ops, Rect{0, 0, screen.w, screen.h});
        r.redrawn = int64_t(screen.w) * screen.h;
    } else if (!r.ops.empty() || r.matched != r.shown.size()) {
        // Pixels outside every draw that differs come out as last time: a draw that is the
        // same draws the same there, onto the same pixels. The first `matched` are the same.
        std::vector<Rect> boxes;
        ChangedBoxes(ops, r.shown, r.matched, &boxes);
        // Many scattered changes (the title's drifting lights) are drawn exactly where they
        // are; too many to cut up are drawn as a few boxes around them.
        *changed = DisjointCover(boxes);
        if (changed->empty())
            for (const Rect& b : boxes) AddChanged(changed, b);
        // Each changed rectangle is drawn from its clear on, so overlapping ones stay exact.
        for (const Rect& c : *changed) {
            DrawInside(screen, ops, c);
            r.redrawn += int64_t(c.x1 - c.x0) * (c.y1 - c.y0);
            if (drawn) drawn(c);
        }
    }
    // This frame's draws are the last frame's first ones and those recorded after them.
    r.shown.erase(r.shown.begin() + std::ptrdiff_t(r.matched), r.shown.end());
    r.shown.insert(r.shown.end(), std::make_move_iterator(r.ops.begin()),
                   std::make_move_iterator(r.ops.end()));
    r.ops.clear();
    r.sources.clear();
    r.matching = false;
    r.matched = 0;
    r.active = false;
    g_active.store(false, std::memory_order_relaxed);
    r.shownValid = true;
    r.shownVersion = screen.version;
    return compare;
}

}  // namespace gamelib::detail
