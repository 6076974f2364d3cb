// Where picture draws land: exact copies, mirrors, stretches, clipping, rotation and quadrangles.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "draw/DrawFixture.h"
#include "support/Screenshot.h"

namespace {

using gamelib::Pixel;

// Opaque test colours. kNone is all zero, which is what a transparent screen holds.
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kNone{0, 0, 0, 0};

// Fixed-seed random pixels. Each colour is drawn from 0..a, so every pixel is valid premultiplied,
// colour never above alpha.
std::vector<Pixel> RandomPremultiplied(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<Pixel> px(static_cast<size_t>(n));
    for (Pixel& p : px) {
        const int a = int(rng() % 256);
        auto c = [&] { return uint8_t(rng() % uint32_t(a + 1)); };
        p = Pixel{c(), c(), c(), uint8_t(a)};
    }
    return px;
}

// What a transparent w x h screen holds after src (sw x sh) is copied to (dx, dy), with
// optional horizontal and vertical mirroring.
std::vector<Pixel> Placed(int w, int h, const std::vector<Pixel>& src, int sw, int sh, int dx,
                          int dy, bool mirrorX = false, bool mirrorY = false) {
    // Starts all zero, as the transparent screen does. Pixels that land outside the screen are
    // skipped.
    std::vector<Pixel> out(size_t(w * h));
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            const int tx = dx + x, ty = dy + y;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            // A mirror reads from the other end: with sw = 13, x = 0 reads column 12.
            const int sx = mirrorX ? sw - 1 - x : x, sy = mirrorY ? sh - 1 - y : y;
            out[size_t(ty * w + tx)] = src[size_t(sy * sw + sx)];
        }
    return out;
}

class GeometryTest : public DrawFixture {
  protected:
    std::vector<Pixel> Screen(int handle) {
        std::vector<Pixel> px;
        int w, h;
        gamelib::ReadPixels(handle, &px, &w, &h);
        return px;
    }
};

TEST_F(GeometryTest, UnscaledAndSameSizeDrawsAreExactCopies) {
    const int w = 13, h = 7;
    const std::vector<Pixel> src = RandomPremultiplied(w * h, 3);
    const int pic = gamelib::CreatePictureFromPixels(w, h, src);
    // Captureless lambdas convert to the plain function pointer. The mirror flags default to false
    // for the unmirrored cases.
    struct Case {
        const char* name;
        int sampling;
        void (*draw)(int pic);
        bool mirrorX = false, mirrorY = false;
    };
    // Every case lands the 13 x 7 picture exactly on (3, 2)..(16, 9): stretches to those corners
    // are 1:1. The rotations pivot on its centre, (3 + 6.5, 2 + 3.5). Reversed corners and a half
    // turn mirror it.
    const Case cases[] = {
        {"plain", gamelib::kSampleNearest, [](int p) { gamelib::DrawPicture(3, 2, p, true); }},
        {"part", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPicturePart(3, 2, 0, 0, 13, 7, p, true); }},
        {"stretch_nearest", gamelib::kSampleNearest,
         [](int p) { gamelib::DrawPictureStretch(3, 2, 16, 9, p, true); }},
        {"stretch_bilinear", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureStretch(3, 2, 16, 9, p, true); }},
        {"stretchf_bilinear", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureStretchF(3.f, 2.f, 16.f, 9.f, p, true); }},
        {"partstretch_bilinear", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPicturePartStretch(3, 2, 16, 9, 0, 0, 13, 7, p, true); }},
        {"rotated_zero", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureRotated(9.5f, 5.5f, 1.0, 0.0, p, true); }},
        {"quad", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureQuad(3, 2, 16, 2, 16, 9, 3, 9, p, true); }},
        {"part_mirror", gamelib::kSampleNearest,
         [](int p) { gamelib::DrawPicturePart(3, 2, 0, 0, 13, 7, p, true, true); }, true},
        {"reversed_x", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureStretch(16, 2, 3, 9, p, true); }, true},
        {"reversed_y", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureStretch(3, 9, 16, 2, p, true); }, false, true},
        {"reversed_both", gamelib::kSampleNearest,
         [](int p) { gamelib::DrawPictureStretchF(16.f, 9.f, 3.f, 2.f, p, true); }, true, true},
        {"rotated_half_turn", gamelib::kSampleBilinear,
         [](int p) { gamelib::DrawPictureRotated(9.5f, 5.5f, 1.0, 3.14159265358979, p, true); },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh transparent 20 x 10 screen per case, so no case sees another's pixels.
        const int screen = gamelib::CreateScreen(20, 10, true);
        gamelib::SetDrawTarget(screen);
        gamelib::SetSampling(c.sampling);
        c.draw(pic);
        EXPECT_TRUE(testsupport::ImagesEqual(std::string("copy_") + c.name, Screen(screen),
                                             Placed(20, 10, src, w, h, 3, 2, c.mirrorX, c.mirrorY),
                                             20, 10));
        gamelib::ReleasePicture(screen);
    }
}

