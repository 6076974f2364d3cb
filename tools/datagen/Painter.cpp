// Rasterizes paths with sub-row coverage, colours them and hands the result to the drawing layer.
#include "Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "gamelib/Graphics.h"

namespace datagen {

namespace {
// Each pixel row is sampled at five heights, 0.1, 0.3, 0.5, 0.7 and 0.9 of the row. Each sample
// adds at most 1/5 to a cell, so a pixel covered on every sample reaches 1.0.
constexpr int kSubRows = 5;  // vertical samples per pixel; horizontal coverage is exact

// The mapping that every Fill applies to its points and to the paint's geometry. It is shared by
// all later fills until it is set again or reset, and its default of scale 1 with no shift changes
// nothing.
struct Transform {
    double scale = 1, dx = 0, dy = 0;
} gTransform;

// The clip rectangle is remembered here as well as being handed to the drawing layer, so Blurred
// can apply it again after switching targets. When on is false there is no clip.
struct Clip {
    bool on = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
} gClip;

// Rounds to the nearest integer, then limits the result to 0..255. For example, 255.6 becomes 256
// and then 255, and -0.4 becomes 0.
int Clamp255(double v) {
    return int(std::clamp(std::lround(v), 0L, 255L));
}

// Shoelace sum that wraps from the last point back to the first. With y growing downwards, a
// positive result means the contour runs clockwise on screen. For example, (0,0),(1,0),(1,1),(0,1)
// gives +1. An empty contour gives 0.
double SignedArea(const std::vector<Point>& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Point& p = c[i];
        const Point& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

// Makes a contour run clockwise on screen, so overlapping pieces of a stroke add up.
std::vector<Point> Clockwise(std::vector<Point> c) {
    // A zero-area contour is left as it is.
    if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
    return c;
}

// The pixel box on the target that a path touches. x0 and y0 are its top-left corner, and cells
// holds w*h coverage values row by row. A value is 0 where nothing is covered and about 1 where a
// pixel is fully covered; Fill caps every value at 1.
struct Coverage {
    int x0, y0, w, h;
    std::vector<float> cells;
};

Coverage Rasterize(const Path& path) {
    int tw, th;
    TargetSize(&tw, &th);
    // For an empty path the bounds stay at 1e9 and -1e9. That makes x1 smaller than x0, so w
    // becomes 0 and an empty coverage is returned.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const auto& c : path.contours())
        for (const Point& p : c) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    Coverage cov;
    cov.x0 = std::max(0, int(std::floor(minX)));
    cov.y0 = std::max(0, int(std::floor(minY)));
    // The +1 keeps the pixel that holds the far edge. For example, maxX 10.0 gives ceil 10, and
    // 10+1 = 11, so column 10 is included. The result is then limited to the target's size.
    int x1 = std::min(tw, int(std::ceil(maxX)) + 1), y1 = std::min(th, int(std::ceil(maxY)) + 1);
    cov.w = std::max(0, x1 - cov.x0);
    cov.h = std::max(0, y1 - cov.y0);
    cov.cells.assign(size_t(cov.w) * size_t(cov.h), 0.0f);
    // The box lies wholly off the target, so Fill draws nothing.
    if (cov.w == 0 || cov.h == 0) return cov;

    // Each edge is stored top to bottom. dir is +1 where the contour runs downwards and -1 where
    // it runs upwards, and these signs feed the non-zero winding count.
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    for (const auto& c : path.contours()) {
        for (size_t i = 0; i < c.size(); ++i) {
            Point p = c[i], q = c[(i + 1) % c.size()];
            // A horizontal edge is never crossed by a sample line, and keeping it would divide by
            // zero in the crossing formula below.
            if (p.y == q.y) continue;
            if (p.y < q.y)
                edges.push_back({p.x, p.y, q.x, q.y, 1});
            else
                edges.push_back({q.x, q.y, p.x, p.y, -1});
        }
    }
    // The buffer is reused for every sample line so it is not reallocated each time.
    std::vector<std::pair<double, int>> crossings;
    for (int row = 0; row < cov.h; ++row) {
        float* out = &cov.cells[size_t(row) * size_t(cov.w)];
        for (int s = 0; s < kSubRows; ++s) {
            double y = cov.y0 + row + (s + 0.5) / kSubRows;
            crossings.clear();
            for (const Edge& e : edges) {
                // Each edge is treated as half open, [y0, y1), so a vertex shared by two edges is
                // counted once.
                if (y < e.y0 || y >= e.y1) continue;
                double x = e.x0 + (e.x1 - e.x0) * (y - e.y0) / (e.y1 - e.y0);
                crossings.push_back({x, e.dir});
            }
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            // The winding number after crossing i holds for the span up to crossing i+1, and a
            // span counts as inside when that number is non-zero. Overlapping contours therefore
            // fill once.
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0) continue;
                // The span is moved into box-local x and clamped to the box, so any part lying
                // outside the target is dropped.
                double a = crossings[i].first - cov.x0, b = crossings[i + 1].first - cov.x0;
                a = std::clamp(a, 0.0, double(cov.w));
                b = std::clamp(b, 0.0, double(cov.w));
                if (b <= a) continue;
                int ia = int(a), ib = int(b);
                const float k = 1.0f / kSubRows;
                // A span that stays inside one pixel adds its width times 1/5. For example, a =
                // 2.3 and b = 2.8 add 0.1 to cell 2.
                if (ia == ib) {
                    out[std::min(ia, cov.w - 1)] += float(b - a) * k;
                    continue;
                }
                // A partial left cell, full middle cells, then a partial right cell. For example,
                // a = 2.3 and b = 5.6 add 0.14 to cell 2, 0.2 to cells 3 and 4, and 0.12 to cell
                // 5. The ib < w test is needed because b == w gives ib == w, one past the row.
                out[ia] += float(ia + 1 - a) * k;
                for (int x = ia + 1; x < ib; ++x) out[x] += k;
                if (ib < cov.w) out[ib] += float(b - ib) * k;
            }
        }
    }
    return cov;
}

// Draws premultiplied pixels over the current target at (x, y).
void Composite(int x, int y, int w, int h, const std::vector<gamelib::Pixel>& px) {
    // If the picture cannot be created, nothing is drawn and the fill is silently lost.
    int pic = gamelib::CreatePictureFromPixels(w, h, px);
    if (pic == gamelib::kNoHandle) return;
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(x, y, pic, true);
    gamelib::ReleasePicture(pic);
}

// The block font's glyphs, seven rows of five cells.
const std::map<char, const char*>& Glyphs() {
    // Built once, on first use. Each string holds 35 characters read row by row, five to a row,
    // and Text fills each cell marked '#'.
    static const std::map<char, const char*> kGlyphs = {
        {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#...#...#...#...#####"}, {'3', "####.....#....#.###.....#....#####."},
        {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
        {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
        {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
        {'C', ".###.#...##....#....#....#...#.###."}, {'D', "###..#..#.#...##...##...##..#.###.."},
        {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
        {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
        {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
        {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
        {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
        {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".####.#....#.....###.....#....####."}, {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
        {' ', "..................................."}, {'.', "..............................##..."},
        {'-', "...............###................."}, {'!', "..#....#....#....#....#.........#.."},
        {'?', ".###.#...#....#...#...#.........#.."}, {'/', "....#....#...#...#...#...#....#...."},
        {':', "...........#..........#............"}, {'&', ".##..#..#.#.#...#...#.#.##..#..##.#"},
        {'(', "...#...#...#....#....#.....#.....#."}, {')', ".#.....#.....#....#....#...#...#..."},
        {'+', ".......#....#..#####..#....#......."}, {'\'', "..#....#..........................."},
        {'#', ".#.#.#####.#.#..#.#.#####.#.#......"},
    };
    return kGlyphs;
}
}  // namespace

// Each channel, alpha included, moves linearly from x at t = 0 to y at t = 1. For example, r = 100
// towards 200 at t = 0.25 gives 125.
Rgba Mix(Rgba x, Rgba y, double t) {
    return {Clamp255(x.r + (y.r - x.r) * t), Clamp255(x.g + (y.g - x.g) * t),
            Clamp255(x.b + (y.b - x.b) * t), Clamp255(x.a + (y.a - x.a) * t)};
}
Rgba WithAlpha(Rgba c, int a) {
    return {c.r, c.g, c.b, a};
}
Rgba Lighter(Rgba c, double t) {
    // The white target takes c's own alpha, so only the colour changes.
    return Mix(c, {255, 255, 255, c.a}, t);
}
Rgba Darker(Rgba c, double t) {
    return Mix(c, {0, 0, 0, c.a}, t);
}

// The three-value entries take the default alpha of 255.
Rgba IndexColour(int index) {
    static const Rgba kColours[] = {
        {229, 57, 53},  {251, 140, 0}, {253, 216, 53}, {124, 179, 66}, {0, 172, 193},
        {30, 136, 229}, {94, 53, 177}, {216, 27, 96},  {109, 76, 65},  {84, 110, 122},
    };
    // The double modulo also maps negative indices into 0..9. For example, -1 % 10 is -1, then +10
    // gives 9, and 9 % 10 stays 9.
    return kColours[((index % 10) + 10) % 10];
}

Rgba Paint::At(double x, double y) const {
    if (kind == Flat) return from;
    double t;
    if (kind == Linear) {
        // The point is projected onto the line from (x0,y0) to (x1,y1). For example, Vertical(100,
        // top, 200, bottom) at y = 150 gives t = 50*100/10000 = 0.5. If both ends coincide, t is 0
        // and the colour is from.
        double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
        t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
    } else {
        // The distance from the centre is divided by the radius stored in x1. A radius of 0 or
        // less gives from.
        t = x1 > 0 ? std::hypot(x - x0, y - y0) / x1 : 0;
    }
    // Clamping keeps the end colours beyond either end of the gradient.
    return Mix(from, to, std::clamp(t, 0.0, 1.0));
}

void TargetSize(int* w, int* h) {
    int target = gamelib::GetDrawTarget();
    if (target == gamelib::kBackBuffer)
        gamelib::GetBackBufferSize(w, h);
    else
        gamelib::GetPictureSize(target, w, h);
}

void SetTransform(double scale, double dx, double dy) {
    gTransform = {scale, dx, dy};
}
void ResetTransform() {
    gTransform = {};
}

void SetClip(int x1, int y1, int x2, int y2) {
    gClip = {true, x1, y1, x2, y2};
    // Applied to the drawing layer at once and also stored for Blurred.
    gamelib::SetDrawArea(x1, y1, x2, y2);
}
void ResetClip() {
    gClip = {};
    gamelib::ResetDrawArea();
}

void Fill(const Path& source, const Paint& sourcePaint) {
    // A copy is taken, so the mapping is fixed for the whole fill.
    const Transform t = gTransform;
    Path path;
    for (const auto& c : source.contours()) {
        std::vector<Point> mapped;
        mapped.reserve(c.size());
        for (const Point& p : c) mapped.push_back({p.x * t.scale + t.dx, p.y * t.scale + t.dy});
        // Each mapped contour is added as its own polygon, so the contours stay separate.
        path.Add(Path::Polygon(mapped));
    }
    Paint paint = sourcePaint;
    paint.x0 = paint.x0 * t.scale + t.dx;
    paint.y0 = paint.y0 * t.scale + t.dy;
    // For a radial paint, x1 is a length, so it is scaled but not shifted. Its y1 is not used by
    // At and is left alone.
    if (paint.kind == Paint::Radial) {
        paint.x1 *= t.scale;
    } else {
        paint.x1 = paint.x1 * t.scale + t.dx;
        paint.y1 = paint.y1 * t.scale + t.dy;
    }
    Coverage cov = Rasterize(path);
    if (cov.w == 0 || cov.h == 0) return;
    std::vector<gamelib::Pixel> px(cov.cells.size());
    const bool flat = paint.kind == Paint::Flat;
    for (int y = 0; y < cov.h; ++y) {
        for (int x = 0; x < cov.w; ++x) {
            // Coverage is capped at 1. Cells with no coverage keep their default-constructed
            // pixel.
            float c = std::min(1.0f, cov.cells[size_t(y) * size_t(cov.w) + size_t(x)]);
            if (c <= 0) continue;
            // The gradient is sampled at the pixel centre. Flat paints skip At entirely.
            Rgba col = flat ? paint.from : paint.At(cov.x0 + x + 0.5, cov.y0 + y + 0.5);
            // Alpha is the colour's alpha scaled by coverage, and the colour channels are then
            // premultiplied by that alpha. For example, a = 255 and c = 0.5 give a = 128, and r =
            // 200 becomes 100.
            int a = Clamp255(col.a * c);
            px[size_t(y) * size_t(cov.w) + size_t(x)] = {
                uint8_t(Clamp255(col.r * a / 255.0)), uint8_t(Clamp255(col.g * a / 255.0)),
                uint8_t(Clamp255(col.b * a / 255.0)), uint8_t(a)};
        }
    }
    Composite(cov.x0, cov.y0, cov.w, cov.h, px);
}

void Stroke(const Path& path, double width, Rgba c) {
    Path outline;
    const double h = width / 2;
    for (const auto& contour : path.contours()) {
        for (size_t i = 0; i < contour.size(); ++i) {
            // The modulo adds the closing edge from the last point back to the first, so every
            // contour is stroked as closed.
            Point p = contour[i], q = contour[(i + 1) % contour.size()];
            double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
            if (len <= 0) continue;
            // The unit normal (-dy, dx) is scaled to half the width. The quad built from it
            // reaches h on each side of the edge.
            double nx = -dy / len * h, ny = dx / len * h;
            outline.Add(Path::Polygon(Clockwise({{p.x + nx, p.y + ny},
                                                 {q.x + nx, q.y + ny},
                                                 {q.x - nx, q.y - ny},
                                                 {p.x - nx, p.y - ny}})));
            // Discs at the vertices round the joins, but only for strokes wider than 2. Thinner
            // strokes get plain, butted quads.
            if (h > 1)
                outline.Add(Path::Polygon(Clockwise(Path::Ellipse(p.x, p.y, h, h).contours()[0])));
        }
    }
    Fill(outline, c);
}

void Line(double x1, double y1, double x2, double y2, double width, Rgba c) {
    Path p;
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy), h = width / 2;
    // A zero-length line draws nothing, not even its round ends.
    if (len <= 0) return;
    double nx = -dy / len * h, ny = dx / len * h;
    p.Add(Path::Polygon(Clockwise(
        {{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}})));
    p.Add(Path::Polygon(Clockwise(Path::Ellipse(x1, y1, h, h).contours()[0])));
    p.Add(Path::Polygon(Clockwise(Path::Ellipse(x2, y2, h, h).contours()[0])));
    Fill(p, c);
}

void Arc(double cx, double cy, double rx, double ry, double a0, double a1, double width, Rgba c) {
    Path p;
    // The arc is split into 32 equal angle steps. Each step draws a quad and puts a disc at its
    // far end to round the join.
    const int n = 32;
    const double h = width / 2;
    for (int i = 0; i < n; ++i) {
        // Angles grow clockwise on screen because y grows downwards.
        double t0 = a0 + (a1 - a0) * i / n, t1 = a0 + (a1 - a0) * (i + 1) / n;
        Point q0{cx + rx * std::cos(t0), cy + ry * std::sin(t0)},
            q1{cx + rx * std::cos(t1), cy + ry * std::sin(t1)};
        double dx = q1.x - q0.x, dy = q1.y - q0.y, len = std::hypot(dx, dy);
        if (len <= 0) continue;
        double nx = -dy / len * h, ny = dx / len * h;
        p.Add(Path::Polygon(Clockwise({{q0.x + nx, q0.y + ny},
                                       {q1.x + nx, q1.y + ny},
                                       {q1.x - nx, q1.y - ny},
                                       {q0.x - nx, q0.y - ny}})));
        p.Add(Path::Polygon(Clockwise(Path::Ellipse(q1.x, q1.y, h, h).contours()[0])));
    }
    // The disc at the starting angle is added after the loop. If a0 equals a1, every segment has
    // zero length and this disc is all that is drawn.
    p.Add(Path::Polygon(Clockwise(
        Path::Ellipse(cx + rx * std::cos(a0), cy + ry * std::sin(a0), h, h).contours()[0])));
    Fill(p, c);
}

void FillAll(const Paint& paint) {
    int w, h;
    TargetSize(&w, &h);
    // The rectangle goes through the current transform like any other fill.
    Fill(Path::Rect(0, 0, w, h), paint);
}

void Blurred(double radius, const std::function<void()>& draw) {
    int w, h;
    TargetSize(&w, &h);
    int target = gamelib::GetDrawTarget();
    int scratch = gamelib::CreateScreen(w, h, true);
    // If the scratch layer cannot be created, draw is never called.
    if (scratch == gamelib::kNoHandle) return;
    gamelib::SetDrawTarget(scratch);
    gamelib::ClearDrawTarget();
    draw();
    // The tap count covers 2.5 radii on each side and is always odd. For example, radius 4 gives
    // 10*2+1 = 21 taps.
    int taps = int(std::ceil(radius * 2.5)) * 2 + 1;
    gamelib::FilterGauss(scratch, taps, int(radius * 100));
    gamelib::SetDrawTarget(target);
    // The stored clip is applied again after switching back to the previous target, before the
    // scratch layer is composited over it.
    if (gClip.on) gamelib::SetDrawArea(gClip.x1, gClip.y1, gClip.x2, gClip.y2);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    // The scratch layer has the target's size, so it is drawn at the origin.
    gamelib::DrawPicture(0, 0, scratch, true);
    gamelib::ReleasePicture(scratch);
}

double TextWidth(const std::string& text, double scale) {
    // Each character advances 6 cells, five for the glyph and one for the gap, and the trailing
    // gap is dropped. For example, "AB" at scale 2 gives (12-1)*2 = 22. Every byte counts,
    // including those with no glyph.
    return text.empty() ? 0 : (double(text.size()) * 6 - 1) * scale;
}

void Text(double x, double y, const std::string& text, double scale, Rgba c) {
    Path p;
    for (size_t i = 0; i < text.size(); ++i) {
        auto it = Glyphs().find(text[i]);
        // A character with no glyph is skipped, but it still takes its place, because position
        // comes from i.
        if (it == Glyphs().end()) continue;
        const char* g = it->second;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g[row * 5 + col] == '#')
                    p.Add(Path::Rect(x + (double(i) * 6 + col) * scale, y + row * scale, scale,
                                     scale));
    }
    Fill(p, c);
}

void TextCentred(double cx, double y, const std::string& text, double scale, Rgba c) {
    Text(cx - TextWidth(text, scale) / 2, y, text, scale, c);
}

void IndexBadge(double x, double y, int index, double scale) {
    std::string digit = std::to_string(index);
    // The badge is two cells wider than the digits on each side and 11 cells high, which is the 7
    // glyph rows plus 2 cells above and 2 below. For example, index 3 at scale 2 gives w = 10+8 =
    // 18 and h = 22.
    double w = TextWidth(digit, scale) + 4 * scale, h = 11 * scale;
    Fill(Path::RoundRect(x, y, w, h, 2 * scale), IndexColour(index));
    // At scale 2 the outline is 1 wide, so Stroke adds no join discs.
    Stroke(Path::RoundRect(x, y, w, h, 2 * scale), std::max(1.0, scale / 2), {255, 255, 255, 255});
    Text(x + 2 * scale, y + 2 * scale, digit, scale, {255, 255, 255, 255});
}

}  // namespace datagen
