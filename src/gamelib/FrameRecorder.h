// Internal to the library layer: the recorded drawing of the screen shown every frame.
//
// The game clears its work screen and draws the whole frame again every iteration, though
// from one frame to the next mostly nothing changes. The screen handed to
// DrawScreenToBackBuffer is therefore recorded, from each clear on, as a list of draws instead
// of drawn at once. At the frame's end the list is compared with the last frame's: only where
// draws differ are the pixels drawn again (every draw of the frame, clipped to there), and only
// there is the back buffer stretched and the window updated. Anything that may read the screen
// or change a picture the list reads first draws the list out in full and ends the recording
// for that frame, so what anyone sees is always what immediate drawing would have made.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/DrawState.h"

namespace gamelib::detail {

// One draw with everything that decides its pixels.
struct DrawOp {
    enum class Kind : uint8_t { Clear, Mapped, Coverage, Polygons, Rect, Mask };
    Kind kind = Kind::Clear;
    Rect clip{0, 0, 0, 0};    // the target's clip rectangle when it was made
    Rect bounds{0, 0, 0, 0};  // every pixel it may change lies inside
    BlendParams bp;
    // Mapped: the picture, its content stamp, the sampled rectangle, the map (a b c d e f as
    // in x' = a x + b y + c, y' = d x + e y + f) and the source polygon.
    std::shared_ptr<const Image> src;
    uint64_t srcVersion = 0;
    Rect clampRect{0, 0, 0, 0};
    double map[6] = {};
    Vec2 poly[8] = {};
    int corners = 0;
    bool trans = false;
    bool bilinear = false;
    // Coverage (a mask at x, y of w x h), Polygons and Rect, all in one colour. The mask is a
    // glyph's own, which never changes, or a copy of the caller's.
    uint32_t color = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::shared_ptr<const std::vector<uint8_t>> coverage;
    // Shared, as a shape drawn every frame (a turning marker's rings) keeps its outline.
    std::shared_ptr<const std::vector<std::vector<Vec2>>> polys;
    Rect rect{0, 0, 0, 0};
    // Mask: a mask's coverage, its picture's corner at x, y; shared, as it never changes.
    std::shared_ptr<const MaskPixels> mask;

    bool SameAs(const DrawOp& o) const;
};

// Draws op onto dst for the pixels inside `only` (within its clip); the pixels come out as the
// whole draw would make them there. Each kind's drawing lives beside its immediate form.
void ExecuteOp(Image& dst, const DrawOp& op, const Rect& only);
void ExecuteMapped(Image& dst, const DrawOp& op, const Rect& only);
void ExecuteCoverage(Image& dst, const DrawOp& op, const Rect& only);
void ExecutePolygons(Image& dst, const DrawOp& op, const Rect& only);
void ExecuteRect(Image& dst, const DrawOp& op, const Rect& only);
void ExecuteMask(Image& dst, const DrawOp& op, const Rect& only);

// Whether op sets every pixel of r whatever the pixel was before: an opaque picture copied by
// whole pixels at full level. The draws before it are hidden there and need not be drawn.
bool CoversOpaquely(const DrawOp& op, const Rect& r);

// Whether draws onto img are recorded now.
bool IsRecording(const Image& img);
// Starts a frame's recording when img is the screen shown every frame: true when the clear
// was recorded (and so not drawn).
bool RecordClear(Image& img);
// Adds a draw to the recording of img.
void Record(DrawOp&& op);
// Record for a shared mask's coverage (a glyph) when the frame draws just what the last one drew
// at this point: true when it was taken so, without a draw being made for it; false when the
// caller is to Record it.
bool RecordSameCoverage(const Rect& clip, const Rect& bounds, const BlendParams& bp, uint32_t color,
                        int x, int y, int w, int h,
                        const std::shared_ptr<const std::vector<uint8_t>>& mask);
// Draws out a recording that img takes part in (as the screen or as a source of its draws)
// before img is read or changed; nothing when it takes part in none.
void SettleBefore(const Image* img);
// How many draws the frame being recorded has kept so far: from the first that differs from
// the last frame's on, all of them when it is not compared with one.
size_t KeptDraws();
// How many pixels the last finished frame drew again: where it differed from the frame before
// (summed over the rectangles drawn), or the whole screen.
int64_t RedrawnPixels();
// How many draws have been walked so far to draw frames, or parts of them, again: each part
// walks the draws that may draw inside it.
int64_t ReplayedDraws();
// Marks the screen shown every frame: it is recorded from its next clear on.
void RecordFramesOf(const std::shared_ptr<Image>& screen);
// Ends the frame of the recorded screen: draws what differs from the last frame and returns
// where the screen changed, handing each part to `drawn` (when set) as soon as it is drawn,
// while its pixels are at hand. False when this frame was not recorded to its end, or had no
// last frame to be compared with (then all of it was drawn, and nothing handed on): the caller
// finds the changes itself.
bool FinishFrame(Image& screen, std::vector<Rect>* changed,
                 const std::function<void(const Rect&)>& drawn);

}  // namespace gamelib::detail