TEST_F(GeometryTest, PartialDrawsTakeTheSubRectangleClippedToThePicture) {
    // A 4x2 picture whose pixels are all different.
    const std::vector<Pixel> src = RandomPremultiplied(8, 11);
    const int pic = gamelib::CreatePictureFromPixels(4, 2, src);
    auto at = [&](int x, int y) { return src[size_t(y * 4 + x)]; };
    struct Case {
        const char* name;
        int dx, dy, sx, sy, sw, sh;
        bool mirror;
        // Expected (screen x, y) <- (picture x, y); everything else stays empty.
        std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> map;
    };
    // Cases whose part runs past the picture keep the surviving columns where they would have
    // been. With sx = -2, columns 0 and 1 land at 5 + 2 = 7 and 8. The mirrored one spans columns
    // 2..5 and keeps only 2 and 3, reversed at 8 and 7.
    const Case cases[] = {
        {"inner",
         5,
         1,
         1,
         0,
         2,
         2,
         false,
         {{{5, 1}, {1, 0}}, {{6, 1}, {2, 0}}, {{5, 2}, {1, 1}}, {{6, 2}, {2, 1}}}},
        {"mirrored", 5, 1, 1, 0, 2, 1, true, {{{5, 1}, {2, 0}}, {{6, 1}, {1, 0}}}},
        {"left of the picture", 5, 1, -2, 0, 4, 1, false, {{{7, 1}, {0, 0}}, {{8, 1}, {1, 0}}}},
        {"past the right edge", 5, 1, 3, 1, 5, 1, false, {{{5, 1}, {3, 1}}}},
        {"past the edge mirrored", 5, 1, 2, 0, 4, 1, true, {{{7, 1}, {3, 0}}, {{8, 1}, {2, 0}}}},
        {"outside the picture", 5, 1, 4, 0, 3, 2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int screen = gamelib::CreateScreen(12, 4, true);
        gamelib::SetDrawTarget(screen);
        gamelib::DrawPicturePart(c.dx, c.dy, c.sx, c.sy, c.sw, c.sh, pic, true, c.mirror);
        // 12 x 4 = 48 pixels, all transparent except the mapped ones.
        std::vector<Pixel> expected(48);
        for (const auto& m : c.map)
            expected[size_t(m.first.second * 12 + m.first.first)] =
                at(m.second.first, m.second.second);
        EXPECT_TRUE(testsupport::ImagesEqual("part", Screen(screen), expected, 12, 4));
        gamelib::ReleasePicture(screen);
    }
}

TEST_F(GeometryTest, AOnePixelSourceColumnNeverBleeds) {
    // Only the middle column is green. Stretching it 30 times with bilinear sampling must not pull
    // in the red or blue columns beside it, for both the integer and the float call.
    const int pic =
        gamelib::CreatePictureFromPixels(3, 2, {kRed, kGreen, kBlue, kRed, kGreen, kBlue});
    gamelib::SetSampling(gamelib::kSampleBilinear);
    const int screen = gamelib::CreateScreen(30, 20, true);
    gamelib::SetDrawTarget(screen);
    for (int variant = 0; variant < 2; ++variant) {
        gamelib::ClearDrawTarget();
        if (variant == 0)
            gamelib::DrawPicturePartStretch(0, 0, 30, 20, 1, 0, 1, 2, pic, true);
        else
            gamelib::DrawPicturePartStretchF(0.f, 0.f, 30.f, 20.f, 1.f, 0.f, 1.f, 2.f, pic, true);
        EXPECT_TRUE(testsupport::ImagesEqual("no_bleed", Screen(screen),
                                             std::vector<Pixel>(600, kGreen), 30, 20))
            << "variant " << variant;
    }
}

TEST_F(GeometryTest, StretchScalesAboutPixelCentres) {
    // Two pixels stretched to four: nearest repeats each, bilinear blends only in the middle.
    const int pic = gamelib::CreatePictureFromPixels(2, 1, {kRed, kBlue});
    const int screen = gamelib::CreateScreen(4, 1, true);
    gamelib::SetDrawTarget(screen);
    gamelib::DrawPictureStretch(0, 0, 4, 1, pic, true);
    // No sampling is set yet, and this expects plain repeats, so the test starts in nearest
    // sampling.
    EXPECT_EQ(Screen(screen), (std::vector<Pixel>{kRed, kRed, kBlue, kBlue}));
    gamelib::SetSampling(gamelib::kSampleBilinear);
    gamelib::DrawPictureStretch(0, 0, 4, 1, pic, true);
    const std::vector<Pixel> px = Screen(screen);
    EXPECT_EQ(px[0], kRed);
    EXPECT_EQ(px[3], kBlue);
    // Pixel 1's centre, 1.5, maps to source 1.5 * 2 / 4 - 0.5 = 0.25. So 0.75 red plus 0.25 blue:
    // 191.25 rounds to 191 and 63.75 to 64.
    EXPECT_EQ(px[1], (Pixel{191, 0, 64, 255}));  // three quarters red
    EXPECT_EQ(px[2], (Pixel{64, 0, 191, 255}));
}

TEST_F(GeometryTest, QuadSplitsAlongTheTopLeftToBottomRightDiagonal) {
    // Corners TL red, TR green, BR blue, BL white; the bottom-left corner pulled up to (0, 50)
    // makes the two possible splits disagree at (40, 35): red through (TL, TR, BR), white
    // through (TL, TR, BL).
    const int pic = gamelib::CreatePictureFromPixels(2, 2, {kRed, kGreen, kWhite, kBlue});
    const int screen = gamelib::CreateScreen(100, 100, true);
    gamelib::SetDrawTarget(screen);
    // Corners go top-left, top-right, bottom-right, bottom-left.
    gamelib::DrawPictureQuad(0, 0, 100, 0, 100, 100, 0, 50, pic, true);
    EXPECT_EQ(PixelAt(screen, 40, 35), kRed);
    EXPECT_EQ(PixelAt(screen, 90, 10), kGreen);
    EXPECT_EQ(PixelAt(screen, 60, 55), kBlue);
    EXPECT_EQ(PixelAt(screen, 10, 30), kWhite);
    EXPECT_EQ(PixelAt(screen, 10, 60), kNone);  // below the pulled-up corner
    // The diagonal belongs to exactly one triangle: a translucent picture is not doubled.
    const int half = MakePicture(2, 2, Pixel{0, 0, 128, 128});
    gamelib::ClearDrawTarget();
    gamelib::DrawPictureQuad(0, 0, 100, 0, 100, 100, 0, 100, half, true);
    // Every pixel on the diagonal must hold the half-transparent blue once, not blended twice.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(PixelAt(screen, i, i), (Pixel{0, 0, 128, 128})) << i;
}

TEST_F(GeometryTest, RotationTurnsClockwiseAboutThePivot) {
    const int pic = gamelib::CreatePictureFromPixels(2, 1, {kRed, kGreen});
    const int screen = gamelib::CreateScreen(100, 100, true);
    gamelib::SetDrawTarget(screen);
    // Scale 10 and a quarter turn, about (50, 50).
    gamelib::DrawPictureRotated(50, 50, 10.0, 3.14159265358979 / 2, pic, true);
    // The picture's left half (red) now points up, its right half down; 10 px wide.
    EXPECT_EQ(PixelAt(screen, 50, 41), kRed);
    EXPECT_EQ(PixelAt(screen, 50, 58), kGreen);
    EXPECT_EQ(PixelAt(screen, 44, 50), kNone);
    EXPECT_EQ(PixelAt(screen, 45, 50), kGreen);
    EXPECT_EQ(PixelAt(screen, 54, 50), kGreen);
    EXPECT_EQ(PixelAt(screen, 55, 50), kNone);
    // About another point with separate scales and a mirror: the green pixel's centre at (20, 20).
    gamelib::ClearDrawTarget();
    // The pivot (1.5, 0.5) in picture pixels is the green pixel's centre. Scales 4 and 2 make each
    // pixel 4 wide and 2 tall, and the last true mirrors it.
    gamelib::DrawPictureRotatedAt(20, 20, 1.5f, 0.5f, 4.0, 2.0, 0.0, pic, true, true);
    EXPECT_EQ(PixelAt(screen, 20, 20), kGreen);
    EXPECT_EQ(PixelAt(screen, 23, 20), kRed);   // mirrored: red to the right
    EXPECT_EQ(PixelAt(screen, 20, 21), kNone);  // two pixels tall: rows 19 and 20
    EXPECT_EQ(PixelAt(screen, 20, 19), kGreen);
}

TEST_F(GeometryTest, BoxesCoverTheirHalfOpenRectangle) {
    const int screen = gamelib::CreateScreen(8, 6, true);
    gamelib::SetDrawTarget(screen);
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        bool fill;
        const char* rows;  // '#' drawn, '.' empty
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 2, 2, true,
         "........"
         ".#......"
         "........"
         "........"
         "........"
         "........"},
        {"filled", 1, 1, 4, 3, true,
         "........"
         ".###...."
         ".###...."
         "........"
         "........"
         "........"},
        {"reversed corners", 4, 3, 1, 1, true,
         "........"
         ".###...."
         ".###...."
         "........"
         "........"
         "........"},
        {"outline", 1, 1, 6, 5, false,
         "........"
         ".#####.."
         ".#...#.."
         ".#...#.."
         ".#####.."
         "........"},
        {"clipped", -3, 4, 20, 9, true,
         "........"
         "........"
         "........"
         "........"
         "########"
         "########"},
        {"empty", 2, 2, 2, 5, true,
         "........"
         "........"
         "........"
         "........"
         "........"
         "........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gamelib::ClearDrawTarget();
        gamelib::DrawBox(c.x1, c.y1, c.x2, c.y2, white, c.fill);
        std::vector<Pixel> expected(48);
        for (int i = 0; i < 48; ++i) expected[size_t(i)] = c.rows[i] == '#' ? kWhite : kNone;
        EXPECT_TRUE(testsupport::ImagesEqual("box", Screen(screen), expected, 8, 6));
    }
    // A translucent outline does not darken its corners twice.
    gamelib::ClearDrawTarget();
    gamelib::SetBlend(gamelib::kBlendAlpha, 128);
    gamelib::DrawBox(1, 1, 6, 5, white, false);
    // The corner pixel must match a plain edge pixel, so it was blended only once.
    EXPECT_EQ(PixelAt(screen, 1, 1), PixelAt(screen, 3, 1));
}

