// The title shown through the window's own picture, as a real window on X lends it: every frame
// is the one the back buffer would have shown. Headless runs never lend one, so the scene's real
// draws (lights, rotated strips, text) reach the lent path only here and in real windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "FrontDoorHarness.h"
#include "gamelib/Compositor.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/Sceneタイトル.h"

namespace halvenne::fronttest {
namespace {

using gamelib::Pixel;

constexpr int kW = gamelib::kWorkScreenWidth, kH = gamelib::kWorkScreenHeight;
constexpr int kUpdates = 110;

uint64_t Hash(const uint32_t* words, size_t n) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (size_t i = 0; i < n; ++i) {
        h ^= words[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The window's words for the back buffer's pixels: 0xAARRGGBB, alpha 255.
std::vector<uint32_t> Words(const std::vector<Pixel>& px) {
    std::vector<uint32_t> out(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        out[i] = 0xFF000000u | uint32_t(px[i].r) << 16 | uint32_t(px[i].g) << 8 | uint32_t(px[i].b);
    return out;
}

// One play of the title from its start: each frame as the window would show it (a hash of its
// words), and the work screen's pixels at the end.
struct TitlePlay {
    std::vector<uint64_t> frames;
    std::vector<Pixel> lastWork;
    int menuAt = 0;
};

TitlePlay PlayTitle(bool lend) {
    TitlePlay play;
    FrontDoorRun run;
    run.Start([] { return std::make_unique<Sceneタイトル>(); }, [] { gamelib::SeedRandom(20); });
    std::vector<uint32_t> words(size_t(kW) * kH, 0);
    if (lend) {
        gamelib::detail::NativeBackBuffer native;
        native.pixels = reinterpret_cast<uint8_t*>(words.data());
        native.pitch = kW * 4;
        native.w = kW;
        native.h = kH;
        EXPECT_TRUE(gamelib::detail::LendNativeBackBuffer(native));
    }
    run.Run(
        kUpdates,
        [](int u) {
            if (u == 1) gamelib::headless::InjectMouseMove(790, 590);
        },
        [&](int u) {
            if (lend) {
                // As the window takes them when it shows the frame.
                gamelib::detail::TakeNativeChanges();
                play.frames.push_back(Hash(words.data(), words.size()));
            } else {
                std::vector<Pixel> back;
                gamelib::ReadPixels(gamelib::kBackBuffer, &back, nullptr, nullptr);
                const std::vector<uint32_t> shown = Words(back);
                play.frames.push_back(Hash(shown.data(), shown.size()));
            }
            if (!play.menuAt && run.scene<Sceneタイトル>()->phase == Sceneタイトル::kMenu)
                play.menuAt = u;
            if (u == kUpdates)
                gamelib::ReadPixels(run.game().workScreen().get(), &play.lastWork, nullptr,
                                    nullptr);
            return true;
        });
    if (lend) gamelib::detail::WithdrawNativeBackBuffer();
    return play;
}

TEST(TitleInTheWindowsPicture, EveryFrameIsTheOneTheBackBufferWouldShow) {
    const TitlePlay plain = PlayTitle(false);
    const TitlePlay lent = PlayTitle(true);
    ASSERT_EQ(plain.frames.size(), size_t(kUpdates));
    ASSERT_EQ(lent.frames.size(), size_t(kUpdates));
    ASSERT_GT(lent.menuAt, 0);
    ASSERT_LT(lent.menuAt + 20, kUpdates);
    EXPECT_EQ(lent.menuAt, plain.menuAt);
    for (int u = 1; u <= kUpdates; ++u)
        ASSERT_EQ(lent.frames[size_t(u - 1)], plain.frames[size_t(u - 1)]) << "update " << u;
    // Read at last, the work screen holds the frame shown.
    EXPECT_TRUE(lent.lastWork == plain.lastWork);
}

}  // namespace
}  // namespace halvenne::fronttest
