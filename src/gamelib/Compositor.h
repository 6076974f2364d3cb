// Internal access to the compositor's images for the rest of the library (window, fonts, filters).
//
// Nothing outside src/gamelib includes this. Images live in one table keyed by handle; the
// back buffer is the image under kBackBuffer. Lookups hand out shared pointers so an image
// stays alive while a draw or an upload uses it, even if its handle is released meanwhile.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gamelib/CompositorKernels.h"
#include "gamelib/Graphics.h"
#include "gamelib/PixelStore.h"

namespace gamelib {
namespace detail {

// A half-open pixel rectangle.
struct Rect {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// The smallest rectangle holding both.
inline Rect BoundingBox(const Rect& a, const Rect& b) {
    return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                std::max(a.y1, b.y1)};
}

// More rectangles in the list than `most` become the one box around them all.
void BoundWhenMoreThan(std::vector<Rect>* list, size_t most);

// Adds r (not empty) to a list of changed rectangles: one it meets or touches grows to hold it,
// so neighbouring changes stay one; far apart ones stay separate, up to `most` of them.
void AddMerging(std::vector<Rect>* list, const Rect& r, size_t most);

// The rectangles as at most `most` rectangles that cover every pixel of them, for uploads to the
// window: each costs a request besides its pixels, so two are joined into their box wherever
// that adds fewer than `slack` pixels, and more are joined, those that add the fewest first,
// until no more than `most` are left.
std::vector<Rect> MergeForUpload(const std::vector<Rect>& rects, size_t most, int64_t slack);
// The same into *out (not rects), its memory kept: for the presents of every frame.
void MergeForUpload(const std::vector<Rect>& rects, size_t most, int64_t slack,
                    std::vector<Rect>* out);

// A premultiplied RGBA8 image, row-major without padding. Pixel bytes are R, G, B, A in
// memory, which is SDL_PIXELFORMAT_RGBA32 and pixman's a8b8g8r8 on little-endian machines.
//
// Every write is recorded: the image's version moves on and the written rectangle joins its
// damage, which the window takes when it presents the back buffer, so an unchanged picture
// costs nothing to show.
struct Image {
    int w = 0, h = 0;
    bool withAlpha = true;  // false: every pixel keeps alpha 255
    bool target = false;    // off-screens and the back buffer can be drawn into
    PixelStore px;
    uint64_t version = 0;  // a stamp no other image ever had; changes with every write
    std::vector<Rect> damage;

    Pixel* Row(int y) { return px.data() + size_t(y) * size_t(w); }
    const Pixel* Row(int y) const { return px.data() + size_t(y) * size_t(w); }

    // Records that pixels inside r may have changed (r is clipped to the image).
    void Touch(Rect r);
    void TouchAll() { Touch(Rect{0, 0, w, h}); }
    // Records many separate changed rectangles at once, each kept as it is rather than grown
    // into its neighbours, so scattered small changes stay small when they are shown.
    void TouchRects(const std::vector<Rect>& rects);
    // Hands out the damage recorded since the last call and forgets it.
    std::vector<Rect> TakeDamage();
    // A new stamp for pixels that changed where the damage does not tell (the back buffer's
    // picture composed into the window's own).
    void Restamp();

    // Whether every pixel has alpha 255, worked out once for each version of the pixels.
    bool AllOpaque() const;

    // Row y's stretch outside which every pixel is 0, no alpha and no colour (empty where the
    // whole row is): drawn with transparency, the picture changes nothing there. Found for a row
    // when first asked, once for each version of the pixels.
    MaskSpan ShownSpan(int y) const;
    // Whether a draw of this picture should go by its rows' stretches. A screen drawn into
    // again before each of its draws (a wipe's ring, a blend of the looks scene) would pay for
    // finding them every time and gain nothing: a screen's stretches are looked for only from
    // its second draw with the same pixels on. A loaded picture never changes: always.
    bool ShownSpansPay() const;

  private:
    mutable std::vector<MaskSpan> shownSpans_;  // {-1, -1} for a row not looked at yet
    mutable uint64_t shownSpansVersion_ = 0;
    mutable uint64_t drawnOnceVersion_ = 0;  // a screen's version when it was first drawn
    mutable bool opaqueKnown_ = false;
    mutable bool opaque_ = false;
    mutable uint64_t opaqueVersion_ = 0;
};

// The coverage a CoverageMask keeps: the covered box of a picture of one colour, at (left, top)
// in that picture, w x h bytes row-major. Each row's coverage is 0 outside its span [x0, x1)
// (x0 == x1 where the row has none), so drawing skips what lies outside. Never changed once made.
struct MaskPixels {
    int pictureW = 0, pictureH = 0;  // the picture's size
    int left = 0, top = 0, w = 0, h = 0;
    uint32_t color = 0;  // 0xRRGGBB
    std::vector<uint8_t> coverage;
    std::vector<MaskSpan> spans;

