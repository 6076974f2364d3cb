// Drawing services of the game library: pictures, off-screens, the back buffer, blend modes and
// filters.
//
// Everything is a CPU compositor over premultiplied RGBA8 images, identical with and
// without a window. Only the final presentation of the back buffer goes through SDL.
//
// Contracts shared by every function here:
// - Handles are ints (kept above the library in the owning types of UniqueHandle.h, which the
//   calls at the end of this file take too). A valid handle is never 0, -1 or -2 and a released
//   number is never handed out again. An invalid or stale handle is a harmless no-op (queries
//   fail).
// - Rectangles are half-open: (x1, y1)-(x2, y2) covers x1 <= x < x2, y1 <= y < y2.
// - Every draw goes to the current draw target, clipped to the target and the draw area,
//   with the current blend mode, level (clamped to 0..255) and brightness.
// - "trans" = honour the picture's alpha; without it the picture is drawn as opaque.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/UniqueHandle.h"

namespace gamelib {

namespace detail {
struct Image;
}  // namespace detail

// Blend modes on premultiplied source pixels. The values are the mode numbers the game's
// drawing has always used; any other value draws as kBlendAlpha.
enum BlendMode : int {
    kBlendAlpha = 17,    // OVER with level
    kBlendAdd = 18,      // additive, saturating
    kBlendAlphaX4 = 21,  // OVER with up to fourfold source colour
};

constexpr int kSampleNearest = 0;
constexpr int kSampleBilinear = 1;

// One premultiplied pixel (r, g, b <= a).
struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Pixel& o) const { return !(*this == o); }
};

