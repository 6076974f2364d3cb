// Coverage masks of one colour: they draw exactly the pixels of the picture they were made from,
// wherever they land and whatever the blend state; a picture of another colour makes none; a
// cropped part is that part of the picture; their coverage is freed with the last copy.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/CoverageMask.h"
#include "gamelib/CompositorKernels.h"

namespace {

using gamelib::CoverageMask;
using gamelib::Pixel;

class CoverageMaskTest : public DrawFixture {
  protected:
    static constexpr int kW = 41, kH = 29;

    // A soft light in the colour: full in the middle, fading to nothing, with empty rows and
    // columns around it and a hole, as a blurred circle in its margin has.
    static std::vector<Pixel> Light(uint32_t colour) {
        std::vector<Pixel> px(size_t(kW) * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const double d = std::hypot(x - 20.0, (y - 14.0) * 1.4);
                int c = int(std::lround(std::clamp((13.0 - d) * 40.0, 0.0, 255.0)));
                if (x == 22 && y == 13) c = 0;
                auto times = [c](uint32_t channel) {
                    return uint8_t(gamelib::detail::Div255(channel * uint32_t(c)));
                };
                px[size_t(y) * kW + size_t(x)] =
                    Pixel{times((colour >> 16) & 255), times((colour >> 8) & 255),
                          times(colour & 255), uint8_t(c)};
            }
        return px;
    }

    // A target with detail and translucency under the draw.
    static int Target(int w, int h) {
        std::vector<Pixel> px(size_t(w) * size_t(h));
        for (size_t i = 0; i < px.size(); ++i) {
            const uint8_t a = uint8_t(i * 7 % 256);
            px[i] = Pixel{uint8_t(a * (i % 3) / 2), uint8_t(a / 3), a, a};
        }
        const int screen = gamelib::CreateScreen(w, h, true);
        gamelib::WritePixels(screen, px);
        return screen;
    }

