// Blend modes, levels and brightness of the compositor checked against their formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/DrawGuards.h"

namespace {

using gamelib::Pixel;

// The blend formulas in floating point, channels 0..1, as the game's drawing defines them.
Pixel Reference(gamelib::BlendMode mode, int level, int br, int bg, int bb, Pixel s, Pixel d) {
    const double L = std::clamp(level, 0, 255) / 255.0;
    const double B[3] = {std::clamp(br, 0, 255) / 255.0, std::clamp(bg, 0, 255) / 255.0,
                         std::clamp(bb, 0, 255) / 255.0};
    const double sc[4] = {s.r / 255.0, s.g / 255.0, s.b / 255.0, s.a / 255.0};
    const double dc[4] = {d.r / 255.0, d.g / 255.0, d.b / 255.0, d.a / 255.0};
    double out[4];
    const double sa = sc[3] * L;
    for (int c = 0; c < 3; ++c) {
        if (mode == gamelib::kBlendAdd)
            out[c] = std::min(1.0, dc[c] + sc[c] * B[c] * L);
        else if (mode == gamelib::kBlendAlphaX4)
            out[c] = std::min(1.0, std::min(1.0, sc[c] * B[c] * 4 * L) + dc[c] * (1 - sa));
        else
            out[c] = sc[c] * B[c] * L + dc[c] * (1 - sa);
    }
    out[3] = mode == gamelib::kBlendAdd ? std::min(1.0, dc[3] + sa) : sa + dc[3] * (1 - sa);
    auto q = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return Pixel{q(out[0]), q(out[1]), q(out[2]), q(out[3])};
}

// A premultiplied pixel of alpha a with random colour.
Pixel RandomPremultiplied(std::mt19937& rng, int a) {
    auto c = [&] { return uint8_t(a == 0 ? 0 : rng() % uint32_t(a + 1)); };
    return Pixel{c(), c(), c(), uint8_t(a)};
}

bool Near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

class BlendTest : public DrawFixture {};

TEST_F(BlendTest, PixelCasesFromTheFormulas) {
    struct Case {
        const char* what;
        gamelib::BlendMode mode;
        int level, br, bg, bb;
        Pixel src, dst, expected;
    };
    const Case cases[] = {
        {"opaque red at level 128 over black",
         gamelib::kBlendAlpha,
         128,
         255,
         255,
         255,
         {255, 0, 0, 255},
         {0, 0, 0, 255},
         {128, 0, 0, 255}},
        {"half-transparent premultiplied red over white",
         gamelib::kBlendAlpha,
         255,
         255,
         255,
         255,
         {64, 0, 0, 128},
         {255, 255, 255, 255},
         {191, 127, 127, 255}},
        {"level above 255 acts as 255",
         gamelib::kBlendAlpha,
         279,
         255,
         255,
         255,
         {255, 0, 0, 255},
         {0, 0, 255, 255},
         {255, 0, 0, 255}},
        {"negative level acts as 0",
         gamelib::kBlendAlpha,
         -5,
         255,
         255,
         255,
         {255, 0, 0, 255},
         {0, 0, 255, 255},
         {0, 0, 255, 255}},
        {"black brightness makes a silhouette keeping alpha",
         gamelib::kBlendAlpha,
         255,
         0,
         0,
         0,
         {200, 100, 50, 200},
         {0, 0, 0, 0},
         {0, 0, 0, 200}},
        {"additive saturates",
         gamelib::kBlendAdd,
         255,
         255,
         255,
         255,
         {200, 200, 10, 200},
         {100, 60, 10, 255},
         {255, 255, 20, 255}},
        {"additive at half level",
         gamelib::kBlendAdd,
         128,
         255,
         255,
         255,
         {200, 0, 0, 200},
         {0, 0, 0, 0},
         {100, 0, 0, 100}},
        {"fourfold colour",
         gamelib::kBlendAlphaX4,
         64,
         255,
         255,
         255,
         {100, 40, 0, 255},
         {0, 0, 0, 255},
         {100, 40, 0, 255}},
        {"fourfold colour clamps",
         gamelib::kBlendAlphaX4,
         255,
         255,
         255,
         255,
         {100, 40, 0, 100},
         {0, 0, 0, 255},
         {255, 160, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int pic = MakePicture(5, 1, c.src);
        const int screen = gamelib::CreateScreen(5, 1, true);
        FillScreen(screen, c.dst);
        ASSERT_TRUE(gamelib::SetDrawTarget(screen));
        gamelib::SetBlend(c.mode, c.level);
        gamelib::SetBrightness(c.br, c.bg, c.bb);
        gamelib::DrawPicture(0, 0, pic, true);
        // Five pixels: the vector kernel's group of four and the single pixel after it.
        for (int x = 0; x < 5; ++x) {
            const Pixel got = PixelAt(screen, x, 0);
            EXPECT_TRUE(Near(got, c.expected, 1))
                << "x=" << x << " got " << Show(got) << " expected " << Show(c.expected);
        }
    }
}

TEST_F(BlendTest, RandomPixelsAgreeWithTheFormulaInEveryMode) {
    std::mt19937 rng(7);
    auto premultiplied = [&] {
        const int a = int(rng() % 256);
        auto c = [&] { return uint8_t(a == 0 ? 0 : rng() % uint32_t(a + 1)); };
        return Pixel{c(), c(), c(), uint8_t(a)};
    };
    const int w = 37;
    for (gamelib::BlendMode mode :
         {gamelib::kBlendAlpha, gamelib::kBlendAdd, gamelib::kBlendAlphaX4}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<Pixel> src(w), dst(w);
            for (auto& p : src) p = premultiplied();
            for (auto& p : dst) p = premultiplied();
            // Runs of opaque and empty pixels take the kernel's shortcuts.
            if (round % 4 == 1) std::fill(src.begin(), src.begin() + 8, Pixel{9, 80, 200, 255});
            if (round % 4 == 2) std::fill(src.begin(), src.begin() + 8, Pixel{});
            const int level = round < 5 ? 255 : int(rng() % 256);
            const int br = round % 3 == 0 ? 255 : int(rng() % 256);
            const int bg = round % 3 == 0 ? 255 : int(rng() % 256);
            const int bb = round % 3 == 0 ? 255 : int(rng() % 256);
            const int pic = gamelib::CreatePictureFromPixels(w, 1, src);
            const int screen = gamelib::CreateScreen(w, 1, true);
            ASSERT_TRUE(gamelib::WritePixels(screen, dst));
            ASSERT_TRUE(gamelib::SetDrawTarget(screen));
            gamelib::SetBlend(mode, level);
            gamelib::SetBrightness(br, bg, bb);
            gamelib::DrawPicture(0, 0, pic, true);
            for (int x = 0; x < w; ++x) {
                const Pixel expected = Reference(mode, level, br, bg, bb, src[x], dst[x]);
                const Pixel got = PixelAt(screen, x, 0);
                ASSERT_TRUE(Near(got, expected, 2))
                    << "mode " << mode << " level " << level << " brightness " << br << "," << bg
                    << "," << bb << " src " << Show(src[x]) << " dst " << Show(dst[x]) << " got "
                    << Show(got) << " expected " << Show(expected);
            }
            gamelib::ReleasePicture(pic);
            gamelib::ReleasePicture(screen);
        }
    }
}

// The everyday draw (kBlendAlpha, level 255, full brightness, no scaling) must give exactly the
// integer result of the formula, whatever mix of opaque, empty and translucent pixels a row
// holds and wherever it starts: d = s + round(d * (255 - s.a) / 255), s.a read as 255
// without trans.
TEST_F(BlendTest, UnscaledDrawsAreExactForEveryRowShape) {
    std::mt19937 rng(11);
    auto premultiplied = [&](int a) {
        auto c = [&] { return uint8_t(a == 0 ? 0 : rng() % uint32_t(a + 1)); };
        return Pixel{c(), c(), c(), uint8_t(a)};
    };
    // Alpha of the source pixel at x: runs long enough to cover whole groups of pixels,
    // interrupted now and then.
    struct Shape {
        const char* name;
        int (*alpha)(int x, uint32_t r);
    };
    const Shape shapes[] = {
        {"opaque", [](int, uint32_t) { return 255; }},
        {"empty", [](int, uint32_t) { return 0; }},
        {"random", [](int, uint32_t r) { return int(r % 256); }},
        {"runs",
         [](int x, uint32_t r) {
             return (x / 21) % 3 == 0 ? 255 : (x / 21) % 3 == 1 ? 0 : int(r % 256);
         }},
        {"opaque with holes", [](int x, uint32_t r) { return x % 37 == 5 ? int(r % 255) : 255; }},
        {"empty with specks", [](int x, uint32_t r) { return x % 29 == 3 ? int(1 + r % 255) : 0; }},
    };
    const int w = 103;
    for (const Shape& shape : shapes) {
        for (bool trans : {true, false}) {
            std::vector<Pixel> src(w), dst(w);
            for (int x = 0; x < w; ++x) src[x] = premultiplied(shape.alpha(x, rng()));
            for (auto& p : dst) p = premultiplied(int(rng() % 256));
            // Dirty colour under zero alpha: without trans it is drawn as it is.
            if (!trans) src[7] = Pixel{50, 60, 70, 0};
            const int pic = gamelib::CreatePictureFromPixels(w, 1, src);
            const int screen = gamelib::CreateScreen(w + 8, 1, true);
            ASSERT_TRUE(gamelib::SetDrawTarget(screen));
            for (const auto& [x0, sx, len] : {std::tuple{0, 0, w}, std::tuple{3, 1, w - 9},
                                              std::tuple{5, 17, 3}, std::tuple{1, 30, 16}}) {
                std::vector<Pixel> before(size_t(w + 8));
                for (auto& p : before) p = premultiplied(int(rng() % 256));
                before[0] = Pixel{};
                ASSERT_TRUE(gamelib::WritePixels(screen, before));
                gamelib::DrawPicturePart(x0, 0, sx, 0, len, 1, pic, trans, false);
                std::vector<Pixel> after;
                ASSERT_TRUE(gamelib::ReadPixels(screen, &after, nullptr, nullptr));
                for (int x = 0; x < w + 8; ++x) {
                    Pixel expected = before[size_t(x)];
                    if (x >= x0 && x < x0 + len) {
                        Pixel s = src[size_t(sx + x - x0)];
                        if (!trans) s.a = 255;
                        const Pixel d = before[size_t(x)];
                        auto over = [&](int sc, int dc) {
                            return uint8_t(
                                std::min<long>(255, sc + std::lround(dc * (255 - s.a) / 255.0)));
                        };
                        expected =
                            Pixel{over(s.r, d.r), over(s.g, d.g), over(s.b, d.b), over(s.a, d.a)};
                    }
                    ASSERT_EQ(after[size_t(x)], expected)
                        << shape.name << (trans ? " trans" : " opaque") << " draw at " << x0
                        << " from " << sx << " length " << len << ", x=" << x << " src "
                        << Show(src[size_t(std::clamp(sx + x - x0, 0, w - 1))]) << " dst "
                        << Show(before[size_t(x)]) << " got " << Show(after[size_t(x)]);
                }
            }
            gamelib::ReleasePicture(pic);
            gamelib::ReleasePicture(screen);
        }
    }
}

// The row kernels of every vector width the machine has give exactly the one-pixel blend, in
// the scaled modes too, for rows of any length and shape, one at a time and as rectangles.
TEST_F(BlendTest, EveryKernelWidthGivesThePixelBlendExactly) {
    using gamelib::detail::BlendParams;
    using gamelib::detail::KernelWidth;
    std::mt19937 rng(23);
    auto premultiplied = [&](int a) { return RandomPremultiplied(rng, a); };
    // Alpha at x of the source: translucent, with runs of empty and opaque pixels.
    auto alphaAt = [&](int x) {
        const int part = (x / 13) % 4;
        return part == 0 ? 0 : part == 1 ? 255 : int(rng() % 256);
    };
    for (KernelWidth width : {KernelWidth::kSse2, KernelWidth::kAvx2, KernelWidth::kAvx512}) {
        gamelib::detail::LimitKernelWidth(width);
        SCOPED_TRACE(int(gamelib::detail::WidestKernel()));
        for (gamelib::BlendMode mode :
             {gamelib::kBlendAlpha, gamelib::kBlendAdd, gamelib::kBlendAlphaX4}) {
            for (int round = 0; round < 12; ++round) {
                const int level = round == 0 ? 255 : int(1 + rng() % 255);
                const int br = round % 2 ? 255 : int(rng() % 256);
                const BlendParams p = gamelib::detail::MakeBlendParams(mode, level, br, 255, 200);
                const bool trans = round % 3 != 2;
                // Rows of every length up to three groups of sixteen, and a rectangle of three
                // rows inside wider images.
                const int n = round < 10 ? 1 + int(rng() % 48) : 61;
                const int h = round < 10 ? 1 : 3;
                const size_t stride = size_t(n) + 5;
                std::vector<Pixel> src(stride * h), dst(stride * h);
                for (size_t i = 0; i < src.size(); ++i) {
                    src[i] = premultiplied(alphaAt(int(i)));
                    dst[i] = premultiplied(int(rng() % 256));
                }
                std::vector<Pixel> expected = dst;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < n; ++x)
                        gamelib::detail::BlendPixel(&expected[size_t(y) * stride + size_t(x)],
                                                    src[size_t(y) * stride + size_t(x)], p, trans);
                if (h == 1)
                    gamelib::detail::BlendRow(dst.data(), src.data(), n, p, trans);
                else
                    gamelib::detail::BlendRect(dst.data(), stride, src.data(), stride, n, h, p,
                                               trans);
                ASSERT_EQ(dst, expected) << "mode " << mode << " level " << level << " length " << n
                                         << (trans ? " trans" : " opaque");
            }
        }
    }
    gamelib::detail::LimitKernelWidth(KernelWidth::kAvx512);
}

// A coverage mask of one colour blends as the picture whose pixels are that colour premultiplied
// by each coverage, (R·c, G·c, B·c, c): within rounding of the formulas, and exactly as the
// picture's own pixel blend, at every vector width, for rows of any length with runs of empty
// and full coverage.
TEST_F(BlendTest, MaskRowsBlendAsTheirColourScaledByCoverage) {
    using gamelib::detail::BlendParams;
    using gamelib::detail::KernelWidth;
    std::mt19937 rng(31);
    auto premultiplied = [&](int a) { return RandomPremultiplied(rng, a); };
    // Coverage at x: runs of empty and full with soft stretches between, as a light's edge has.
    auto coverageAt = [&](int x) {
        const int part = (x / 11) % 4;
        return uint8_t(part == 0 ? 0 : part == 1 ? 255 : rng() % 256);
    };
    const uint32_t colours[] = {gamelib::MakeColor(255, 255, 255), gamelib::MakeColor(250, 120, 7),
                                gamelib::MakeColor(0, 0, 0)};
    for (KernelWidth width : {KernelWidth::kSse2, KernelWidth::kAvx2, KernelWidth::kAvx512}) {
        gamelib::detail::LimitKernelWidth(width);
        SCOPED_TRACE(int(gamelib::detail::WidestKernel()));
        for (gamelib::BlendMode mode :
             {gamelib::kBlendAlpha, gamelib::kBlendAdd, gamelib::kBlendAlphaX4}) {
            for (int round = 0; round < 12; ++round) {
                const uint32_t colour = colours[round % 3];
                const int level = round < 2 ? 255 : int(1 + rng() % 255);
                const int br = round % 4 < 2 ? 255 : int(rng() % 256);
                const int bg = round % 4 < 2 ? 255 : int(rng() % 256);
                const BlendParams p = gamelib::detail::MakeBlendParams(mode, level, br, bg, 255);
                // Rows of every length up to three groups of sixteen and a long one, then masks
                // of three rows, each blended over its own span within a clip.
                const int n = round < 9 ? 1 + int(rng() % 48) : round < 11 ? 301 : 57;
                const int h = round < 10 ? 1 : 3;
                std::vector<uint8_t> cov(size_t(n) * size_t(h));
                std::vector<Pixel> dst(cov.size());
                for (size_t i = 0; i < cov.size(); ++i) {
                    cov[i] = coverageAt(int(i % size_t(n)) + (h == 1 ? 0 : 11));
                    dst[i] = premultiplied(int(rng() % 256));
                }
                // The rows of a mask: whole, a little inside at either end, and anywhere.
                std::vector<gamelib::detail::MaskSpan> spans{{0, n}, {3, n - 1}};
                const int a = int(rng() % size_t(n));
                spans.push_back({a, a + int(rng() % size_t(n - a + 1))});
                const int clip0 = h == 1 ? 0 : 5, clip1 = h == 1 ? n : n - 3;
                const std::vector<Pixel> before = dst;
                if (h == 1)
                    gamelib::detail::BlendMaskRow(dst.data(), cov.data(), n, colour, p);
                else
                    gamelib::detail::BlendMaskRows(dst.data(), size_t(n), cov.data(), size_t(n),
                                                   spans.data(), h, clip0, clip1, colour, p);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < n; ++x) {
                        const size_t i = size_t(y) * size_t(n) + size_t(x);
                        const int c = cov[i];
                        auto times = [c](uint32_t channel) {
                            return uint8_t(std::lround(channel * c / 255.0));
                        };
                        const Pixel s{times((colour >> 16) & 255), times((colour >> 8) & 255),
                                      times(colour & 255), uint8_t(c)};
                        const bool inside = x >= std::max(clip0, spans[size_t(y)].x0) &&
                                            x < std::min(clip1, spans[size_t(y)].x1);
                        Pixel exact = before[i];
                        if (inside) gamelib::detail::BlendPixel(&exact, s, p, true);
                        ASSERT_EQ(dst[i], exact)
                            << "mode " << mode << " level " << level << " colour " << std::hex
                            << colour << std::dec << " length " << n << " row " << y << " x=" << x
                            << " c=" << c << (inside ? "" : " outside its span");
                        if (!inside) continue;
                        const Pixel formula = Reference(mode, level, br, bg, 255, s, before[i]);
                        ASSERT_TRUE(Near(dst[i], formula, 2))
                            << "x=" << x << " got " << Show(dst[i]) << " formula " << Show(formula);
                    }
                }
            }
        }
    }
    gamelib::detail::LimitKernelWidth(KernelWidth::kAvx512);
}