// Packs an opaque colour; shapes and text take colours in this form.
constexpr uint32_t MakeColor(int r, int g, int b) {
    return (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

// ---- Pictures and off-screens -------------------------------------------------------

// The largest picture the game loads, 16 MB of pixels. The game shows an 800 x 600 screen; what
// it loads beyond that is a background it scrolls or a sheet of the girlfriend's parts, the
// largest of which holds 2.6 million pixels. The game may keep a few copies of a picture it
// recolours or renders into its own off-screens, and each copy costs as much as the picture. A
// larger one (or a side beyond kMaxPictureSide) is refused as a damaged one, before its pixels
// are decoded.
constexpr uint64_t kMaxPicturePixels = uint64_t(2048) * 2048;
// The longest side, the height of a tall sheet of parts (the tallest is 5355 pixels).
constexpr uint32_t kMaxPictureSide = 8192;
// The largest picture file, refused unread beyond it: the largest picture at 16 bits a channel,
// not compressed at all, and room for the format's framing and the notes a paint program adds.
constexpr uint64_t kMaxPictureFileBytes = kMaxPicturePixels * 8 + (uint64_t(8) << 20);

// Loads a PNG through the file-access seam and premultiplies it. -1 on any failure.
int LoadPicture(const std::string& path);
// LoadPicture in two halves, for a picture wanted while the game's thread is busy elsewhere:
// DecodePicture reads and decodes the file and may run on any thread; AddDecodedPicture makes
// the picture of it on the game's thread. A null decode is a failed load (-1).
using DecodedPicture = std::shared_ptr<detail::Image>;
DecodedPicture DecodePicture(const std::string& path);
int AddDecodedPicture(DecodedPicture picture);
// Makes a read-only picture from premultiplied pixels (w*h entries, row-major). -1 on bad sizes.
int CreatePictureFromPixels(int w, int h, const std::vector<Pixel>& pixels);
// Makes an off-screen that can be a draw target. Without alpha it is opaque black when
// cleared. -1 on failure (bad size, out of memory); the draw target is never changed by it.
int CreateScreen(int w, int h, bool withAlpha);
// Gives an off-screen its memory now rather than page by page as it is first drawn: for one that
// will be drawn over whole a little at a time. Its pixels stay as they are. false for a handle
// that is not an off-screen.
bool ReserveScreenMemory(int handle);
// Releases a picture or off-screen. false for an invalid handle.
bool ReleasePicture(int handle);
bool IsPicture(int handle);
bool GetPictureSize(int handle, int* w, int* h);
// Reads the premultiplied pixels of a picture, an off-screen or the back buffer.
bool ReadPixels(int handle, std::vector<Pixel>* out, int* w, int* h);
// Overwrites the pixels of a picture or off-screen (same size). For tools and tests.
bool WritePixels(int handle, const std::vector<Pixel>& pixels);
// Writes a picture, off-screen or the back buffer as a PNG with its channels as they are,
// through a temporary file of its own in the same folder renamed over path.
bool SavePng(int handle, const std::string& path);
// The same PNG as bytes in memory, for a caller that writes the file its own way.
bool EncodePng(int handle, std::vector<uint8_t>* out);

// The back buffer has the window's size; the frame resizes it when the window mode changes.
void SetBackBufferSize(int w, int h);
void GetBackBufferSize(int* w, int* h);

// ---- Draw state ---------------------------------------------------------------------

// Sets the draw target (an off-screen handle or kBackBuffer). An invalid handle fails and
// leaves the target unchanged. Setting a target resets the draw area to the whole target.
bool SetDrawTarget(int handle);
int GetDrawTarget();
// Blend mode and level round-trip exactly (the level is stored as given, clamped on use).
void SetBlend(BlendMode mode, int level);
void GetBlend(BlendMode* mode, int* level);
// Brightness per colour channel, 255 = unchanged; applies to colour only, never to alpha.
void SetBrightness(int r, int g, int b);
void GetBrightness(int* r, int* g, int* b);
void SetSampling(int mode);
int GetSampling();
// Clip rectangle inside the current target.
void SetDrawArea(int x1, int y1, int x2, int y2);
void ResetDrawArea();
// The draw area as set (corners ordered); false when none is set and the whole target counts.
bool GetDrawArea(int* x1, int* y1, int* x2, int* y2);
// Clears the whole draw target: transparent black, or opaque black without alpha.
void ClearDrawTarget();

// The frame's last draw of an iteration: the screen stretched over the whole back buffer,
// opaque, at the current sampling, exactly as DrawPictureStretch(0, 0, w, h, screen, false)
// into the back buffer draws it in the normal blend state. Only what changed in the screen
// since the previous call is drawn again (all of it when anything else drew into the back
// buffer meanwhile), so an unchanged screen costs one comparison. Leaves the draw target,
// area and blend state as they are.
void DrawScreenToBackBuffer(int screen);

// ---- Picture draws ------------------------------------------------------------------

void DrawPicture(int x, int y, int handle, bool trans);
// Sub-rectangle (sx, sy, sw, sh) at (dx, dy); mirror flips it horizontally.
void DrawPicturePart(int dx, int dy, int sx, int sy, int sw, int sh, int handle, bool trans,
                     bool mirror = false);
// Whole picture stretched to (x1, y1)-(x2, y2); reversed corners mirror the picture.
void DrawPictureStretch(int x1, int y1, int x2, int y2, int handle, bool trans);
void DrawPictureStretchF(float x1, float y1, float x2, float y2, int handle, bool trans);
// Sub-rectangle stretched to (x1, y1)-(x2, y2). Sampling never reads outside the
// sub-rectangle, so sprite-sheet neighbours never bleed in.
void DrawPicturePartStretch(int x1, int y1, int x2, int y2, int sx, int sy, int sw, int sh,
                            int handle, bool trans);
void DrawPicturePartStretchF(float x1, float y1, float x2, float y2, float sx, float sy, float sw,
                             float sh, int handle, bool trans);
// Rotated (radians, clockwise on screen) and scaled about the picture's centre placed at (cx, cy).
void DrawPictureRotated(float cx, float cy, double scale, double angle, int handle, bool trans,
                        bool mirror = false);
// The same about the picture point (px, py) placed at (x, y), with separate scales.
void DrawPictureRotatedAt(float x, float y, float px, float py, double scaleX, double scaleY,
                          double angle, int handle, bool trans, bool mirror = false);
// The picture mapped onto a quadrangle: corners top-left, top-right, bottom-right,
// bottom-left, as two affine triangles (TL, TR, BR) and (TL, BR, BL).
void DrawPictureQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                     int handle, bool trans);
// An 8-bit coverage mask (w x h, stride bytes a row) drawn in one colour; fonts use it.
void DrawCoverage(int x, int y, int w, int h, const uint8_t* coverage, int stride, uint32_t color);

// ---- Shapes -------------------------------------------------------------------------

// Filled box covers (x1, y1)-(x2, y2); the outline is its 1-px border.
void DrawBox(int x1, int y1, int x2, int y2, uint32_t color, bool fill);
void DrawLine(int x1, int y1, int x2, int y2, uint32_t color, int thickness = 1);
// Anti-aliased circle and ellipse as polygons of the given vertex count.
void DrawCircle(float cx, float cy, float r, uint32_t color, bool fill, int vertices = 64);
void DrawEllipse(float cx, float cy, float rx, float ry, uint32_t color, bool fill,
                 int vertices = 64);
void DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t color,
                  bool fill);

