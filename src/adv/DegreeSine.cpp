// The degree sine table, filled on first use.
#include "adv/DegreeSine.h"

#include <array>
#include <cmath>

namespace halvenne {

namespace {

std::array<float, 360> MakeTable() {
    std::array<float, 360> table{};
    for (int d = 0; d < 360; ++d) {
        float v = static_cast<float>(std::sin(d * 3.14159265358979323846 / 180.0));
        // Eased fades are tuned to stop one step short of opaque at the peak.
        if (v >= 1.0f) v = std::nextafter(1.0f, 0.0f);
        table[d] = v;
    }
    return table;
}

}  // namespace

float DegreeSine(int degrees) {
    static const std::array<float, 360> table = MakeTable();
    int d = degrees % 360;
    if (d < 0) d += 360;
    return table[d];
}

}  // namespace halvenne