TEST_F(BlendTest, WithoutTransTheSourceIsOpaque) {
    const int pic = MakePicture(4, 1, Pixel{64, 32, 0, 128});
    const int screen = gamelib::CreateScreen(4, 1, true);
    FillScreen(screen, Pixel{255, 255, 255, 255});
    gamelib::SetDrawTarget(screen);
    gamelib::DrawPicture(0, 0, pic, false);
    EXPECT_EQ(PixelAt(screen, 0, 0), (Pixel{64, 32, 0, 255}));
}

// A large picture at level 255: where it is opaque it replaces what lies under it pixel for
// pixel, wherever it lands and whatever clips it; a single translucent pixel in it still blends.
TEST_F(BlendTest, LargeOpaquePicturesReplaceWhatLiesUnder) {
    constexpr int kW = 90, kH = 70;  // more pixels than are ever blended one by one
    std::vector<Pixel> src(size_t(kW) * kH);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = Pixel{uint8_t(i * 7), uint8_t(i / 3), uint8_t(i * 13 / 7), 255};
    const Pixel under{40, 80, 120, 200};
    for (bool holed : {false, true}) {
        std::vector<Pixel> px = src;
        if (holed) px[size_t(30) * kW + 40] = Pixel{10, 20, 30, 128};
        const int pic = gamelib::CreatePictureFromPixels(kW, kH, px);
        for (bool trans : {true, false}) {
            for (auto [x, y, area] :
                 {std::tuple{0, 0, false}, std::tuple{-13, -7, false}, std::tuple{25, 9, true}}) {
                SCOPED_TRACE(std::string(holed ? "holed" : "opaque") + (trans ? " trans" : "") +
                             " at " + std::to_string(x) + "," + std::to_string(y));
                const int screen = gamelib::CreateScreen(120, 100, true);
                FillScreen(screen, under);
                gamelib::SetDrawTarget(screen);
                if (area) gamelib::SetDrawArea(30, 20, 100, 60);
                gamelib::DrawPicture(x, y, pic, trans);
                std::vector<Pixel> out;
                ASSERT_TRUE(gamelib::ReadPixels(screen, &out, nullptr, nullptr));
                for (int py = 0; py < 100; ++py)
                    for (int px2 = 0; px2 < 120; ++px2) {
                        const int sx = px2 - x, sy = py - y;
                        const bool inArea =
                            !area || (px2 >= 30 && px2 < 100 && py >= 20 && py < 60);
                        Pixel expected = under;
                        if (inArea && sx >= 0 && sx < kW && sy >= 0 && sy < kH) {
                            expected = px[size_t(sy) * kW + size_t(sx)];
                            if (trans && expected.a != 255) {
                                auto over = [&](int sc, int dc) {
                                    return uint8_t(std::min<long>(
                                        255, sc + std::lround(dc * (255 - expected.a) / 255.0)));
                                };
                                expected =
                                    Pixel{over(expected.r, under.r), over(expected.g, under.g),
                                          over(expected.b, under.b), over(expected.a, under.a)};
                            }
                            expected.a = trans ? expected.a : 255;
                        }
                        ASSERT_EQ(out[size_t(py) * 120 + size_t(px2)], expected)
                            << "at " << px2 << "," << py;
                    }
                gamelib::ReleasePicture(screen);
            }
        }
        gamelib::ReleasePicture(pic);
    }
}