// ---- Filters (in place) and blends (into a destination) ------------------------------
// All work on premultiplied data: un-premultiply, operate, re-premultiply; rgb stays <= a
// and fully transparent pixels stay (0, 0, 0, 0).

// Mono: BT.601 luma with the given Cb, Cr (-255..255).
bool FilterMono(int handle, int cb, int cr);
// Gaussian blur: pixelWidth taps, sigma = strength / 100 px, edge clamp; strength 0 = identity.
bool FilterGauss(int handle, int pixelWidth, int strength);
// Hue (mode 0 relative, 1 absolute, degrees), saturation and brightness as HSL scaling
// x' = clamp(x * (1 + p / 255)).
bool FilterHSB(int handle, int hueMode, int hue, int saturation, int brightness);
// Levels: input range min..max, gamma (x100), output range outMin..outMax.
bool FilterLevels(int handle, int min, int max, int gamma, int outMin, int outMax);
// Copies: half-size reduction (2x2 average) and premultiplied -> straight alpha.
bool FilterHalfReduce(int src, int dst);
bool FilterToStraight(int src, int dst);
// Lighten: per channel max of straight colours at the given ratio (0..255), keeping the
// base alpha; result into dst.
bool BlendLighten(int base, int blend, int dst, int ratio);
// Channel select: each output channel picks 0-3 base R,G,B,A or 4-7 blend R,G,B,A.
bool BlendSelect(int base, int blend, int dst, int selR, int selG, int selB, int selA);
// The same for the pixels of (x1, y1)-(x2, y2) only; the others of dst keep their values.
bool BlendSelectArea(int base, int blend, int dst, int x1, int y1, int x2, int y2, int selR,
                     int selG, int selB, int selA);

// ---- The same calls on owned and borrowed handles -------------------------------------

