// The back buffer kept in the window's own picture: frames composed straight into the window's
// words show exactly what the back buffer would, only what changed is handed on to be shown,
// and whoever reads or draws into the back buffer meanwhile finds it as it should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/Compositor.h"
#include "gamelib/CoverageMask.h"
#include "gamelib/FrameRecorder.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace {

using gamelib::Pixel;
using gamelib::detail::Rect;

constexpr int kW = 96, kH = 72;
// Rows of the window's picture are longer than the picture: the words between are not its own.
constexpr int kPitchWords = kW + 5;
constexpr uint32_t kOutside = 0x12345678u;

class WindowPicture : public DrawFixture {
  protected:
    void SetUp() override {
        DrawFixture::SetUp();
        gamelib::SetBackBufferSize(kW, kH);
        words_.assign(size_t(kPitchWords) * kH, kOutside);
    }
    void TearDown() override {
        gamelib::detail::WithdrawNativeBackBuffer();
        gamelib::SetBackBufferSize(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight);
        DrawFixture::TearDown();
    }

    bool Lend() {
        gamelib::detail::NativeBackBuffer native;
        native.pixels = reinterpret_cast<uint8_t*>(words_.data());
        native.pitch = kPitchWords * 4;
        native.w = kW;
        native.h = kH;
        native.beforeWrite = [this] { ++writes_; };
        return gamelib::detail::LendNativeBackBuffer(native);
    }

    static std::vector<Pixel> Pixels(int handle) {
        std::vector<Pixel> px;
        gamelib::ReadPixels(handle, &px, nullptr, nullptr);
        return px;
    }

    // The window's words for opaque pixels: 0xAARRGGBB, alpha 255.
    static uint32_t Word(Pixel p) {
        return 0xFF000000u | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | uint32_t(p.b);
    }

    // What differs between the window's picture and the pixels (opaque), one line each.
    std::string PictureProblems(const std::vector<Pixel>& px) const {
        std::string problems;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kPitchWords; ++x) {
                const uint32_t got = words_[size_t(y) * kPitchWords + size_t(x)];
                const uint32_t want = x < kW ? Word(px[size_t(y) * kW + size_t(x)]) : kOutside;
                if (got != want && problems.size() < 400)
                    problems += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
            }
        }
        return problems;
    }

    std::vector<uint32_t> words_;
    int writes_ = 0;
};

TEST_F(WindowPicture, FramesComposedIntoItShowWhatTheBackBufferWould) {
    std::vector<Pixel> px(size_t(kW) * kH);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = Pixel{uint8_t(i * 5), uint8_t(i / 7), uint8_t(i * 3 / 2), 255};
    const int backdrop = gamelib::CreatePictureFromPixels(kW, kH, px);
    const gamelib::CoverageMask light =
        gamelib::CoverageMask::FromPixels(20, 20, SoftLight(20), gamelib::MakeColor(255, 255, 255));

    auto frame = [&](int target, int step) {
        gamelib::SetDrawTarget(target);
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, backdrop, true);
        for (int i = 0; i < 6; ++i) {
            gamelib::SetBlend(gamelib::kBlendAlpha, i % 2 ? 200 : 60 + 30 * step + i);
            light.Draw((i * 29) % kW - 6 + (i % 3 == 0 ? step : 0), (i * 17) % kH - 5);
        }
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        if (step == 4) gamelib::DrawBox(10, 10, 30, 20, gamelib::MakeColor(255, 0, 0), true);
    };
    struct Step {
        const char* what;
        int step;
        std::function<void()> meanwhile;  // after the frame, before it is shown
    };
    const Step steps[] = {
        {"the first frame", 0, [] {}},
        {"lights fading and drifting", 1, [] {}},
        {"nothing changed", 1, [] {}},
        {"lights fading again", 2, [] {}},
        {"the back buffer read", 3,
         [] {
             std::vector<Pixel> seen;
             gamelib::ReadPixels(gamelib::kBackBuffer, &seen, nullptr, nullptr);
         }},
        {"a box, and someone drawing into the back buffer", 4,
         [] {
             gamelib::SetDrawTarget(gamelib::kBackBuffer);
             gamelib::DrawBox(50, 40, 60, 70, gamelib::MakeColor(0, 0, 255), true);
         }},
        {"back to the lights", 5, [] {}},
    };
    const int shown = gamelib::CreateScreen(kW, kH, false);
    const int reference = gamelib::CreateScreen(kW, kH, false);
    ASSERT_TRUE(Lend());
    std::vector<uint32_t> before = words_;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        frame(shown, s.step);
        // Frames go on being compared with the one before: an unchanged one keeps no draw.
        if (std::string(s.what) == "nothing changed") {
            EXPECT_EQ(gamelib::detail::KeptDraws(), 0u);
        }
        gamelib::DrawScreenToBackBuffer(shown);
        s.meanwhile();
        frame(reference, s.step);
        std::vector<Pixel> expected = Pixels(reference);
        if (s.step == 4) {
            for (int y = 40; y < 70; ++y)
                for (int x = 50; x < 60; ++x)
                    expected[size_t(y) * kW + size_t(x)] = Pixel{0, 0, 255, 255};
        }
        const std::vector<Rect> changes = gamelib::detail::TakeNativeChanges();
        EXPECT_EQ(PictureProblems(expected), "");
        // Every word that changed lies in a rectangle handed on to be shown.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const size_t i = size_t(y) * kPitchWords + size_t(x);
                if (words_[i] == before[i]) continue;
                bool inside = false;
                for (const Rect& r : changes)
                    inside |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                ASSERT_TRUE(inside) << "(" << x << "," << y << ") changed unseen";
            }
        if (std::string(s.what) == "nothing changed") {
            EXPECT_TRUE(changes.empty());
        }
        before = words_;
        // The back buffer's own pixels, read, are the frame's.
        EXPECT_TRUE(Pixels(gamelib::kBackBuffer) == expected);
    }
    EXPECT_GT(writes_, 0);
    // Taken back, the back buffer keeps the last frame.
    const std::vector<Pixel> last = Pixels(gamelib::kBackBuffer);
    gamelib::detail::WithdrawNativeBackBuffer();
    EXPECT_FALSE(gamelib::detail::NativeBackBufferLent());
    EXPECT_TRUE(Pixels(gamelib::kBackBuffer) == last);
    for (int handle : {backdrop, shown, reference}) gamelib::ReleasePicture(handle);
}

TEST_F(WindowPicture, OnlyAPictureOfTheBackBuffersSizeIsTaken) {
    gamelib::SetBackBufferSize(kW + 1, kH);
    EXPECT_FALSE(Lend());
    EXPECT_FALSE(gamelib::detail::NativeBackBufferLent());
    gamelib::SetBackBufferSize(kW, kH);
    ASSERT_TRUE(Lend());
    // Lending takes the whole back buffer over, and all of it is to be shown.
    EXPECT_EQ(PictureProblems(Pixels(gamelib::kBackBuffer)), "");
    const std::vector<Rect> changes = gamelib::detail::TakeNativeChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(std::vector<int>({changes[0].x0, changes[0].y0, changes[0].x1, changes[0].y1}),
              std::vector<int>({0, 0, kW, kH}));
    // A new back buffer size ends the lending: the picture was the old one's.
    gamelib::SetBackBufferSize(kW, kH);
    EXPECT_FALSE(gamelib::detail::NativeBackBufferLent());
}

}  // namespace