// A picture drawn with transparency blends only the stretch of each row that holds something:
// around a figure on a mostly empty picture nothing is blended, since a pixel of nothing (no
// alpha, no colour) leaves the target as it is in every mode. A pixel of no alpha but some
// colour (light that adds on) is not nothing. Every pixel comes out as the formula makes it,
// clipped or not, and a picture that changed is blended over its new stretches.
TEST_F(BlendTest, PicturesDrawnWithTransparencyBlendOnlyWhereTheyHoldSomething) {
    constexpr int kW = 64, kH = 40, kScreenW = 100, kScreenH = 60;
    std::mt19937 rng(11);
    // A translucent figure in columns 20..43 of rows 10..29, and one glowing pixel at (5, 35).
    std::vector<Pixel> figure(size_t(kW) * kH);
    for (int y = 10; y < 30; ++y)
        for (int x = 20; x < 44; ++x)
            figure[size_t(y) * kW + size_t(x)] = RandomPremultiplied(rng, int(rng() % 256));
    figure[size_t(35) * kW + 5] = Pixel{30, 60, 90, 0};
    const int pic = gamelib::CreatePictureFromPixels(kW, kH, figure);
    // Drawn into an off-screen of nothing, which then holds the figure itself.
    const int source = gamelib::CreateScreen(kW, kH, true);
    gamelib::SetDrawTarget(source);
    gamelib::DrawPicture(0, 0, pic, true);
    std::vector<Pixel> under(size_t(kScreenW) * kScreenH);
    for (Pixel& p : under) p = RandomPremultiplied(rng, int(rng() % 256));
    const int backdrop = gamelib::CreatePictureFromPixels(kScreenW, kScreenH, under);
    const int screen = gamelib::CreateScreen(kScreenW, kScreenH, true);

    struct Case {
        const char* what;
        gamelib::BlendMode mode;
        int level, br, bg, bb;
    };
    const Case cases[] = {
        {"alpha at full level", gamelib::kBlendAlpha, 255, 255, 255, 255},
        {"alpha at a lower level", gamelib::kBlendAlpha, 200, 255, 255, 255},
        {"alpha with brightness", gamelib::kBlendAlpha, 255, 200, 120, 60},
        {"add", gamelib::kBlendAdd, 180, 255, 255, 255},
        {"alpha times four with brightness", gamelib::kBlendAlphaX4, 90, 250, 100, 30},
    };
    struct Place {
        int x, y;
        bool area;  // drawn through a draw area that cuts the figure
    };
    const Place places[] = {{7, 5, false}, {-25, 12, false}, {30, 15, true}};
    for (bool changed : {false, true}) {
        if (changed) {
            // The figure moved (the glow out of the picture), and a box where there was nothing.
            gamelib::SetDrawTarget(source);
            gamelib::ClearDrawTarget();
            gamelib::DrawPicture(-12, 8, pic, true);
            gamelib::DrawBox(50, 2, 58, 6, gamelib::MakeColor(200, 40, 90), true);
        }
        std::vector<Pixel> src;
        ASSERT_TRUE(gamelib::ReadPixels(source, &src, nullptr, nullptr));
        // A screen just drawn into is blended whole the first time it is drawn (a screen drawn
        // into before each of its draws would pay for its stretches every time); from its
        // second draw with the same pixels on, only its stretches.
        {
            gamelib::SetDrawTarget(screen);
            const int64_t before = gamelib::detail::BlendedPicturePixels();
            gamelib::DrawPicture(0, 0, source, true);
            EXPECT_EQ(gamelib::detail::BlendedPicturePixels() - before, int64_t(kW) * kH);
        }
        for (const Case& c : cases)
            for (const Place& at : places) {
                SCOPED_TRACE(std::string(c.what) + (changed ? ", changed" : "") + " at " +
                             std::to_string(at.x) + "," + std::to_string(at.y));
                gamelib::SetDrawTarget(screen);
                gamelib::ClearDrawTarget();
                gamelib::DrawPicture(0, 0, backdrop, true);
                int64_t blended = 0;
                {
                    const gamelib::BlendGuard blend(c.mode, c.level);
                    const gamelib::BrightnessGuard brightness(c.br, c.bg, c.bb);
                    if (at.area) gamelib::SetDrawArea(40, 20, 80, 50);
                    const int64_t before = gamelib::detail::BlendedPicturePixels();
                    gamelib::DrawPicture(at.x, at.y, source, true);
                    blended = gamelib::detail::BlendedPicturePixels() - before;
                    gamelib::ResetDrawArea();
                }
                const gamelib::detail::BlendParams p =
                    gamelib::detail::MakeBlendParams(c.mode, c.level, c.br, c.bg, c.bb);
                std::vector<Pixel> out;
                ASSERT_TRUE(gamelib::ReadPixels(screen, &out, nullptr, nullptr));
                int64_t holding = 0;  // pixels of the picture drawn that hold something
                for (int y = 0; y < kScreenH; ++y)
                    for (int x = 0; x < kScreenW; ++x) {
                        const int sx = x - at.x, sy = y - at.y;
                        const bool inArea = !at.area || (x >= 40 && x < 80 && y >= 20 && y < 50);
                        Pixel expected = under[size_t(y) * kScreenW + size_t(x)];
                        if (inArea && sx >= 0 && sx < kW && sy >= 0 && sy < kH) {
                            const Pixel s = src[size_t(sy) * kW + size_t(sx)];
                            gamelib::detail::BlendPixel(&expected, s, p, true);
                            holding += s != Pixel{} ? 1 : 0;
                        }
                        ASSERT_EQ(out[size_t(y) * kScreenW + size_t(x)], expected)
                            << "at " << x << "," << y;
                    }
                EXPECT_GT(holding, 0);
                // Each row's stretch of the figure, which holds little else.
                EXPECT_LE(blended, holding * 5 / 4);
            }
    }
    for (int handle : {screen, backdrop, source, pic}) gamelib::ReleasePicture(handle);
}