inline bool IsPicture(PictureRef picture) {
    return IsPicture(picture.get());
}
inline bool GetPictureSize(PictureRef picture, int* w, int* h) {
    return GetPictureSize(picture.get(), w, h);
}
inline bool ReadPixels(PictureRef picture, std::vector<Pixel>* out, int* w, int* h) {
    return ReadPixels(picture.get(), out, w, h);
}
inline bool WritePixels(PictureRef picture, const std::vector<Pixel>& pixels) {
    return WritePixels(picture.get(), pixels);
}
inline bool SavePng(PictureRef picture, const std::string& path) {
    return SavePng(picture.get(), path);
}
inline bool EncodePng(PictureRef picture, std::vector<uint8_t>* out) {
    return EncodePng(picture.get(), out);
}
inline bool SetDrawTarget(ScreenRef screen) {
    return SetDrawTarget(screen.get());
}
inline void DrawScreenToBackBuffer(ScreenRef screen) {
    DrawScreenToBackBuffer(screen.get());
}
inline void DrawPicture(int x, int y, PictureRef picture, bool trans) {
    DrawPicture(x, y, picture.get(), trans);
}
inline void DrawPicturePart(int dx, int dy, int sx, int sy, int sw, int sh, PictureRef picture,
                            bool trans, bool mirror = false) {
    DrawPicturePart(dx, dy, sx, sy, sw, sh, picture.get(), trans, mirror);
}
inline void DrawPictureStretch(int x1, int y1, int x2, int y2, PictureRef picture, bool trans) {
    DrawPictureStretch(x1, y1, x2, y2, picture.get(), trans);
}
inline void DrawPictureStretchF(float x1, float y1, float x2, float y2, PictureRef picture,
                                bool trans) {
    DrawPictureStretchF(x1, y1, x2, y2, picture.get(), trans);
}
inline void DrawPicturePartStretch(int x1, int y1, int x2, int y2, int sx, int sy, int sw, int sh,
                                   PictureRef picture, bool trans) {
    DrawPicturePartStretch(x1, y1, x2, y2, sx, sy, sw, sh, picture.get(), trans);
}
inline void DrawPicturePartStretchF(float x1, float y1, float x2, float y2, float sx, float sy,
                                    float sw, float sh, PictureRef picture, bool trans) {
    DrawPicturePartStretchF(x1, y1, x2, y2, sx, sy, sw, sh, picture.get(), trans);
}
inline void DrawPictureRotated(float cx, float cy, double scale, double angle, PictureRef picture,
                               bool trans, bool mirror = false) {
    DrawPictureRotated(cx, cy, scale, angle, picture.get(), trans, mirror);
}
inline void DrawPictureRotatedAt(float x, float y, float px, float py, double scaleX, double scaleY,
                                 double angle, PictureRef picture, bool trans,
                                 bool mirror = false) {
    DrawPictureRotatedAt(x, y, px, py, scaleX, scaleY, angle, picture.get(), trans, mirror);
}
inline void DrawPictureQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                            float y4, PictureRef picture, bool trans) {
    DrawPictureQuad(x1, y1, x2, y2, x3, y3, x4, y4, picture.get(), trans);
}
inline bool FilterMono(PictureRef picture, int cb, int cr) {
    return FilterMono(picture.get(), cb, cr);
}
inline bool FilterGauss(PictureRef picture, int pixelWidth, int strength) {
    return FilterGauss(picture.get(), pixelWidth, strength);
}
inline bool FilterHSB(PictureRef picture, int hueMode, int hue, int saturation, int brightness) {
    return FilterHSB(picture.get(), hueMode, hue, saturation, brightness);
}
inline bool FilterLevels(PictureRef picture, int min, int max, int gamma, int outMin, int outMax) {
    return FilterLevels(picture.get(), min, max, gamma, outMin, outMax);
}
inline bool FilterHalfReduce(PictureRef src, PictureRef dst) {
    return FilterHalfReduce(src.get(), dst.get());
}
inline bool FilterToStraight(PictureRef src, PictureRef dst) {
    return FilterToStraight(src.get(), dst.get());
}
inline bool BlendLighten(PictureRef base, PictureRef blend, PictureRef dst, int ratio) {
    return BlendLighten(base.get(), blend.get(), dst.get(), ratio);
}
inline bool BlendSelect(PictureRef base, PictureRef blend, PictureRef dst, int selR, int selG,
                        int selB, int selA) {
    return BlendSelect(base.get(), blend.get(), dst.get(), selR, selG, selB, selA);
}
inline bool BlendSelectArea(PictureRef base, PictureRef blend, PictureRef dst, int x1, int y1,
                            int x2, int y2, int selR, int selG, int selB, int selA) {
    return BlendSelectArea(base.get(), blend.get(), dst.get(), x1, y1, x2, y2, selR, selG, selB,
                           selA);
}

}  // namespace gamelib
