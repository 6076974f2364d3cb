// The frame's stretch of the work screen onto the back buffer: redrawing only what changed
// must give, frame after frame, exactly the back buffer a full stretch gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/Compositor.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace {

using gamelib::Pixel;

class ScreenToBackBuffer : public DrawFixture {
  protected:
    void TearDown() override {
        gamelib::SetBackBufferSize(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight);
        DrawFixture::TearDown();
    }

    // A screen with detail everywhere, so that any misplaced sample shows.
    static std::vector<Pixel> Pattern(int w, int h, int seed) {
        std::vector<Pixel> px(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[size_t(y) * size_t(w) + size_t(x)] = Pixel{
                    uint8_t(x * 7 + seed), uint8_t(y * 5 + seed * 3), uint8_t((x ^ y) + seed), 255};
        return px;
    }

    // The back buffer a full stretch of the screen gives, drawn into a screen of its size.
    static std::vector<Pixel> FullStretch(int screen, int w, int h) {
        const int canvas = gamelib::CreateScreen(w, h, false);
        gamelib::SetDrawTarget(canvas);
        gamelib::DrawPictureStretch(0, 0, w, h, screen, false);
        std::vector<Pixel> px;
        gamelib::ReadPixels(canvas, &px, nullptr, nullptr);
        gamelib::SetDrawTarget(screen);
        gamelib::ReleasePicture(canvas);
        return px;
    }

    static std::vector<Pixel> BackBuffer() {
        std::vector<Pixel> px;
        gamelib::ReadPixels(gamelib::kBackBuffer, &px, nullptr, nullptr);
        return px;
    }

    static std::vector<gamelib::detail::Rect> BackDamage() {
        return gamelib::detail::FindImage(gamelib::kBackBuffer)->TakeDamage();
    }
};

TEST_F(ScreenToBackBuffer, PartialRedrawsEqualAFullStretchInEverySizeAndSampling) {
    constexpr int kW = 80, kH = 60;  // a small work screen keeps the sizes' ratios
    const int picture = gamelib::CreatePictureFromPixels(kW, kH, Pattern(kW, kH, 9));
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"first frame", [] {}},
        {"nothing changed", [] {}},
        {"one pixel",
         [] { gamelib::DrawBox(40, 30, 41, 31, gamelib::MakeColor(255, 0, 0), true); }},
        {"a pixel at a corner",
         [] { gamelib::DrawBox(79, 59, 80, 60, gamelib::MakeColor(0, 255, 0), true); }},
        {"two boxes far apart",
         [] {
             gamelib::DrawBox(2, 2, 9, 5, gamelib::MakeColor(0, 0, 255), true);
             gamelib::DrawBox(60, 50, 75, 58, gamelib::MakeColor(9, 9, 9), true);
         }},
        {"the whole screen", [&] { gamelib::DrawPicture(0, 0, picture, false); }},
        {"someone drew into the back buffer",
         [] {
             gamelib::SetDrawTarget(gamelib::kBackBuffer);
             gamelib::DrawBox(0, 0, 30, 30, gamelib::MakeColor(1, 2, 3), true);
         }},
    };
    for (int sampling : {gamelib::kSampleBilinear, gamelib::kSampleNearest}) {
        for (auto [w, h] :
             {std::pair{64, 48}, std::pair{80, 60}, std::pair{120, 90}, std::pair{97, 61}}) {
            const int screen = gamelib::CreateScreen(kW, kH, false);
            ASSERT_TRUE(gamelib::WritePixels(screen, Pattern(kW, kH, w)));
            gamelib::SetBackBufferSize(w, h);
            gamelib::SetSampling(sampling);
            for (const Step& step : steps) {
                SCOPED_TRACE(std::string(step.what) + " at " + std::to_string(w) + "x" +
                             std::to_string(h) + (sampling ? " bilinear" : " nearest"));
                gamelib::SetDrawTarget(screen);
                step.change();
                gamelib::SetDrawTarget(screen);
                gamelib::DrawScreenToBackBuffer(screen);
                EXPECT_EQ(gamelib::GetDrawTarget(), screen);
                ASSERT_TRUE(BackBuffer() == FullStretch(screen, w, h));
            }
            gamelib::ReleasePicture(screen);
        }
    }
    gamelib::ReleasePicture(picture);
}