// Copying only what changed leaves the row equal to its source, and converting only what
// changed into the window's words leaves every word showing its pixel (0xAARRGGBB, alpha 255
// whatever the pixel's); both tell the first and last pixel that differed, wherever they lie
// among the groups each vector width takes at once.
TEST_F(BlendTest, CopyingAndConvertingChangedPixelsFindTheirEnds) {
    using gamelib::detail::KernelWidth;
    struct Case {
        const char* what;
        int n;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"nothing", 37, {}},
        {"the first pixel", 37, {0}},
        {"the last pixel of a tail", 37, {36}},
        {"the last of a group of four", 37, {3}},
        {"the last of a group of eight", 37, {7}},
        {"in the group before a tail and in the tail", 37, {30, 35}},
        {"in the group before a tail only", 37, {29}},
        {"two far apart", 64, {2, 61}},
        {"a run across groups", 40, {5, 6, 7, 8, 9, 10}},
        {"a row shorter than a group", 3, {1}},
    };
    for (KernelWidth width : {KernelWidth::kSse2, KernelWidth::kAvx2}) {
        gamelib::detail::LimitKernelWidth(width);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at width " +
                         std::to_string(int(gamelib::detail::WidestKernel())));
            // Alpha below 255 too: the window shows every pixel opaque.
            std::vector<Pixel> src(size_t(c.n));
            std::vector<uint32_t> words(size_t(c.n));
            for (int i = 0; i < c.n; ++i) {
                src[size_t(i)] =
                    Pixel{uint8_t(i), uint8_t(i * 3), uint8_t(200 - i), uint8_t(i * 5)};
                words[size_t(i)] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(i * 3 % 256) << 8 |
                                   uint32_t(200 - i);
            }
            std::vector<Pixel> dst = src;
            const std::vector<uint32_t> expected = words;
            for (int i : c.changed) {
                dst[size_t(i)].g ^= 0x40;
                words[size_t(i)] ^= 0x00400000u;
            }
            for (bool convert : {false, true}) {
                int lo = -1, hi = -1;
                const bool differed = convert ? gamelib::detail::ConvertChangedPixels(
                                                    words.data(), src.data(), c.n, &lo, &hi)
                                              : gamelib::detail::CopyChangedPixels(
                                                    dst.data(), src.data(), c.n, &lo, &hi);
                EXPECT_TRUE(convert ? words == expected : dst == src) << convert;
                EXPECT_EQ(differed, !c.changed.empty()) << convert;
                if (!c.changed.empty()) {
                    EXPECT_EQ(lo, c.changed.front()) << convert;
                    EXPECT_EQ(hi, c.changed.back() + 1) << convert;
                }
            }
        }
    }
    gamelib::detail::LimitKernelWidth(KernelWidth::kAvx512);
}

