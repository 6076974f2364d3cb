// The recorded frame of the screen shown every frame: recording, comparing with the last frame
// and drawing out only what differs.
#include "gamelib/FrameRecorder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace gamelib::detail {
namespace {

// More separate changed rectangles than this are drawn as their bounding box.
constexpr size_t kMaxChangedRects = 8;

struct Recorder {
    std::weak_ptr<Image> screen;  // the screen shown every frame
    const Image* screenRaw = nullptr;
    bool active = false;                // recording since the screen's last clear
    std::vector<DrawOp> ops;            // this frame's draws, the clear first
    std::vector<const Image*> sources;  // the pictures they read
    std::vector<DrawOp> shown;          // the last frame's draws, as the screen holds them
    bool shownValid = false;
    uint64_t shownVersion = 0;  // the screen's version right after they were drawn
};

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
    if (r.Empty()) return;
    for (Rect& d : *list) {
        if (r.x0 <= d.x1 && d.x0 <= r.x1 && r.y0 <= d.y1 && d.y0 <= r.y1) {
            d = Rect{std::min(d.x0, r.x0), std::min(d.y0, r.y0), std::max(d.x1, r.x1),
                     std::max(d.y1, r.y1)};
            return;
        }
    }
    list->push_back(r);
    if (list->size() > kMaxChangedRects) {
        Rect all = list->front();
        for (const Rect& d : *list)
            all = Rect{std::min(all.x0, d.x0), std::min(all.y0, d.y0), std::max(all.x1, d.x1),
                       std::max(all.y1, d.y1)};
        list->assign(1, all);
    }
}

Rect Intersect(const Rect& a, const Rect& b) {
    return Rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
}

// The frame's draws, all of them, as immediate drawing would have made them; the recording ends.
void DrawOut(Recorder& r) {
    std::shared_ptr<Image> screen = r.screen.lock();
    if (screen)
        for (const DrawOp& op : r.ops) ExecuteOp(*screen, op, op.clip);
    r.active = false;
    g_active.store(false, std::memory_order_relaxed);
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
            return color == o.color && x == o.x && y == o.y && w == o.w && h == o.h &&
                   coverage == o.coverage;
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
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    op.clip = op.bounds = Rect{0, 0, img.w, img.h};
    r.ops.push_back(std::move(op));
    r.active = true;
    g_active.store(true, std::memory_order_relaxed);
    return true;
}

void Record(DrawOp op) {
    Recorder& r = recorder();
    if (op.src && std::find(r.sources.begin(), r.sources.end(), op.src.get()) == r.sources.end())
        r.sources.push_back(op.src.get());
    r.ops.push_back(std::move(op));
}

void SettleBefore(const Image* img) {
    if (!img || !g_active.load(std::memory_order_relaxed)) return;
    Recorder& r = recorder();
    if (!r.active) return;
    if (img == r.screenRaw || std::find(r.sources.begin(), r.sources.end(), img) != r.sources.end())
        DrawOut(r);
}

void RecordFramesOf(const std::shared_ptr<Image>& screen) {
    Recorder& r = recorder();
    if (r.screenRaw == screen.get() && !r.screen.expired()) return;
    if (r.active) DrawOut(r);
    r = Recorder{};
    r.screen = screen;
    r.screenRaw = screen.get();
}

bool FinishFrame(Image& screen, std::vector<Rect>* changed) {
    Recorder& r = recorder();
    changed->clear();
    if (!r.active || r.screenRaw != &screen) return false;
    // Without a last frame that the screen still holds, everything is drawn and the caller
    // finds what changed.
    const bool compare = r.shownValid && screen.version == r.shownVersion;
    if (!compare) {
        for (const DrawOp& op : r.ops) ExecuteOp(screen, op, op.clip);
    } else {
        // Pixels outside every draw that differs come out as last time: a draw that is the
        // same draws the same there, onto the same pixels.
        const size_t common = std::min(r.ops.size(), r.shown.size());
        for (size_t i = 0; i < common; ++i) {
            if (r.ops[i].SameAs(r.shown[i])) continue;
            AddChanged(changed, r.ops[i].bounds);
            AddChanged(changed, r.shown[i].bounds);
        }
        for (size_t i = common; i < r.ops.size(); ++i) AddChanged(changed, r.ops[i].bounds);
        for (size_t i = common; i < r.shown.size(); ++i) AddChanged(changed, r.shown[i].bounds);
        // Each changed rectangle is drawn from its clear on, so overlapping ones stay exact.
        for (const Rect& c : *changed)
            for (const DrawOp& op : r.ops) ExecuteOp(screen, op, c);
    }
    r.shown = std::move(r.ops);
    r.ops.clear();
    r.sources.clear();
    r.active = false;
    g_active.store(false, std::memory_order_relaxed);
    r.shownValid = true;
    r.shownVersion = screen.version;
    return compare;
}

}  // namespace gamelib::detail
