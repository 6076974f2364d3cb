// Internal to the library layer: where the nominal picture of a window mode sits in the window's
// output, and the mapping of output points to nominal pixels and back, shared by the backends.
#pragma once

namespace gamelib::detail {

// A rectangle of output pixels.
struct OutputRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the nominal size's aspect that fits an output of outW x outH, centred:
// black bars on the sides or above and below. The whole output when either size is not positive.
OutputRect FitLetterbox(int outW, int outH, int nominalW, int nominalH);

// An output point (fractions allowed, as a window coordinate scaled to output pixels gives) to
// the nominal pixel under it. Points on the bars land outside 0..size-1. Unchanged when the
// rectangle is empty.
void OutputToNominal(const OutputRect& dest, int nominalW, int nominalH, double ox, double oy,
                     int* nx, int* ny);
// The output position of a nominal pixel's centre, so that mapping it back lands on the same
// pixel.
void NominalToOutput(const OutputRect& dest, int nominalW, int nominalH, int nx, int ny, double* ox,
                     double* oy);

}  // namespace gamelib::detail