TEST_F(GeometryTest, NothingIsDrawnOutsideTheDrawArea) {
    const int pic = MakePicture(50, 50, kRed);
    const int screen = gamelib::CreateScreen(40, 30, true);
    gamelib::SetDrawTarget(screen);
    gamelib::SetSampling(gamelib::kSampleBilinear);
    // The area is half open: x 10..19 and y 5..14.
    gamelib::SetDrawArea(10, 5, 20, 15);
    gamelib::DrawPicture(-5, -5, pic, true);
    gamelib::DrawPictureStretch(-100, -100, 200, 200, pic, true);
    gamelib::DrawPictureRotated(20, 15, 2.0, 0.7, pic, true);
    gamelib::DrawBox(0, 0, 40, 30, gamelib::MakeColor(0, 255, 0), true);
    gamelib::DrawCircle(15, 10, 30, gamelib::MakeColor(0, 0, 255), true);
    gamelib::DrawLine(0, 0, 40, 30, gamelib::MakeColor(0, 0, 255), 5);
    const uint8_t cov[4] = {255, 255, 255, 255};
    gamelib::DrawCoverage(19, 14, 2, 2, cov, 2, gamelib::MakeColor(9, 9, 9));
    const std::vector<Pixel> px = Screen(screen);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 5 && y < 15;
            // Every draw is opaque and covers the area, so alpha 255 exactly inside and nowhere
            // else proves the clip.
            EXPECT_EQ(px[size_t(y * 40 + x)].a == 255, inside) << x << "," << y;
        }
    // A new target starts with its whole area.
    gamelib::SetDrawTarget(screen);
    gamelib::DrawBox(0, 0, 1, 1, gamelib::MakeColor(0, 255, 0), true);
    EXPECT_EQ(PixelAt(screen, 0, 0), kGreen);
}

