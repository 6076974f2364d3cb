// Light shapes kept as 8-bit coverage of one colour: a quarter of a picture's bytes, blended by
// a kernel of their own and only along each row's covered span.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamelib/Graphics.h"

namespace gamelib {

namespace detail {
struct MaskPixels;
}

// A picture whose every pixel is one colour at some coverage, (R·c, G·c, B·c, c) premultiplied,
// kept as the coverage alone. Drawn, it gives exactly the pixels the picture would give drawn
// with its alpha, into the current target and draw area with the current blend mode, level and
// brightness. Only the covered part of the picture is kept. Immutable once made: copies share
// the coverage, and so do the frames that draw it.
class CoverageMask {
  public:
    CoverageMask() = default;

    // The mask of a picture's premultiplied pixels (w x h, row-major) in the colour (0xRRGGBB).
    // Empty when a pixel is not the colour at its own alpha, or the sizes do not fit.
    static CoverageMask FromPixels(int w, int h, const std::vector<Pixel>& pixels, uint32_t color);

    // The part inside the picture rectangle (x1, y1)-(x2, y2), cut down to what is covered there.
    CoverageMask Cropped(int x1, int y1, int x2, int y2) const;
    // The picture blurred as FilterGauss(picture, pixelWidth, strength) blurs it, for a quarter
    // of the work: exactly so where each of the colour's channels is 0 or 255 (white, black, the
    // pure colours), whose blur stays the colour at the blurred coverage; within rounding of it
    // for other colours.
    CoverageMask Blurred(int pixelWidth, int strength) const;

    // No mask at all: made from pixels of another colour, or never made.
    bool empty() const { return !pixels_; }
    // Where the covered part lies in the picture: its box, (0, 0, 0, 0) when nothing is covered.
    void CoveredBox(int* x1, int* y1, int* x2, int* y2) const;

    // Draws it as DrawPicture(x, y, picture, true) would draw the picture it came from.
    void Draw(int x, int y) const;

    // How many masks' coverages the process holds, for checks that they are freed.
    static int LiveCount();

  private:
    explicit CoverageMask(std::shared_ptr<const detail::MaskPixels> pixels)
        : pixels_(std::move(pixels)) {}
    std::shared_ptr<const detail::MaskPixels> pixels_;
};

}  // namespace gamelib
