// String drawing: glyph coverage through the compositor, and rotated text as a temporary picture.
#include <algorithm>
#include <climits>
#include <vector>

#include "gamelib/DrawState.h"
#include "gamelib/Font.h"
#include "gamelib/FontEngine.h"
#include "gamelib/Graphics.h"

namespace gamelib {
namespace {

using detail::FontEngine;
using detail::LaidOutText;

// The text laid out in the font, counted as text work.
const LaidOutText& LaidOut(int handle, detail::Font& font, const std::u16string& text) {
    detail::charactersLaidOut += int64_t(text.size());
    return FontEngine::Get().LaidOut(handle, font, text);
}

// The last rotated text, kept as a picture: the scenes that rotate text draw the same
// message every frame.
struct RotatedCache {
    int font = 0;
    std::u16string text;
    uint32_t color = 0;
    int picture = -1;
    int originX = 0, originY = 0;  // the text's top-left corner inside the picture
};

RotatedCache& rotatedCache() {
    static RotatedCache cache;
    return cache;
}

}  // namespace

void DrawString(int x, int y, const std::u16string& text, uint32_t color, int font, uint32_t) {
    detail::Font* f = FontEngine::Get().Find(font);
    if (!f) return;
    const LaidOutText& laidOut = LaidOut(font, *f, text);
    // The target is looked up once for the string, not once a glyph: glyph drawing changes
    // neither it nor the blend.
    detail::CoverageTarget on;
    if (laidOut.glyphs.empty() || !detail::CurrentCoverageTarget(&on)) return;
    for (const LaidOutText::Placed& g : laidOut.glyphs)
        detail::DrawSharedCoverage(on, x + g.x, y + g.y, g.w, g.h, g.mask, color);
}

void DrawStringRotated(int x, int y, double scaleX, double scaleY, double cx, double cy,
                       double angle, const std::u16string& text, uint32_t color, int font,
                       uint32_t) {
    detail::Font* f = FontEngine::Get().Find(font);
    if (!f) return;
    RotatedCache& cache = rotatedCache();
    if (cache.picture == -1 || !IsPicture(cache.picture) || cache.font != font ||
        cache.color != color || cache.text != text) {
        const LaidOutText& laidOut = LaidOut(font, *f, text);
        int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
        for (const LaidOutText::Placed& g : laidOut.glyphs) {
            x0 = std::min(x0, g.x);
            y0 = std::min(y0, g.y);
            x1 = std::max(x1, g.x + g.w);
            y1 = std::max(y1, g.y + g.h);
        }
        if (x0 >= x1 || y0 >= y1) return;  // nothing visible
        const int w = x1 - x0, h = y1 - y0;
        std::vector<uint8_t> coverage(size_t(w) * h, 0);
        for (const LaidOutText::Placed& g : laidOut.glyphs)
            for (int r = 0; r < g.h; ++r)
                for (int c = 0; c < g.w; ++c) {
                    uint8_t& dst = coverage[size_t(g.y - y0 + r) * w + g.x - x0 + c];
                    dst = std::max(dst, (*g.mask)[size_t(r) * g.w + c]);
                }
        const int cr = (color >> 16) & 255, cg = (color >> 8) & 255, cb = color & 255;
        std::vector<Pixel> pixels(coverage.size());
        for (size_t i = 0; i < coverage.size(); ++i) {
            const int a = coverage[i];
            pixels[i] = Pixel{uint8_t((cr * a + 127) / 255), uint8_t((cg * a + 127) / 255),
                              uint8_t((cb * a + 127) / 255), uint8_t(a)};
        }
        if (cache.picture != -1) ReleasePicture(cache.picture);
        cache = RotatedCache{font, text, color, CreatePictureFromPixels(w, h, pixels), -x0, -y0};
        if (cache.picture == -1) return;
    }
    DrawPictureRotatedAt(float(x + cx * scaleX), float(y + cy * scaleY), float(cx + cache.originX),
                         float(cy + cache.originY), scaleX, scaleY, angle, cache.picture, true);
}

}  // namespace gamelib