TEST_F(GeometryTest, HugeDestinationsAreClippedBeforeAnyPixelWork) {
    const int pic = gamelib::CreatePictureFromPixels(2, 2, {kRed, kGreen, kBlue, kWhite});
    gamelib::SetSampling(gamelib::kSampleBilinear);
    // The same four draws at a size that just covers the screen, and at 16 800 x 16 800
    // (282 million pixels each). Clipped first, both are about one screenful of work;
    // unclipped, the huge ones would be hundreds of times slower. Timing both in one run, in
    // the processor time of this thread, keeps the check independent of how loaded the
    // machine is.
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    auto drawAll = [pic, &cpuSeconds](int half, uint32_t color) {
        const double start = cpuSeconds();
        // half = 500 gives a 1000 x 1000 draw about (400, 300); half = 8400 gives 16 800 x 16 800.
        // The second stretch reverses its corners.
        gamelib::DrawPictureStretch(400 - half, 300 - half, 400 + half, 300 + half, pic, true);
        gamelib::DrawPictureStretchF(400.f + half, 300.f - half, 400.f - half, 300.f + half, pic,
                                     true);
        gamelib::DrawPictureRotated(400, 300, half / 1.0, 0.3, pic, true);
        gamelib::DrawCircle(400, 300, float(half), color, true, 64);
        return cpuSeconds() - start;
    };
    double screenful = 1e9;
    // The fastest of three runs is kept so a single slow run does not loosen the limit.
    for (int i = 0; i < 3; ++i)
        screenful = std::min(screenful, drawAll(500, gamelib::MakeColor(9, 9, 9)));
    const double huge = drawAll(8400, gamelib::MakeColor(1, 2, 3));
    EXPECT_LT(huge, 40.0 * screenful + 0.05)
        << "screenful " << screenful << " s, huge " << huge << " s";
    // No target was set, so the draws landed in the back buffer. The huge circle, drawn last, sets
    // the centre to its colour.
    EXPECT_EQ(PixelAt(gamelib::kBackBuffer, 400, 300), (Pixel{1, 2, 3, 255}));
}