    MaskPixels();
    ~MaskPixels();
    MaskPixels(const MaskPixels&) = delete;
    MaskPixels& operator=(const MaskPixels&) = delete;
};

// The image behind a picture or off-screen handle, or the back buffer for kBackBuffer.
// Null for an unknown handle. Its pixels are as immediate drawing would have left them (a
// recorded frame it takes part in is drawn first, FrameRecorder.h), so it may be read or changed.
std::shared_ptr<Image> FindImage(int handle);
// The same without drawing out a recorded frame: for its size and kind only, or for callers that
// settle the recording themselves.
std::shared_ptr<Image> FindImageQuiet(int handle);

// Registers a new picture (target = false) or off-screen (target = true) under a fresh handle.
int AddImage(std::shared_ptr<Image> image);

// The back buffer's pixels for the window backend to show (valid until the next resize).
const Pixel* BackBufferPixels(int* w, int* h);

// The window's own picture of the back buffer, lent to the compositor: 0xAARRGGBB words in the
// machine's byte order (alpha 255, what ConvertRowToArgb makes), rows `pitch` bytes apart, the
// back buffer's size. beforeWrite, when set, runs before the compositor writes into it, so the
// window can wait until nothing reads it any more.
struct NativeBackBuffer {
    uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    std::function<void()> beforeWrite;
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch));
    }
};

// While the window lends its picture, frames of the back buffer's own size are composed
// straight into it, and the back buffer's own pixels are brought up to date from it only when
// something reads them or draws into the back buffer. Lending takes the whole back buffer over
// into the picture. False when the sizes differ (nothing is lent then).
bool LendNativeBackBuffer(const NativeBackBuffer& native);
// Takes the picture back, the back buffer's own pixels brought up to date from it first: before
// the window frees it, moves it or writes into it itself. Nothing when none is lent.
void WithdrawNativeBackBuffer();
bool NativeBackBufferLent();
// Brings the lent picture up to date with whatever was drawn into the back buffer's own pixels,
// and hands out where the picture changed since the last call: what the window must show.
std::vector<Rect> TakeNativeChanges();
// The same into *into, whose memory goes on to keep the next changes: for every frame.
void TakeNativeChanges(std::vector<Rect>* into);
// For the stretch of the screen into the back buffer: the lent picture, ready to be written
// (drawing into the back buffer's own pixels taken over first), or null when none is lent.
const NativeBackBuffer* NativeForCompose();
// What was composed into the lent picture: the back buffer's own pixels are older there now.
void NoteComposedIntoNative(const std::vector<Rect>& rects);

// Converts the back buffer into 32-bit 0xAARRGGBB words (SDL_PIXELFORMAT_ARGB8888) with the
// given pitch in bytes, the format window surfaces and streaming textures usually have.
void ConvertBackBufferToArgb(void* dst, int pitch);
// One row of n pixels as such words (opaque), to any address.
void ConvertRowToArgb(const Pixel* in, int n, void* out);

// The screen stretched over the whole destination rectangle dest of a canvas of the given
// size, exactly as DrawPictureStretch would draw it there at this sampling, for the canvas
// pixels inside `only`: each produced row span goes to sink(y, x, pixels, n). Spans start
// where a full draw's would, so any part comes out identical to the same part of a full draw.
void StretchSpans(const Image& src, const Rect& dest, const Rect& canvas, const Rect& only,
                  bool bilinear, const std::function<void(int, int, const Pixel*, int)>& sink);

// The blur FilterGauss gives each channel of a picture, on a plane of w x h bytes alone.
void BlurPlane(std::vector<uint8_t>* plane, int w, int h, int pixelWidth, int strength);

// How many picture pixels drawing has blended so far (the stretches of nothing skipped), for
// tests and benchmarks that count what a frame costs.
int64_t BlendedPicturePixels();

// Blends a row of n premultiplied source pixels onto dst with the current blend mode,
// level and brightness; trans = false treats every source pixel as opaque.
void BlendRowCurrent(Pixel* dst, const Pixel* src, int n, bool trans);

}  // namespace detail
}  // namespace gamelib
