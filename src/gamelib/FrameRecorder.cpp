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

// Whether a coverage draw o lays the same mask, or another with the same coverage, in the same
// colour at the same place.
bool SameCoverage(const DrawOp& o, uint32_t color, int x, int y, int w, int h,
                  const std::shared_ptr<const std::vector<uint8_t>>& mask) {
    return color == o.color && x == o.x && y == o.y && w == o.w && h == o.h &&
           (mask == o.coverage || (mask && o.coverage && *mask == *o.coverage));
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
// outside the boxes. Empty when it would take more than kMaxRegionRects parts. The boxes are
// taken in the order of their top edges, each band looking only at those that reach it, so the
// work grows with the boxes that meet each band rather than with all of them in every band.
// The boxes are sorted in place; the working lists are kept from frame to frame (drawing is
// main-thread only), so a frame that changes takes nothing from the heap for them.
void DisjointCover(std::vector<Rect>& boxes, std::vector<Rect>& out) {
    constexpr size_t kMaxRegionRects = 512;
    static std::vector<int> edges;
    static std::vector<std::pair<int, int>> runs;
    static std::vector<Rect> active;         // the boxes whose rows reach the band
    static std::vector<size_t> above, here;  // the parts that reach down to the band, and its own
    edges.clear();
    active.clear();
    above.clear();
    out.clear();
    std::sort(boxes.begin(), boxes.end(), [](const Rect& a, const Rect& b) { return a.y0 < b.y0; });
    for (const Rect& b : boxes) {
        edges.push_back(b.y0);
        edges.push_back(b.y1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    size_t next = 0;  // the first box not yet reached
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        const int y0 = edges[e], y1 = edges[e + 1];
        // Every edge is a band's border: a box that reaches the band covers all of it.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [y0](const Rect& b) { return b.y1 <= y0; }),
                     active.end());
        for (; next < boxes.size() && boxes[next].y0 <= y0; ++next) active.push_back(boxes[next]);
        runs.clear();
        for (const Rect& b : active) runs.emplace_back(b.x0, b.x1);
        std::sort(runs.begin(), runs.end());
        here.clear();
        // The parts above lie left to right, as the runs do: one walk finds each run's twin.
        size_t k = 0;
        for (size_t i = 0; i < runs.size();) {
            int x0 = runs[i].first, x1 = runs[i].second;
            for (++i; i < runs.size() && runs[i].first <= x1; ++i)
                x1 = std::max(x1, runs[i].second);
            while (k < above.size() && out[above[k]].x0 < x0) ++k;
            if (k < above.size() && out[above[k]].x0 == x0 && out[above[k]].x1 == x1 &&
                out[above[k]].y1 == y0) {
                out[above[k]].y1 = y1;
                here.push_back(above[k]);
            } else {
                here.push_back(out.size());
                out.push_back(Rect{x0, y0, x1, y1});
                if (out.size() > kMaxRegionRects) {
                    out.clear();
                    return;
                }
            }
        }
        above.swap(here);
    }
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

// Draws walked to draw parts of a frame again, for tests and benchmarks.
int64_t g_replayedDraws = 0;

// The first of the draws that shows anywhere inside area: those under a draw that covers all
// of it opaquely (the frame's clear under a full-screen background) would only be painted over.
size_t FirstShownOp(const FrameOps& ops, const Rect& area) {
    for (size_t i = ops.size(); i-- > 1;)
        if (CoversOpaquely(ops[i], area)) return i;
    return 0;
}

// The draws inside area, from the first that shows there on.
void DrawInside(Image& screen, const FrameOps& ops, const Rect& area) {
    for (size_t i = FirstShownOp(ops, area); i < ops.size(); ++i) {
        ExecuteOp(screen, ops[i], area);
        ++g_replayedDraws;
    }
}

// The draws of a frame filed by the cells of a coarse grid over the screen that they may draw
// in, so that a part drawn again walks only the draws that meet it: a light's box among fifty
// lights and a dozen pictures meets a handful. Built once for a frame's parts.
class DrawsByCell {
  public:
    void File(const FrameOps& ops, int w, int h) {
        columns_ = std::max(1, (w + kCell - 1) / kCell);
        rows_ = std::max(1, (h + kCell - 1) / kCell);
        // Counted first, then filed in order, so each cell's list is in drawing order.
        starts_.assign(size_t(columns_) * size_t(rows_) + 1, 0);
        reach_.resize(ops.size());
        for (size_t i = 0; i < ops.size(); ++i) reach_[i] = Intersect(ops[i].bounds, ops[i].clip);
        Cells([&](size_t cell, uint32_t) { ++starts_[cell + 1]; });
        for (size_t c = 1; c < starts_.size(); ++c) starts_[c] += starts_[c - 1];
        filed_.resize(starts_.back());
        fill_.assign(starts_.begin(), starts_.end() - 1);
        Cells([&](size_t cell, uint32_t i) { filed_[fill_[cell]++] = i; });
        seen_.assign(ops.size(), 0);
        stamp_ = 0;
    }

    // The draws that may draw inside area, in drawing order.
    const std::vector<uint32_t>& Meeting(const Rect& area) {
        meeting_.clear();
        ++stamp_;
        const Rect cells = CellsOf(area);
        for (int cy = cells.y0; cy < cells.y1; ++cy)
            for (int cx = cells.x0; cx < cells.x1; ++cx) {
                const size_t cell = size_t(cy) * size_t(columns_) + size_t(cx);
                for (uint32_t k = starts_[cell]; k < starts_[cell + 1]; ++k) {
                    const uint32_t i = filed_[k];
                    if (seen_[i] == stamp_) continue;
                    seen_[i] = stamp_;
                    if (!Intersect(reach_[i], area).Empty()) meeting_.push_back(i);
                }
            }
        std::sort(meeting_.begin(), meeting_.end());
        return meeting_;
    }

  private:
    static constexpr int kCell = 64;

    // The cells a rectangle meets, as a rectangle of cell indices (empty when it meets none).
    Rect CellsOf(const Rect& r) const {
        const Rect c{std::max(r.x0, 0) / kCell, std::max(r.y0, 0) / kCell,
                     std::min((std::max(r.x1, 1) - 1) / kCell + 1, columns_),
                     std::min((std::max(r.y1, 1) - 1) / kCell + 1, rows_)};
        return r.Empty() ? Rect{0, 0, 0, 0} : c;
    }

    // Hands each (cell, draw) pair where the draw may draw in the cell to visit.
    template <typename Visit>
    void Cells(Visit&& visit) const {
        for (size_t i = 0; i < reach_.size(); ++i) {
            if (reach_[i].Empty()) continue;
            const Rect c = CellsOf(reach_[i]);
            for (int cy = c.y0; cy < c.y1; ++cy)
                for (int cx = c.x0; cx < c.x1; ++cx)
                    visit(size_t(cy) * size_t(columns_) + size_t(cx), uint32_t(i));
        }
    }

    int columns_ = 1, rows_ = 1;
    std::vector<uint32_t> starts_, filed_, fill_, seen_, meeting_;
    std::vector<Rect> reach_;  // where each draw may draw
    uint32_t stamp_ = 0;
};

// The draws inside area among those that meet it (in drawing order), from the first that shows
// there on: the same pixels as DrawInside, as every other draw leaves area alone.
void DrawInsideAmong(Image& screen, const FrameOps& ops, const std::vector<uint32_t>& meeting,
                     const Rect& area) {
    size_t first = 0;
    for (size_t k = meeting.size(); k-- > 0;)
        if (meeting[k] > 0 && CoversOpaquely(ops[meeting[k]], area)) {
            first = k;
            break;
        }
    for (size_t k = first; k < meeting.size(); ++k) {
        ExecuteOp(screen, ops[meeting[k]], area);
        ++g_replayedDraws;
    }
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
            return SameCoverage(o, color, x, y, w, h, coverage);
        case Kind::Polygons: {
            if (color != o.color) return false;
            if (polys == o.polys) return true;
            if (!polys || !o.polys || polys->size() != o.polys->size()) return false;
            const auto &mine = *polys, &theirs = *o.polys;
            for (size_t i = 0; i < mine.size(); ++i) {
                if (mine[i].size() != theirs[i].size()) return false;
                for (size_t k = 0; k < mine[i].size(); ++k)
                    if (mine[i][k].x != theirs[i][k].x || mine[i][k].y != theirs[i][k].y)
                        return false;
            }
            return true;
        }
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

void Record(DrawOp&& op) {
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

bool RecordSameCoverage(const Rect& clip, const Rect& bounds, const BlendParams& bp, uint32_t color,
                        int x, int y, int w, int h,
                        const std::shared_ptr<const std::vector<uint8_t>>& mask) {
    Recorder& r = recorder();
    if (!r.matching || !r.ops.empty() || r.matched >= r.shown.size()) return false;
    // As DrawOp::SameAs for a coverage draw.
    const DrawOp& o = r.shown[r.matched];
    if (o.kind != DrawOp::Kind::Coverage || !SameRect(clip, o.clip) ||
        !SameRect(bounds, o.bounds) || !SameBlend(bp, o.bp) ||
        !SameCoverage(o, color, x, y, w, h, mask))
        return false;
    ++r.matched;
    return true;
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

int64_t ReplayedDraws() {
    return g_replayedDraws;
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
        static std::vector<Rect> boxes;
        boxes.clear();
        ChangedBoxes(ops, r.shown, r.matched, &boxes);
        // Many scattered changes (the title's drifting lights) are drawn exactly where they
        // are; too many to cut up are drawn as a few boxes around them.
        DisjointCover(boxes, *changed);
        if (changed->empty())
            for (const Rect& b : boxes) AddChanged(changed, b);
        // Each changed rectangle is drawn from its clear on, so overlapping ones stay exact. A
        // few (a turning marker) look over the draws once each; filing them all by cell first
        // pays only for many.
        constexpr size_t kFewChanged = 4;
        static DrawsByCell byCell;
        static std::vector<uint32_t> meeting;
        const bool filed = changed->size() > kFewChanged;
        if (filed) byCell.File(ops, screen.w, screen.h);
        for (const Rect& c : *changed) {
            if (!filed) {
                meeting.clear();
                for (size_t i = 0; i < ops.size(); ++i)
                    if (!Intersect(Intersect(ops[i].bounds, ops[i].clip), c).Empty())
                        meeting.push_back(uint32_t(i));
            }
            DrawInsideAmong(screen, ops, filed ? byCell.Meeting(c) : meeting, c);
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