TEST_F(GeometryTest, InvalidHandlesDrawNothing) {
    const int screen = gamelib::CreateScreen(4, 4, true);
    gamelib::SetDrawTarget(screen);
    const int released = MakePicture(2, 2, kRed);
    gamelib::ReleasePicture(released);
    // -1, 0, a released handle and one never created all must draw nothing.
    for (int handle : {-1, 0, released, 123}) {
        gamelib::DrawPicture(0, 0, handle, true);
        gamelib::DrawPictureStretch(0, 0, 4, 4, handle, true);
        gamelib::DrawPictureRotated(2, 2, 1, 0, handle, true);
        gamelib::DrawPictureQuad(0, 0, 4, 0, 4, 4, 0, 4, handle, true);
        gamelib::DrawPicturePart(0, 0, 0, 0, 2, 2, handle, true);
    }
    EXPECT_EQ(Screen(screen), std::vector<Pixel>(16));
}

}  // namespace

namespace {

TEST_F(GeometryTest, DegenerateGeometryIsHarmless) {
    const int pic = MakePicture(4, 4, kRed);
    const int screen = gamelib::CreateScreen(16, 16, true);
    gamelib::SetDrawTarget(screen);
    gamelib::SetSampling(gamelib::kSampleBilinear);
    const float nan = std::nanf(""), inf = INFINITY;
    gamelib::DrawPictureRotated(8, 8, 0.0, 0.0, pic, true);  // scale 0
    gamelib::DrawPictureRotated(8, 8, 1.0, double(nan), pic, true);
    gamelib::DrawPictureRotated(nan, 8, 1.0, 0.0, pic, true);
    gamelib::DrawPictureRotatedAt(8, 8, 0, 0, 1e30, 1e-30, 0.3, pic, true);
    gamelib::DrawPictureStretchF(0, 0, inf, 16, pic, true);
    gamelib::DrawPictureStretchF(nan, 0, 16, 16, pic, true);
    gamelib::DrawPictureStretch(3, 3, 3, 9, pic, true);  // zero width
    gamelib::DrawPicturePartStretchF(0, 0, 16, 16, 1, 1, 0, 2, pic, true);
    gamelib::DrawPictureQuad(0, 0, 16, 0, 16, 0, 0, 0, pic, true);  // flat
    gamelib::DrawPictureQuad(0, 0, inf, 0, 16, 16, 0, nan, pic, true);
    gamelib::DrawCircle(8, 8, nan, gamelib::MakeColor(0, 255, 0), true);
    gamelib::DrawCircle(8, 8, inf, gamelib::MakeColor(0, 255, 0), true);
    gamelib::DrawCircle(8, 8, -3, gamelib::MakeColor(0, 255, 0), true, 0);
    gamelib::DrawEllipse(1e30f, -1e30f, 5, 5, gamelib::MakeColor(0, 255, 0), false);
    gamelib::DrawTriangle(0, 0, 0, 0, 0, 0, gamelib::MakeColor(0, 255, 0), true);
    gamelib::DrawLine(5, 5, 5, 5, gamelib::MakeColor(0, 255, 0), 4);
    gamelib::DrawBox(INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX, gamelib::MakeColor(0, 255, 0), false);
    gamelib::DrawPicturePart(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, pic, true, true);
    // x = INT_MAX - 1 plus the width of 4 would overflow int arithmetic.
    gamelib::DrawCoverage(INT_MAX - 1, 0, 4, 1, reinterpret_cast<const uint8_t*>("abcd"), 4, 0);
    // Only the circle of radius 3 (a negative radius is its size) may have drawn anything.
    const std::vector<Pixel> px = Screen(screen);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The circle has radius 3 about (8, 8). Pixels are checked only beyond a radius of 4
            // (squared 16), leaving a one-pixel margin for edge blending. Pixel (8, 8), centre
            // (8.5, 8.5), lies at squared distance 0.5.
            if ((x + 0.5 - 8) * (x + 0.5 - 8) + (y + 0.5 - 8) * (y + 0.5 - 8) > 16) {
                EXPECT_EQ(px[size_t(y * 16 + x)], Pixel{}) << x << "," << y;
            }
        }
    }
}

}  // namespace