    static std::vector<Pixel> Pixels(int handle) {
        std::vector<Pixel> px;
        gamelib::ReadPixels(handle, &px, nullptr, nullptr);
        return px;
    }
};

TEST_F(CoverageMaskTest, DrawsExactlyWhatItsPictureDraws) {
    struct Case {
        const char* what;
        uint32_t colour;
        int x, y;
        std::function<void()> state;
    };
    const Case cases[] = {
        {"white, inside", gamelib::MakeColor(255, 255, 255), 10, 8, [] {}},
        {"white at a fading level", gamelib::MakeColor(255, 255, 255), 10, 8,
         [] { gamelib::SetBlend(gamelib::kBlendAlpha, 77); }},
        {"a colour over the left and top edges", gamelib::MakeColor(255, 150, 190), -17, -9,
         [] { gamelib::SetBlend(gamelib::kBlendAlpha, 200); }},
        {"over the right and bottom edges, added", gamelib::MakeColor(90, 200, 30), 45, 30,
         [] { gamelib::SetBlend(gamelib::kBlendAdd, 160); }},
        {"fourfold, darkened", gamelib::MakeColor(40, 60, 80), 5, 3,
         [] {
             gamelib::SetBlend(gamelib::kBlendAlphaX4, 90);
             gamelib::SetBrightness(255, 128, 30);
         }},
        {"inside a draw area", gamelib::MakeColor(255, 255, 255), 12, 6,
         [] {
             gamelib::SetBlend(gamelib::kBlendAlpha, 130);
             gamelib::SetDrawArea(20, 10, 44, 27);
         }},
        {"far off the target", gamelib::MakeColor(255, 255, 255), 2147483000, -2147483000, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Pixel> light = Light(c.colour);
        const CoverageMask mask = CoverageMask::FromPixels(kW, kH, light, c.colour);
        ASSERT_FALSE(mask.empty());
        const int picture = gamelib::CreatePictureFromPixels(kW, kH, light);
        const int byPicture = Target(70, 50), byMask = Target(70, 50);
        for (int target : {byPicture, byMask}) {
            Reset();
            gamelib::SetDrawTarget(target);
            c.state();
            if (target == byPicture)
                gamelib::DrawPicture(c.x, c.y, picture, true);
            else
                mask.Draw(c.x, c.y);
        }
        EXPECT_TRUE(Pixels(byMask) == Pixels(byPicture));
        for (int handle : {picture, byPicture, byMask}) gamelib::ReleasePicture(handle);
    }
}

TEST_F(CoverageMaskTest, OnlyAPictureOfItsOneColourMakesAMask) {
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    std::vector<Pixel> light = Light(white);
    EXPECT_FALSE(CoverageMask::FromPixels(kW, kH, light, white).empty());
    EXPECT_TRUE(CoverageMask::FromPixels(kW, kH, light, gamelib::MakeColor(255, 0, 0)).empty());
    EXPECT_TRUE(CoverageMask::FromPixels(kW, kH - 1, light, white).empty());
    EXPECT_TRUE(CoverageMask::FromPixels(0, 0, {}, white).empty());
    light[size_t(14) * kW + 20].g -= 1;  // one pixel of another colour
    EXPECT_TRUE(CoverageMask::FromPixels(kW, kH, light, white).empty());
    // Nothing covered at all: a mask that draws nothing.
    const CoverageMask none =
        CoverageMask::FromPixels(4, 4, std::vector<Pixel>(16, Pixel{}), white);
    ASSERT_FALSE(none.empty());
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    none.CoveredBox(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({0, 0, 0, 0}));
}

// A mask keeps only the covered box of its picture, and a cropped mask only what is covered of
// the part: each draws that part of the picture, where the picture would put it.
TEST_F(CoverageMaskTest, ACroppedMaskDrawsThatPartOfThePicture) {
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    const std::vector<Pixel> light = Light(white);
    const CoverageMask mask = CoverageMask::FromPixels(kW, kH, light, white);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    mask.CoveredBox(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({8, 5, 33, 24}));
    const int picture = gamelib::CreatePictureFromPixels(kW, kH, light);
    struct Part {
        int x1, y1, x2, y2;
    };
    for (Part part : {Part{0, 0, 20, 14}, Part{15, 10, 60, 40}, Part{30, 20, 18, 12}}) {
        const CoverageMask cropped = mask.Cropped(part.x1, part.y1, part.x2, part.y2);
        const int byPicture = Target(70, 50), byMask = Target(70, 50);
        gamelib::SetBlend(gamelib::kBlendAlpha, 180);
        gamelib::SetDrawTarget(byPicture);
        const int left = std::min(part.x1, part.x2), top = std::min(part.y1, part.y2);
        gamelib::DrawPicturePart(5 + left, 4 + top, left, top, std::abs(part.x2 - part.x1),
                                 std::abs(part.y2 - part.y1), picture, true);
        gamelib::SetDrawTarget(byMask);
        cropped.Draw(5, 4);
        EXPECT_TRUE(Pixels(byMask) == Pixels(byPicture)) << part.x1 << "," << part.y1;
        gamelib::ReleasePicture(byPicture);
        gamelib::ReleasePicture(byMask);
    }
    // Nothing of the picture covered there.
    mask.Cropped(0, 0, 5, 5).CoveredBox(&x1, &y1, &x2, &y2);
    EXPECT_EQ(std::vector<int>({x1, y1, x2, y2}), std::vector<int>({0, 0, 0, 0}));
    gamelib::ReleasePicture(picture);
}

// A blurred mask draws what its picture blurred by the filter draws, the blur spreading into
// the picture's empty margin and stopping at its edges as the filter's does.
TEST_F(CoverageMaskTest, ABlurredMaskDrawsItsPictureBlurred) {
    struct Case {
        const char* what;
        uint32_t colour;
        int pixelWidth, strength;
        int shiftX, shiftY;  // moves the light in its picture, over the edges
    };
    const Case cases[] = {
        {"white, softly", gamelib::MakeColor(255, 255, 255), 16, 700, 0, 0},
        {"white, hard to the edges", gamelib::MakeColor(255, 255, 255), 16, 2000, 0, 0},
        {"white, cut by the left and top edges", gamelib::MakeColor(255, 255, 255), 16, 900, 14, 9},
        {"black, an even width, cut by the right edge", gamelib::MakeColor(0, 0, 0), 7, 300, -15,
         0},
        {"pure red", gamelib::MakeColor(255, 0, 0), 9, 1200, 0, -8},
        {"no blur at all", gamelib::MakeColor(255, 255, 255), 16, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Pixel> centred = Light(c.colour);
        std::vector<Pixel> light(centred.size());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int sx = x + c.shiftX, sy = y + c.shiftY;
                if (sx >= 0 && sx < kW && sy >= 0 && sy < kH)
                    light[size_t(y) * kW + size_t(x)] = centred[size_t(sy) * kW + size_t(sx)];
            }
        const int picture = gamelib::CreateScreen(kW, kH, true);
        ASSERT_TRUE(gamelib::WritePixels(picture, light));
        ASSERT_TRUE(gamelib::FilterGauss(picture, c.pixelWidth, c.strength));
        const CoverageMask blurred =
            CoverageMask::FromPixels(kW, kH, light, c.colour).Blurred(c.pixelWidth, c.strength);
        const int byPicture = Target(70, 50), byMask = Target(70, 50);
        gamelib::SetBlend(gamelib::kBlendAlpha, 190);
        gamelib::SetDrawTarget(byPicture);
        gamelib::DrawPicture(9, 7, picture, true);
        gamelib::SetDrawTarget(byMask);
        blurred.Draw(9, 7);
        EXPECT_TRUE(Pixels(byMask) == Pixels(byPicture));
        for (int handle : {picture, byPicture, byMask}) gamelib::ReleasePicture(handle);
    }
}

TEST_F(CoverageMaskTest, TheCoverageIsFreedWithTheLastCopy) {
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    const int before = CoverageMask::LiveCount();
    {
        CoverageMask mask = CoverageMask::FromPixels(kW, kH, Light(white), white);
        const CoverageMask copy = mask;
        EXPECT_EQ(CoverageMask::LiveCount(), before + 1);
        mask = CoverageMask();
        EXPECT_EQ(CoverageMask::LiveCount(), before + 1);
    }
    EXPECT_EQ(CoverageMask::LiveCount(), before);
}

}  // namespace
