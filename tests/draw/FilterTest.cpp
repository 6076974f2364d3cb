// Picture filters and picture blends on premultiplied pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "draw/DrawFixture.h"

namespace {

using gamelib::Pixel;

// Compares each channel within a tolerance; the filters round, so the checks allow a difference of
// 1.
bool Near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Premultiplies a straight colour the way a loaded picture stores it.
Pixel Pm(int r, int g, int b, int a) {
    // Each channel becomes c * a / 255, rounded: Pm(192, 220, 255, 128) gives red 192 * 128 / 255
    // = 96.4, stored as 96.
    auto m = [&](int c) { return uint8_t(std::lround(c * a / 255.0)); };
    return Pixel{m(r), m(g), m(b), uint8_t(a)};
}

class FilterTest : public DrawFixture {};

TEST_F(FilterTest, ColourFiltersOnSinglePixels) {
    struct Case {
        const char* what;
        std::function<bool(int)> filter;
        Pixel in, expected;
    };
    const Case cases[] = {
        {"heroine pink: absolute hue 330",
         [](int h) { return gamelib::FilterHSB(h, 1, 330, 0, 0); },
         {192, 220, 255, 255},
         {255, 192, 224, 255}},
        {"heroine pink on a half-transparent pixel",
         [](int h) { return gamelib::FilterHSB(h, 1, 330, 0, 0); }, Pm(192, 220, 255, 128),
         Pm(255, 192, 224, 128)},
        {"relative hue turns red to green",
         [](int h) { return gamelib::FilterHSB(h, 0, 120, 0, 0); },
         {255, 0, 0, 255},
         {0, 255, 0, 255}},
        {"relative hue wraps below zero",
         [](int h) { return gamelib::FilterHSB(h, 0, -120, 0, 0); },
         {255, 0, 0, 255},
         {0, 0, 255, 255}},
        {"saturation -255 greys",
         [](int h) { return gamelib::FilterHSB(h, 0, 0, -255, 0); },
         {200, 100, 0, 255},
         {100, 100, 100, 255}},
        {"brightness scales lightness",
         [](int h) { return gamelib::FilterHSB(h, 0, 0, 0, -128); },
         {200, 200, 200, 255},
         {100, 100, 100, 255}},
        {"mono without chroma is BT.601 luma",
         [](int h) { return gamelib::FilterMono(h, 0, 0); },
         {255, 0, 0, 255},
         {76, 76, 76, 255}},
        {"mono keeps alpha", [](int h) { return gamelib::FilterMono(h, 0, 0); }, Pm(0, 255, 0, 100),
         Pm(150, 150, 150, 100)},
        {"mono with chroma",
         [](int h) { return gamelib::FilterMono(h, 20, -10); },
         {100, 100, 100, 255},
         {86, 100, 135, 255}},
        {"levels identity",
         [](int h) { return gamelib::FilterLevels(h, 0, 255, 100, 0, 255); },
         {10, 128, 250, 255},
         {10, 128, 250, 255}},
        {"levels gamma 200 lifts mid grey",
         [](int h) { return gamelib::FilterLevels(h, 0, 255, 200, 0, 255); },
         {128, 128, 128, 255},
         {181, 181, 181, 255}},
        {"levels input and output ranges",
         [](int h) { return gamelib::FilterLevels(h, 50, 150, 100, 100, 200); },
         {0, 100, 255, 255},
         {100, 150, 200, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 3 x 2 picture, read at its last pixel (2,1), so the checked pixel is not the origin.
        const int pic = MakePicture(3, 2, c.in);
        ASSERT_TRUE(c.filter(pic));
        EXPECT_TRUE(Near(PixelAt(pic, 2, 1), c.expected, 1))
            << Show(PixelAt(pic, 2, 1)) << " expected " << Show(c.expected);
        // Transparent pixels stay exactly transparent black.
        const int clear = MakePicture(2, 2, Pixel{});
        ASSERT_TRUE(c.filter(clear));
        EXPECT_EQ(PixelAt(clear, 1, 1), Pixel{});
    }
}

// Straight colour is the premultiplied value times 255 over alpha: 64 * 255 / 128 = 127.5, stored
// as 128, and 32 gives 63.75, stored as 64.
TEST_F(FilterTest, CopiesIntoAnotherPicture) {
    // Premultiplied to straight: (64,32,0,128) holds straight (128,64,0).
    const int pm = gamelib::CreatePictureFromPixels(2, 1, {{64, 32, 0, 128}, {0, 0, 0, 0}});
    const int straight = gamelib::CreateScreen(2, 1, true);
    ASSERT_TRUE(gamelib::FilterToStraight(pm, straight));
    EXPECT_EQ(PixelAt(straight, 0, 0), (Pixel{128, 64, 0, 128}));
    EXPECT_EQ(PixelAt(straight, 1, 0), Pixel{});

    // Half-size reduction averages each 2 x 2 block; an odd last column is dropped.
    const int big = gamelib::CreatePictureFromPixels(5, 2,
                                                     {{255, 0, 0, 255},
                                                      {0, 0, 0, 0},
                                                      {10, 20, 30, 40},
                                                      {10, 20, 30, 40},
                                                      {9, 9, 9, 9},
                                                      {0, 0, 0, 0},
                                                      {0, 0, 0, 0},
                                                      {10, 20, 30, 40},
                                                      {10, 20, 30, 40},
                                                      {9, 9, 9, 9}});
    const int half = gamelib::CreateScreen(2, 1, true);
    ASSERT_TRUE(gamelib::FilterHalfReduce(big, half));
    // The first block holds one (255,0,0,255) and three empty pixels: 255 / 4 = 63.75, stored as
    // 64. The second block is four equal pixels, and the fifth column of 9s is dropped.
    EXPECT_EQ(PixelAt(half, 0, 0), (Pixel{64, 0, 0, 64}));
    EXPECT_EQ(PixelAt(half, 1, 0), (Pixel{10, 20, 30, 40}));
    // A missing destination picture is refused.
    EXPECT_FALSE(gamelib::FilterHalfReduce(big, gamelib::kNoHandle));
}

// Strength 100 means sigma 1, and pixelWidth 8 gives taps -4 to 4, g0 to g4. Since norm = 1 + 2 *
// (0.607 + 0.135 + 0.011 + 0.0003), about 2.507, the centre alpha is 255 / 2.507 squared, about
// 40.6.
TEST_F(FilterTest, GaussianBlur) {
    // Strength 0 changes nothing.
    std::vector<Pixel> dot(9 * 9);
    dot[4 * 9 + 4] = Pixel{255, 255, 255, 255};
    const int same = gamelib::CreatePictureFromPixels(9, 9, dot);
    ASSERT_TRUE(gamelib::FilterGauss(same, 8, 0));
    EXPECT_EQ(PixelAt(same, 4, 4), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(same, 4, 5), Pixel{});

    // sigma 1 px: the dot spreads symmetrically with the Gaussian's weights and keeps rgb <= a.
    const int blurred = gamelib::CreatePictureFromPixels(9, 9, dot);
    ASSERT_TRUE(gamelib::FilterGauss(blurred, 8, 100));
    std::vector<Pixel> px;
    int w, h;
    gamelib::ReadPixels(blurred, &px, &w, &h);
    double total = 0;
    for (const Pixel& p : px) {
        total += p.a;
        EXPECT_LE(p.r, p.a);
    }
    // The weights sum to 1, so total alpha stays near 255; rounding in each of the 81 pixels
    // accounts for the allowed 12.
    EXPECT_NEAR(total, 255, 12);
    const double g0 = 1, g1 = std::exp(-0.5), g2 = std::exp(-2.0), g3 = std::exp(-4.5),
                 g4 = std::exp(-8.0);
    const double norm = g0 + 2 * (g1 + g2 + g3 + g4);
    EXPECT_NEAR(PixelAt(blurred, 4, 4).a, 255 * (g0 / norm) * (g0 / norm), 1);
    EXPECT_NEAR(PixelAt(blurred, 5, 4).a, 255 * (g1 / norm) * (g0 / norm), 1);
    EXPECT_EQ(PixelAt(blurred, 3, 4), PixelAt(blurred, 5, 4));
    EXPECT_EQ(PixelAt(blurred, 4, 3), PixelAt(blurred, 4, 5));

    // Edges clamp: a flat picture stays flat right up to its border.
    const int flat = MakePicture(6, 4, Pixel{40, 80, 120, 200});
    // With clamped edges, every tap past the border reads the border pixel, so each weighted sum
    // of a flat picture equals its value, even with sigma 20.
    ASSERT_TRUE(gamelib::FilterGauss(flat, 16, 2000));
    EXPECT_EQ(PixelAt(flat, 0, 0), (Pixel{40, 80, 120, 200}));
    EXPECT_EQ(PixelAt(flat, 5, 3), (Pixel{40, 80, 120, 200}));
}

// The blur against the formula itself: a Gaussian of pixelWidth/2 taps either side with
// sigma = strength / 100, weights normalised, edges clamped, the rows first and then the
// columns in floats, rgb held at most alpha. Pictures wider and narrower than the kernel.
TEST_F(FilterTest, GaussianBlurFollowsTheFormulaToTheBit) {
    struct Case {
        int w, h, pixelWidth, strength;
    };
    // Kernels of 17, 17 and 9 taps: the 5-wide and 3-high pictures are narrower than their kernel,
    // so most taps are clamped.
    const Case cases[] = {{37, 23, 16, 2000}, {64, 48, 8, 610}, {5, 40, 16, 700}, {40, 3, 9, 150}};
    // A fixed linear congruential sequence whose top byte is the next 0..255 value, so every run
    // tests the same pictures.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 24);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " width " << c.pixelWidth
                                        << " strength " << c.strength);
        std::vector<Pixel> in(size_t(c.w) * size_t(c.h));
        for (Pixel& p : in) {
            // Alpha is 0 whenever a drawn value is divisible by 4, so transparent pixels are mixed
            // with partial and opaque ones.
            const int a = next() % 4 == 0 ? 0 : next();
            p = Pm(next(), next(), next(), a);
        }
        // Integer halving makes width 9 give radius 4, the same as width 8.
        const int radius = c.pixelWidth / 2;
        const double sigma = c.strength / 100.0;
        std::vector<float> wgt;
        double sum = 0;
        // The weights are normalised in double and then stored as float, since the result is
        // compared to the bit.
        for (int i = -radius; i <= radius; ++i) sum += std::exp(-(i * i) / (2 * sigma * sigma));
        for (int i = -radius; i <= radius; ++i)
            wgt.push_back(float(std::exp(-(i * i) / (2 * sigma * sigma)) / sum));
        auto at = [&](int x, int y) {
            return in[size_t(std::clamp(y, 0, c.h - 1)) * size_t(c.w) +
                      size_t(std::clamp(x, 0, c.w - 1))];
        };
        // The horizontal pass is kept in float with no rounding between passes; edges are clamped
        // by at.
        std::vector<float> rows(in.size() * 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = -radius; k <= radius; ++k) {
                    const Pixel p = at(x + k, y);
                    const uint8_t ch[4] = {p.r, p.g, p.b, p.a};
                    for (int i = 0; i < 4; ++i)
                        rows[(size_t(y) * size_t(c.w) + size_t(x)) * 4 + size_t(i)] +=
                            wgt[size_t(k + radius)] * ch[i];
                }
        const int pic = gamelib::CreatePictureFromPixels(c.w, c.h, in);
        ASSERT_TRUE(gamelib::FilterGauss(pic, c.pixelWidth, c.strength));
        int mismatches = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (int k = -radius; k <= radius; ++k) {
                    const size_t row = size_t(std::clamp(y + k, 0, c.h - 1));
                    for (int i = 0; i < 4; ++i)
                        acc[i] += wgt[size_t(k + radius)] *
                                  rows[(row * size_t(c.w) + size_t(x)) * 4 + size_t(i)];
                }
                // Rounded once at the end and clamped to 0..255, then rgb is capped at alpha so
                // the pixel stays valid premultiplied colour.
                auto byte = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
                const int a = byte(acc[3]);
                const Pixel expected{uint8_t(std::min(a, byte(acc[0]))),
                                     uint8_t(std::min(a, byte(acc[1]))),
                                     uint8_t(std::min(a, byte(acc[2]))), uint8_t(a)};
                // Only the first three mismatches are reported by position, while all of them are
                // counted.
                if (PixelAt(pic, x, y) != expected && ++mismatches <= 3)
                    ADD_FAILURE() << "at " << x << "," << y;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

// Each channel takes the larger of base and grey, mixed toward it by ratio / 255, and the base's
// alpha is kept: (100,200,50) becomes (149,200,149), and the transparent corners stay transparent
// although grey is opaque.
TEST_F(FilterTest, LightenKeepsTheBaseAlpha) {
    // The greyed button: a picture lightened with flat (149,149,149) at ratio 255.
    const int base = gamelib::CreatePictureFromPixels(
        2, 2, {Pixel{0, 0, 0, 0}, Pm(100, 200, 50, 255), Pm(100, 200, 50, 128), Pixel{0, 0, 0, 0}});
    const int grey = MakePicture(2, 2, Pixel{149, 149, 149, 255});
    const int out = gamelib::CreateScreen(2, 2, true);
    ASSERT_TRUE(gamelib::BlendLighten(base, grey, out, 255));
    EXPECT_EQ(PixelAt(out, 0, 0), Pixel{});  // transparent corners stay transparent
    EXPECT_EQ(PixelAt(out, 1, 1), Pixel{});
    EXPECT_TRUE(Near(PixelAt(out, 1, 0), Pixel{149, 200, 149, 255}, 1));
    EXPECT_TRUE(Near(PixelAt(out, 0, 1), Pm(149, 200, 149, 128), 1));
    // Half the ratio goes half way; the result may go back into the base itself.
    ASSERT_TRUE(gamelib::BlendLighten(base, grey, base, 128));
    EXPECT_TRUE(Near(PixelAt(base, 1, 0), Pixel{125, 200, 100, 255}, 1));
}

// Selectors 0 to 3 name base r, g, b, a and 4 to 7 name the blend's. Expected values are straight
// colours premultiplied by the chosen alpha, so 6,1,4,3 gives red from the blend's straight blue,
// 50, and blue from its red, 200, at the base's alpha 255.
TEST_F(FilterTest, ChannelSelect) {
    const int base = MakePicture(1, 1, Pm(10, 20, 30, 255));
    const int blend = MakePicture(1, 1, Pm(200, 100, 50, 128));
    const int out = gamelib::CreateScreen(1, 1, true);
    struct Case {
        int r, g, b, a;
        Pixel expected;
    };
    const Case cases[] = {
        {0, 1, 2, 3, Pm(10, 20, 30, 255)},
        {4, 5, 6, 7, Pm(200, 100, 50, 128)},
        {6, 1, 4, 3, Pm(50, 20, 200, 255)},
        {0, 1, 2, 7, Pm(10, 20, 30, 128)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(gamelib::BlendSelect(base, blend, out, c.r, c.g, c.b, c.a));
        EXPECT_TRUE(Near(PixelAt(out, 0, 0), c.expected, 1))
            << c.r << c.g << c.b << c.a << " got " << Show(PixelAt(out, 0, 0));
    }
    // Selector 8 names no channel, so the call is refused.
    EXPECT_FALSE(gamelib::BlendSelect(base, blend, out, 0, 1, 2, 8));
}

// Keeping the base's colour under an alpha taken from either picture (a cut-out through a mask)
// gives what the same selection gives with the two pictures' places swapped, pixel for pixel,
// for every mix of empty, partial and opaque pixels, into screens with and without alpha.
TEST_F(FilterTest, CutOutMatchesTheSameSelectionWithThePicturesSwapped) {
    // Alpha 1 is where premultiplied colour keeps least: Pm(212, 91, 152, 1) rounds to (1, 0, 1,
    // 1).
    const Pixel kinds[] = {Pixel{},
                           Pm(212, 91, 152, 255),
                           Pm(255, 0, 255, 255),
                           Pm(255, 255, 255, 255),
                           Pm(212, 91, 152, 1),
                           Pm(30, 200, 90, 128),
                           Pm(255, 255, 255, 200),
                           Pm(255, 60, 255, 77)};
    constexpr int kKinds = int(sizeof kinds / sizeof kinds[0]);
    std::vector<Pixel> under, over;
    // Row y holds kinds[y] in the base and column x holds kinds[x] in the blend, so each of the 64
    // pairs appears once.
    for (const Pixel& b : kinds)
        for (const Pixel& l : kinds) {
            under.push_back(b);
            over.push_back(l);
        }
    const int base = gamelib::CreatePictureFromPixels(kKinds, kKinds, under);
    const int blend = gamelib::CreatePictureFromPixels(kKinds, kKinds, over);
    for (bool withAlpha : {true, false}) {
        const int cut = gamelib::CreateScreen(kKinds, kKinds, withAlpha);
        const int swapped = gamelib::CreateScreen(kKinds, kKinds, withAlpha);
        // The alpha's selector, and the one that names the same channel once swapped.
        for (auto [alpha, swappedAlpha] : {std::pair{3, 7}, {4, 0}, {5, 1}, {6, 2}, {7, 3}}) {
            ASSERT_TRUE(gamelib::BlendSelect(base, blend, cut, 0, 1, 2, alpha));
            ASSERT_TRUE(gamelib::BlendSelect(blend, base, swapped, 4, 5, 6, swappedAlpha));
            for (int y = 0; y < kKinds; ++y)
                for (int x = 0; x < kKinds; ++x)
                    ASSERT_EQ(PixelAt(cut, x, y), PixelAt(swapped, x, y))
                        << "alpha " << alpha << " base " << Show(kinds[y]) << " blend "
                        << Show(kinds[x]) << (withAlpha ? "" : " opaque");
        }
    }
}

}  // namespace