// Uploads to the window: however many rectangles changed, a few cover them all; neighbours are
// joined where little lies between them, rectangles far apart stay apart while there is room.
TEST_F(BlendTest, ChangedRectanglesAreMergedIntoAFewUploads) {
    using gamelib::detail::Rect;
    std::vector<Rect> specks;
    for (int i = 0; i < 150; ++i) {
        const int x = (i * 97) % 780, y = (i * 61) % 580;
        specks.push_back(Rect{x, y, x + 3 + i % 17, y + 2 + i % 11});
    }
    struct Case {
        const char* what;
        std::vector<Rect> rects;
        size_t expected;  // how many come out; 0: at most `most`
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"two far apart", {Rect{0, 0, 10, 10}, Rect{700, 500, 720, 520}}, 2},
        {"two side by side", {Rect{0, 0, 10, 10}, Rect{10, 0, 20, 10}}, 1},
        {"two a few pixels apart", {Rect{0, 0, 30, 30}, Rect{33, 2, 60, 28}}, 1},
        {"one inside another", {Rect{0, 0, 100, 100}, Rect{10, 10, 20, 20}}, 1},
        {"an empty one", {Rect{5, 5, 5, 9}, Rect{0, 0, 4, 4}}, 1},
        {"a hundred and fifty specks", specks, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Rect> out = gamelib::detail::MergeForUpload(c.rects, 8, 4096);
        if (c.expected != 0)
            EXPECT_EQ(out.size(), c.expected);
        else
            EXPECT_LE(out.size(), 8u);
        for (const Rect& r : c.rects)
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) {
                    bool covered = false;
                    for (const Rect& o : out)
                        covered |= x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1;
                    ASSERT_TRUE(covered) << x << "," << y;
                }
    }
}

TEST_F(BlendTest, BrightnessAppliesToBoxesCirclesAndCoverageAlike) {
    gamelib::SetBrightness(255, 192, 224);
    const int screen = gamelib::CreateScreen(40, 10, true);
    gamelib::SetDrawTarget(screen);
    gamelib::DrawBox(0, 0, 10, 10, gamelib::MakeColor(255, 255, 255), true);
    gamelib::DrawCircle(15, 5, 4, gamelib::MakeColor(255, 255, 255), true, 32);
    const uint8_t full[4] = {255, 255, 255, 255};
    gamelib::DrawCoverage(30, 0, 2, 2, full, 2, gamelib::MakeColor(255, 255, 255));
    for (auto [x, y] : {std::pair{5, 5}, {15, 5}, {30, 0}})
        EXPECT_EQ(PixelAt(screen, x, y), (Pixel{255, 192, 224, 255})) << x << "," << y;
}

}  // namespace
