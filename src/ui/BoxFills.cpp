// Boxes filled around holes, band by band.
#include "ui/BoxFills.h"

#include <algorithm>

#include "gamelib/Graphics.h"

namespace halvenne {

void FillBoxExcept(ScreenRect box, uint32_t colour, const std::vector<ScreenRect>& holes) {
    // Horizontal bands between every top and bottom edge; in each band the holes crossing it
    // leave gaps, and the rest of the band is filled.
    std::vector<int> edges = {box.top, box.bottom};
    for (const ScreenRect& h : holes) {
        if (h.top > box.top && h.top < box.bottom) edges.push_back(h.top);
        if (h.bottom > box.top && h.bottom < box.bottom) edges.push_back(h.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (size_t b = 0; b + 1 < edges.size(); ++b) {
        const int top = edges[b], bottom = edges[b + 1];
        std::vector<std::pair<int, int>> gaps;
        for (const ScreenRect& h : holes)
            if (h.top <= top && h.bottom >= bottom && h.left < h.right)
                gaps.push_back({h.left, h.right});
        std::sort(gaps.begin(), gaps.end());
        int x = box.left;
        for (const auto& [left, right] : gaps) {
            if (left > x) gamelib::DrawBox(x, top, std::min(left, box.right), bottom, colour, true);
            x = std::max(x, right);
            if (x >= box.right) break;
        }
        if (x < box.right) gamelib::DrawBox(x, top, box.right, bottom, colour, true);
    }
}

void FillRing(ScreenRect outer, ScreenRect inner, uint32_t colour) {
    FillBoxExcept(outer, colour, {inner});
}

}  // namespace halvenne
