// Anti-aliased circles, ellipses, triangles and lines, and coverage masks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "draw/DrawFixture.h"
#include "support/Screenshot.h"

namespace {

using gamelib::Pixel;

// Each test draws on a 64×48 screen with alpha, set as the draw target, so untouched pixels stay
// transparent and alpha measures coverage.
class ShapeTest : public DrawFixture {
  protected:
    void SetUp() override {
        DrawFixture::SetUp();
        screen_ = gamelib::CreateScreen(W, H, true);
        gamelib::SetDrawTarget(screen_);
    }
    // Sum of alpha over the screen in pixels (255 = one whole pixel).
    double CoveredArea() {
        std::vector<Pixel> px;
        int w, h;
        gamelib::ReadPixels(screen_, &px, &w, &h);
        double sum = 0;
        // A pixel half covered has alpha near 128 and adds about 0.5 to the sum.
        for (const Pixel& p : px) sum += p.a / 255.0;
        return sum;
    }
    static constexpr int W = 64, H = 48;
    int screen_ = 0;
};

// The area of a regular polygon of n vertices on a circle of radius r.
double PolygonArea(double r, int n) {
    // The polygon is n triangles from the centre, each ½·r²·sin(2π/n); for r = 10 and n = 64 this
    // gives about 313.65, a little under πr² ≈ 314.16, so expected areas follow the vertex count
    // passed to the draw call.
    return 0.5 * n * r * r * std::sin(2 * M_PI / n);
}

TEST_F(ShapeTest, FilledShapesCoverTheirExactArea) {
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    struct Case {
        const char* what;
        void (*draw)(uint32_t);
        double area;
    };
    // The ellipse is a unit 128-gon stretched by 20 and 8, which multiplies its area by 160. Each
    // triangle's area is half the absolute cross product of two edges, so both windings must fill
    // the same area. A circle centred at (0, 0) keeps only the quarter on the screen. The outline
    // is a one-pixel ring between radii 9.5 and 10.5. The thick line runs 50 pixels, from √(30² +
    // 40²), at width 3.
    const Case cases[] = {
        {"circle of 64 vertices",
         [](uint32_t c) { gamelib::DrawCircle(30.3f, 20.6f, 10, c, true, 64); },
         PolygonArea(10, 64)},
        {"circle of 8 vertices", [](uint32_t c) { gamelib::DrawCircle(30, 20, 12, c, true, 8); },
         PolygonArea(12, 8)},
        {"ellipse", [](uint32_t c) { gamelib::DrawEllipse(30, 24, 20, 8, c, true, 128); },
         PolygonArea(1, 128) * 20 * 8},
        {"triangle",
         [](uint32_t c) { gamelib::DrawTriangle(3.5f, 2.25f, 40.f, 10.f, 12.f, 40.f, c, true); },
         0.5 * std::fabs((40 - 3.5) * (40 - 2.25) - (12 - 3.5) * (10 - 2.25))},
        {"triangle wound the other way",
         [](uint32_t c) { gamelib::DrawTriangle(3.5f, 2.25f, 12.f, 40.f, 40.f, 10.f, c, true); },
         0.5 * std::fabs((40 - 3.5) * (40 - 2.25) - (12 - 3.5) * (10 - 2.25))},
        {"circle partly off the screen",
         [](uint32_t c) { gamelib::DrawCircle(0, 0, 10, c, true, 64); }, PolygonArea(10, 64) / 4},
        {"outline circle is a one-pixel ring",
         [](uint32_t c) { gamelib::DrawCircle(30, 24, 10, c, false, 64); },
         PolygonArea(10.5, 64) - PolygonArea(9.5, 64)},
        {"thick diagonal line", [](uint32_t c) { gamelib::DrawLine(5, 5, 35, 45, c, 3); },
         50.0 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gamelib::ClearDrawTarget();
        c.draw(white);
        // The tolerance is 0.5% of the area plus half a pixel; for the 64-gon that is about 313.65
        // · 0.005 + 0.5 ≈ 2.07 pixels.
        EXPECT_NEAR(CoveredArea(), c.area, c.area * 0.005 + 0.5);
    }
}

TEST_F(ShapeTest, CircleInsideIsSolidAndOutsideUntouched) {
    gamelib::DrawCircle(32, 24, 10, gamelib::MakeColor(200, 100, 50), true, 64);
    EXPECT_EQ(PixelAt(screen_, 32, 24), (Pixel{200, 100, 50, 255}));
    // (27, 20) lies about √(25 + 16) ≈ 6.4 from the centre, well inside radius 10.
    EXPECT_EQ(PixelAt(screen_, 27, 20), (Pixel{200, 100, 50, 255}));
    // (32, 36) and (44, 24) lie 12 from the centre, beyond the edge and its blur.
    EXPECT_EQ(PixelAt(screen_, 32, 36), Pixel{});
    EXPECT_EQ(PixelAt(screen_, 44, 24), Pixel{});
    // The rim is partly covered: colour premultiplied by its coverage.
    const Pixel rim = PixelAt(screen_, 41, 24);
    EXPECT_GT(rim.a, 0);
    EXPECT_LT(rim.a, 255);
    // Premultiplied: red scales with coverage, for example 200 · 128 / 255 ≈ 100 at half cover.
    EXPECT_NEAR(rim.r, 200 * rim.a / 255.0, 1);
    // The outline leaves the centre empty.
    gamelib::ClearDrawTarget();
    gamelib::DrawCircle(32, 24, 10, gamelib::MakeColor(200, 100, 50), false, 64);
    EXPECT_EQ(PixelAt(screen_, 32, 24), Pixel{});
    // (32, 14) sits on the ring at radius 10 and must be mostly covered.
    EXPECT_GT(PixelAt(screen_, 32, 14).a, 100);
}

TEST_F(ShapeTest, StraightLinesCoverWholePixelsUpToTheirEnd) {
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    struct Case {
        const char* what;
        int x1, y1, x2, y2, thickness;
        int bx0, by0, bx1, by1;  // the exactly covered rectangle
    };
    // Each line covers the pixel of its first point and stops before the pixel of its second.
    // Horizontal 2→9 gives x 2..8, leftwards 9→2 gives x 3..9, and vertical y 1→7 gives y 1..6.
    // Thickness 3 spreads one row either side of row 5, to rows 4..6.
    const Case cases[] = {
        {"horizontal", 2, 5, 9, 5, 1, 2, 5, 9, 6},
        {"leftwards", 9, 5, 2, 5, 1, 3, 5, 10, 6},
        {"vertical", 4, 1, 4, 7, 1, 4, 1, 5, 7},
        {"three thick", 2, 5, 9, 5, 3, 2, 4, 9, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gamelib::ClearDrawTarget();
        gamelib::DrawLine(c.x1, c.y1, c.x2, c.y2, white, c.thickness);
        std::vector<Pixel> px, expected(size_t(W * H));
        int w, h;
        gamelib::ReadPixels(screen_, &px, &w, &h);
        for (int y = c.by0; y < c.by1; ++y)
            for (int x = c.bx0; x < c.bx1; ++x)
                expected[size_t(y * W + x)] = Pixel{255, 255, 255, 255};
        // Every pixel must match exactly, so a line with any anti-aliased edge fails here.
        EXPECT_TRUE(testsupport::ImagesEqual("line", px, expected, W, H));
    }
}

TEST_F(ShapeTest, CoverageMasksBlendTheirColour) {
    // The mask has two rows of stride 3 and is drawn at x = −1, so mask column 0 falls off the
    // screen. Pixel (0, 0) takes 255, pixel (1, 0) takes 128, and pixel (0, 1) takes mask value 0.
    const uint8_t mask[2 * 3] = {0, 255, 128, 64, 0, 0};
    gamelib::DrawCoverage(-1, 0, 3, 2, mask, 3, gamelib::MakeColor(255, 0, 100));
    EXPECT_EQ(PixelAt(screen_, 0, 0), (Pixel{255, 0, 100, 255}));
    // At coverage 128 the colour is premultiplied: 255 · 128 / 255 = 128 and 100 · 128 / 255 ≈ 50.
    EXPECT_EQ(PixelAt(screen_, 1, 0), (Pixel{128, 0, 50, 128}));
    EXPECT_EQ(PixelAt(screen_, 0, 1), Pixel{});
    // The mask spans x −1..1, so x = 2 is outside it and stays empty.
    EXPECT_EQ(PixelAt(screen_, 2, 0), Pixel{});
    // Only the call itself is exercised with a null mask; nothing is checked after it.
    gamelib::DrawCoverage(0, 0, 2, 2, nullptr, 2, 0);  // no mask: nothing
}

}  // namespace