namespace {

TEST_F(GeometryTest, BilinearSamplesWeighTheFourNearestTexels) {
    // A 3x3 picture stretched by odd factors: every pixel is the weighted average of the
    // four texels around its centre (edges clamped), within one step of rounding.
    const std::vector<Pixel> src = RandomPremultiplied(9, 21);
    const int pic = gamelib::CreatePictureFromPixels(3, 3, src);
    const int screen = gamelib::CreateScreen(40, 30, true);
    gamelib::SetDrawTarget(screen);
    gamelib::SetSampling(gamelib::kSampleBilinear);
    gamelib::DrawPictureStretchF(0.f, 0.f, 37.f, 23.f, pic, true);
    auto texel = [&](int x, int y, int c) {
        const Pixel& p = src[size_t(std::clamp(y, 0, 2) * 3 + std::clamp(x, 0, 2))];
        return double(c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a);
    };
    const std::vector<Pixel> px = Screen(screen);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            // Maps the pixel centre into the source. For x = 0, u = 0.5 * 3 / 37 - 0.5, about
            // -0.46, so iu = -1, which the clamp turns into texel 0.
            const double u = (x + 0.5) * 3 / 37 - 0.5, v = (y + 0.5) * 3 / 23 - 0.5;
            const int iu = int(std::floor(u)), iv = int(std::floor(v));
            const double fx = u - iu, fy = v - iv;
            const Pixel got = px[size_t(y * 40 + x)];
            const uint8_t ch[4] = {got.r, got.g, got.b, got.a};
            for (int c = 0; c < 4; ++c) {
                const double want =
                    (texel(iu, iv, c) * (1 - fx) + texel(iu + 1, iv, c) * fx) * (1 - fy) +
                    (texel(iu, iv + 1, c) * (1 - fx) + texel(iu + 1, iv + 1, c) * fx) * fy;
                ASSERT_NEAR(ch[c], want, 1.5) << x << "," << y << " channel " << c;
            }
            // The blend must keep the pixel premultiplied.
            ASSERT_LE(got.r, got.a);
        }
}

}  // namespace

