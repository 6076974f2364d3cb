// Coverage masks of one colour: made from a picture's pixels, drawn through the mask kernel.
#include "gamelib/CoverageMask.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/DrawState.h"
#include "gamelib/FrameRecorder.h"

namespace gamelib {
namespace detail {
namespace {

// Number of MaskPixels alive at once, raised by the constructor, lowered by the destructor and
// read by LiveCount; it counts the temporary whole-picture planes built by FromPixels and Blurred
// as well.
std::atomic<int> g_liveMasks{0};

// The covered box of `in` inside the rectangle r (clipped to it), as a new mask: one that draws
// nothing when nothing there is covered.
std::shared_ptr<const MaskPixels> CoveredPart(const MaskPixels& in, Rect r) {
    // Clips r to the mask's own rows and columns, so every index below stays inside coverage.
    r = Rect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, in.w), std::min(r.y1, in.h)};
    // Starts inverted (x0 = r.x1, x1 = r.x0), so the box stays empty until a covered row widens it
    // through the min and max below.
    Rect box{r.x1, r.y1, r.x0, r.y0};
    for (int y = r.y0; y < r.y1; ++y) {
        // Only the span can hold coverage, so columns outside it are never scanned.
        const MaskSpan s = in.spans[size_t(y)];
        const int x0 = std::max(s.x0, r.x0), x1 = std::min(s.x1, r.x1);
        if (x0 >= x1) continue;
        // The span's ends may be covered outside r only: look inside for the first and last.
        const uint8_t* row = in.coverage.data() + size_t(y) * size_t(in.w);
        int a = x0, b = x1;
        while (a < b && row[a] == 0) ++a;
        while (b > a && row[b - 1] == 0) --b;
        if (a >= b) continue;
        // Rows are visited in increasing y, so y + 1 is always the bottom of the last covered row
        // found so far.
        box = Rect{std::min(box.x0, a), std::min(box.y0, y), std::max(box.x1, b), y + 1};
    }
    if (box.Empty()) {
        // Nothing covered there: a mask that draws nothing.
        auto none = std::make_shared<MaskPixels>();
        // Keeps the picture's size and colour but leaves w, h and coverage as constructed; Draw
        // and CoveredBox treat w <= 0 as a mask that covers nothing.
        none->pictureW = in.pictureW;
        none->pictureH = in.pictureH;
        none->color = in.color;
        return none;
    }
    auto out = std::make_shared<MaskPixels>();
    out->pictureW = in.pictureW;
    out->pictureH = in.pictureH;
    // left and top stay relative to the picture's corner, so cropping a cropped mask adds the
    // offsets up.
    out->left = in.left + box.x0;
    out->top = in.top + box.y0;
    out->w = box.x1 - box.x0;
    out->h = box.y1 - box.y0;
    out->color = in.color;
    // Copied rows start at box.x0, so each span is found again in the new columns; a blank row
    // inside the box gets {0, 0}.
    out->coverage.resize(size_t(out->w) * size_t(out->h));
    out->spans.resize(size_t(out->h));
    for (int y = 0; y < out->h; ++y) {
        uint8_t* row = out->coverage.data() + size_t(y) * size_t(out->w);
        std::memcpy(row, in.coverage.data() + size_t(box.y0 + y) * size_t(in.w) + size_t(box.x0),
                    size_t(out->w));
        int a = 0, b = out->w;
        while (a < b && row[a] == 0) ++a;
        while (b > a && row[b - 1] == 0) --b;
        out->spans[size_t(y)] = a < b ? MaskSpan{a, b} : MaskSpan{0, 0};
    }
    return out;
}

// Blends the mask with its picture's corner at (x, y) into dst, for the pixels inside part.
void MaskInto(Image& dst, const MaskPixels& m, int x, int y, const BlendParams& bp,
              const Rect& part) {
    if (part.Empty()) return;
    // left and top are the target position of the mask's column 0. The part is turned into mask
    // columns, e.g. x = 10, m.left = 3, part.x0 = 15 gives column 2.
    const int left = x + m.left, top = y + m.top;
    BlendMaskRows(dst.Row(part.y0) + left, size_t(dst.w),
                  m.coverage.data() + size_t(part.y0 - top) * size_t(m.w), size_t(m.w),
                  m.spans.data() + (part.y0 - top), part.y1 - part.y0, part.x0 - left,
                  part.x1 - left, m.color, bp);
    dst.Touch(part);
}

}  // namespace

MaskPixels::MaskPixels() {
    ++g_liveMasks;
}

MaskPixels::~MaskPixels() {
    --g_liveMasks;
}

// Replays a recorded mask draw over only the given rectangle; op.mask still owns the pixels even
// if the CoverageMask that recorded it is gone.
void ExecuteMask(Image& dst, const DrawOp& op, const Rect& only) {
    MaskInto(dst, *op.mask, op.x, op.y, op.bp, only);
}

}  // namespace detail

using namespace detail;

