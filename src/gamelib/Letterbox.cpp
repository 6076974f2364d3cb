// The letterbox rectangle of a window's output and the mapping through it.
#include "gamelib/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace gamelib::detail {

// The letterbox is found by scaling the nominal picture by the smaller of the two
// output-to-nominal ratios, rounding the size and centring it: an 800x600 picture in a 1920x1080
// output scales by 1.8 to 1440x1080 at x 240, y 0. Points then map between output and nominal
// pixels through that rectangle. Non-positive sizes give a rectangle at the origin or pass
// coordinates through unchanged.
OutputRect FitLetterbox(int outW, int outH, int nominalW, int nominalH) {
    if (outW <= 0 || outH <= 0 || nominalW <= 0 || nominalH <= 0)
        return OutputRect{0, 0, std::max(0, nominalW), std::max(0, nominalH)};
    const double scale = std::min(double(outW) / nominalW, double(outH) / nominalH);
    const int w = int(nominalW * scale + 0.5), h = int(nominalH * scale + 0.5);
    return OutputRect{(outW - w) / 2, (outH - h) / 2, w, h};
}

void OutputToNominal(const OutputRect& dest, int nominalW, int nominalH, double ox, double oy,
                     int* nx, int* ny) {
    if (dest.w <= 0 || dest.h <= 0) {
        *nx = int(std::floor(ox));
        *ny = int(std::floor(oy));
        return;
    }
    *nx = int(std::floor((ox - dest.x) * nominalW / dest.w));
    *ny = int(std::floor((oy - dest.y) * nominalH / dest.h));
}

void NominalToOutput(const OutputRect& dest, int nominalW, int nominalH, int nx, int ny, double* ox,
                     double* oy) {
    if (dest.w <= 0 || dest.h <= 0 || nominalW <= 0 || nominalH <= 0) {
        *ox = nx;
        *oy = ny;
        return;
    }
    *ox = (nx + 0.5) * dest.w / nominalW + dest.x;
    *oy = (ny + 0.5) * dest.h / nominalH + dest.y;
}

}  // namespace gamelib::detail