namespace {

TEST_F(GeometryTest, StretchedPartsOutsideThePictureShrinkTheDestination) {
    // Source x -2..2 of a 4x1 picture at twice the size: only picture columns 0 and 1
    // exist, and they land where they would have without clipping.
    const int pic = gamelib::CreatePictureFromPixels(4, 1, {kRed, kGreen, kBlue, kWhite});
    const int screen = gamelib::CreateScreen(10, 1, true);
    gamelib::SetDrawTarget(screen);
    // Source columns -2 and -1 would have filled x 0..3, so those stay empty. Column 0 lands at 4
    // and 5, column 1 at 6 and 7.
    gamelib::DrawPicturePartStretch(0, 0, 8, 1, -2, 0, 4, 1, pic, true);
    EXPECT_EQ(Screen(screen), (std::vector<Pixel>{kNone, kNone, kNone, kNone, kRed, kRed, kGreen,
                                                  kGreen, kNone, kNone}));
    // Mirrored by reversed corners, the same columns land mirrored.
    gamelib::ClearDrawTarget();
    // Reversed destination corners give the same source range mirrored, starting from x = 0.
    gamelib::DrawPicturePartStretch(8, 0, 0, 1, -2, 0, 4, 1, pic, true);
    EXPECT_EQ(Screen(screen), (std::vector<Pixel>{kGreen, kGreen, kRed, kRed, kNone, kNone, kNone,
                                                  kNone, kNone, kNone}));
}

}  // namespace