TEST_F(ScreenToBackBuffer, OnlyChangedPartsAreRecordedAsDamage) {
    gamelib::SetBackBufferSize(1200, 900);
    gamelib::SetSampling(gamelib::kSampleBilinear);
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    gamelib::SetDrawTarget(screen);
    gamelib::DrawScreenToBackBuffer(screen);
    BackDamage();

    // An unchanged screen: nothing drawn, nothing to show.
    gamelib::DrawScreenToBackBuffer(screen);
    EXPECT_TRUE(BackDamage().empty());

    // One pixel at (500, 400): a few back-buffer pixels around (750, 600).
    gamelib::DrawBox(500, 400, 501, 401, gamelib::MakeColor(255, 255, 255), true);
    gamelib::DrawScreenToBackBuffer(screen);
    const auto damage = BackDamage();
    ASSERT_EQ(damage.size(), 1u);
    const gamelib::detail::Rect r = damage[0];
    EXPECT_TRUE(r.x0 <= 750 && r.x1 >= 752 && r.y0 <= 600 && r.y1 >= 602);
    EXPECT_LE((r.x1 - r.x0) * (r.y1 - r.y0), 64);
    gamelib::ReleasePicture(screen);
}

// Frames drawn whole, as the game draws them: a back buffer of the screen's size takes, and
// hands to the window, only the pixels that changed, however many and however scattered.
TEST_F(ScreenToBackBuffer, RecordedFramesShowOnlyThePixelsThatChanged) {
    constexpr int kW = 400, kH = 300;
    gamelib::SetBackBufferSize(kW, kH);
    const int backdrop = gamelib::CreatePictureFromPixels(kW, kH, Pattern(kW, kH, 4));
    // A soft light: a small bright core in a wide, faint halo.
    std::vector<Pixel> glow(size_t(40) * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int d2 = (x - 20) * (x - 20) + (y - 20) * (y - 20);
            const uint8_t a = d2 < 16 ? 255 : d2 < 400 ? uint8_t(1 + 2000 / d2) : 0;
            glow[size_t(y) * 40 + size_t(x)] = Pixel{a, a, a, a};
        }
    const int light = gamelib::CreatePictureFromPixels(40, 40, glow);
    const int screen = gamelib::CreateScreen(kW, kH, false);
    // Twenty lights spread over the screen; each frame one moves a pixel and the others keep
    // their places, some of them fading a step.
    auto frame = [&](int step) {
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, backdrop, true);
        for (int i = 0; i < 20; ++i) {
            gamelib::SetBlend(gamelib::kBlendAlpha, i % 2 ? 200 : 120 + step);
            gamelib::DrawPicture((i % 5) * 80 + 10 + (i == 7 ? step : 0), (i / 5) * 70 + 10, light,
                                 true);
        }
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::DrawScreenToBackBuffer(screen);
    };
    frame(0);
    frame(1);
    BackDamage();
    for (int step = 2; step < 6; ++step) {
        SCOPED_TRACE("frame " + std::to_string(step));
        const std::vector<Pixel> before = BackBuffer();
        frame(step);
        const std::vector<Pixel> after = BackBuffer();
        ASSERT_TRUE(after == FullStretch(screen, kW, kH));
        const auto damage = BackDamage();
        int64_t area = 0;
        for (const auto& r : damage) area += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = size_t(y) * kW + size_t(x);
                if (before[i] == after[i]) continue;
                const bool inside = std::any_of(damage.begin(), damage.end(), [&](const auto& r) {
                    return r.x0 <= x && x < r.x1 && r.y0 <= y && y < r.y1;
                });
                ASSERT_TRUE(inside) << "a changed pixel at " << x << "," << y << " is not shown";
            }
        // The ten fading lights and the one that moves cover under a quarter of the screen; a
        // box around them all would be most of it.
        EXPECT_LT(area, int64_t(kW) * kH / 4);
    }
    for (int handle : {screen, light, backdrop}) gamelib::ReleasePicture(handle);
}

}  // namespace