CoverageMask CoverageMask::FromPixels(int w, int h, const std::vector<Pixel>& pixels,
                                      uint32_t color) {
    // Bad sizes give an empty mask rather than a failure.
    if (w <= 0 || h <= 0 || pixels.size() != size_t(w) * size_t(h)) return CoverageMask();
    const uint32_t r = (color >> 16) & 255, g = (color >> 8) & 255, b = color & 255;
    MaskPixels whole;
    whole.pictureW = whole.w = w;
    whole.pictureH = whole.h = h;
    // The top byte is dropped; only 0xRRGGBB is kept.
    whole.color = color & 0xFFFFFFu;
    whole.coverage.resize(pixels.size());
    whole.spans.resize(size_t(h));
    for (int y = 0; y < h; ++y) {
        // first = w and last = 0 leave a row with no coverage as first >= last, stored as the span
        // {0, 0}.
        int first = w, last = 0;
        for (int x = 0; x < w; ++x) {
            const Pixel p = pixels[size_t(y) * size_t(w) + size_t(x)];
            const uint32_t c = p.a;
            // Each pixel must be exactly the colour premultiplied by its alpha, rounded as the
            // mask kernel does, or the picture is refused. For 0xFF8000 at alpha 128 the only
            // accepted pixel is (128, 64, 0, 128).
            if (p.r != Div255(r * c) || p.g != Div255(g * c) || p.b != Div255(b * c))
                return CoverageMask();
            whole.coverage[size_t(y) * size_t(w) + size_t(x)] = uint8_t(c);
            if (c != 0) {
                first = std::min(first, x);
                last = x + 1;
            }
        }
        whole.spans[size_t(y)] = first < last ? MaskSpan{first, last} : MaskSpan{0, 0};
    }
    // Trims the full picture down to its covered box.
    return CoverageMask(CoveredPart(whole, Rect{0, 0, w, h}));
}

CoverageMask CoverageMask::Cropped(int x1, int y1, int x2, int y2) const {
    if (!pixels_) return CoverageMask();
    const MaskPixels& m = *pixels_;
    // The corners are in picture pixels, in either order; subtracting left and top turns them into
    // mask columns and rows, and CoveredPart clips them to the mask.
    return CoverageMask(CoveredPart(m, Rect{std::min(x1, x2) - m.left, std::min(y1, y2) - m.top,
                                            std::max(x1, x2) - m.left, std::max(y1, y2) - m.top}));
}

CoverageMask CoverageMask::Blurred(int pixelWidth, int strength) const {
    if (!pixels_) return CoverageMask();
    const MaskPixels& m = *pixels_;
    // The whole picture's coverage, nothing outside the kept part, blurred as its alpha is.
    MaskPixels whole;
    whole.pictureW = whole.w = m.pictureW;
    whole.pictureH = whole.h = m.pictureH;
    whole.color = m.color;
    // A zeroed plane the size of the picture, since the blur can spread coverage past the old box.
    whole.coverage.assign(size_t(m.pictureW) * size_t(m.pictureH), 0);
    for (int y = 0; y < m.h; ++y)
        std::memcpy(whole.coverage.data() + size_t(m.top + y) * size_t(m.pictureW) + size_t(m.left),
                    m.coverage.data() + size_t(y) * size_t(m.w), size_t(m.w));
    BlurPlane(&whole.coverage, whole.w, whole.h, pixelWidth, strength);
    // Full-width spans, because after blurring any column may be covered; CoveredPart trims them
    // again.
    whole.spans.assign(size_t(whole.h), MaskSpan{0, whole.w});
    return CoverageMask(CoveredPart(whole, Rect{0, 0, whole.w, whole.h}));
}

void CoverageMask::CoveredBox(int* x1, int* y1, int* x2, int* y2) const {
    // An empty mask reports the box (0, 0, 0, 0).
    const bool any = pixels_ && pixels_->w > 0;
    *x1 = any ? pixels_->left : 0;
    *y1 = any ? pixels_->top : 0;
    *x2 = any ? pixels_->left + pixels_->w : 0;
    *y2 = any ? pixels_->top + pixels_->h : 0;
}

void CoverageMask::Draw(int x, int y) const {
    if (!pixels_ || pixels_->w <= 0) return;
    const MaskPixels& m = *pixels_;
    Target t = CurrentTarget();
    if (!t.img) return;
    const BlendParams bp = CurrentBlend();
    if (BlendIsNoOp(bp)) return;
    // In 64 bits: a mask placed far off the target must not wrap around onto it.
    auto clampTo = [](int64_t v, int lo, int hi) { return int(std::clamp<int64_t>(v, lo, hi)); };
    const int64_t left = int64_t(x) + m.left, top = int64_t(y) + m.top;
    const Rect bounds{clampTo(left, t.clip.x0, t.clip.x1), clampTo(top, t.clip.y0, t.clip.y1),
                      clampTo(left + m.w, t.clip.x0, t.clip.x1),
                      clampTo(top + m.h, t.clip.y0, t.clip.y1)};
    if (bounds.Empty()) return;
    // Without recording the mask is blended at once; otherwise the op keeps a shared reference to
    // the pixels so they outlive this call.
    if (!IsRecording(*t.img)) {
        MaskInto(*t.img, m, x, y, bp, bounds);
        return;
    }
    DrawOp op;
    op.kind = DrawOp::Kind::Mask;
    op.clip = t.clip;
    op.bounds = bounds;
    op.bp = bp;
    op.color = m.color;
    op.x = x;
    op.y = y;
    op.mask = pixels_;
    Record(std::move(op));
}

// Includes masks held only by recorded draw ops.
int CoverageMask::LiveCount() {
    return g_liveMasks.load();
}

}  // namespace gamelib
