// Pictures, off-screens and draw targets: handles, failures, clearing and release.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/Compositor.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "support/TestSupport.h"

namespace {

using gamelib::Pixel;

// TargetTest adds nothing to DrawFixture and only groups these tests.
class TargetTest : public DrawFixture {};

TEST_F(TargetTest, FailedScreenCreationLeavesTheTargetAlone) {
    const int mine = gamelib::CreateScreen(16, 16, true);
    ASSERT_TRUE(gamelib::SetDrawTarget(mine));
    // The sizes cover zero width and height, one zero side, a negative side, both negative, and an
    // oversized 100000 × 100000 request; each must return kNoHandle.
    const std::pair<int, int> bad[] = {{0, 0}, {0, 10}, {10, -1}, {-5, -5}, {100000, 100000}};
    for (auto [w, h] : bad) {
        EXPECT_EQ(gamelib::CreateScreen(w, h, true), gamelib::kNoHandle) << w << "x" << h;
        EXPECT_EQ(gamelib::GetDrawTarget(), mine);
    }
    // The box still lands on mine, which shows the failed calls did not change the target.
    gamelib::DrawBox(0, 0, 1, 1, gamelib::MakeColor(255, 0, 0), true);
    EXPECT_EQ(PixelAt(mine, 0, 0), (Pixel{255, 0, 0, 255}));
}

TEST_F(TargetTest, SettingAnInvalidTargetFailsAndKeepsTheOldOne) {
    const int mine = gamelib::CreateScreen(4, 4, true);
    const int picture = MakePicture(4, 4, Pixel{1, 1, 1, 1});
    const int released = gamelib::CreateScreen(4, 4, true);
    gamelib::ReleasePicture(released);
    ASSERT_TRUE(gamelib::SetDrawTarget(mine));
    // Rejected handles: kNoHandle, 0, an unknown number, a released screen and a plain picture,
    // which cannot be drawn into.
    for (int handle : {gamelib::kNoHandle, 0, 4711, released, picture}) {
        EXPECT_FALSE(gamelib::SetDrawTarget(handle)) << handle;
        EXPECT_EQ(gamelib::GetDrawTarget(), mine);
    }
    // The back buffer is accepted as a target.
    EXPECT_TRUE(gamelib::SetDrawTarget(gamelib::kBackBuffer));
    EXPECT_EQ(gamelib::GetDrawTarget(), gamelib::kBackBuffer);
}

TEST_F(TargetTest, ClearingGivesTransparentOrOpaqueBlack) {
    struct Case {
        bool withAlpha;
        Pixel cleared;
    };
    // A screen with alpha clears to transparent black, and one without alpha clears to opaque
    // black.
    for (const Case& c : {Case{true, Pixel{0, 0, 0, 0}}, Case{false, Pixel{0, 0, 0, 255}}}) {
        SCOPED_TRACE(c.withAlpha);
        const int s = gamelib::CreateScreen(3, 3, c.withAlpha);
        EXPECT_EQ(PixelAt(s, 1, 1), c.cleared);  // a new screen starts cleared
        gamelib::SetDrawTarget(s);
        gamelib::DrawBox(0, 0, 3, 3, gamelib::MakeColor(200, 100, 0), true);
        gamelib::ClearDrawTarget();
        std::vector<Pixel> px;
        ASSERT_TRUE(gamelib::ReadPixels(s, &px, nullptr, nullptr));
        for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(px[i], c.cleared) << "pixel " << i;
        // Translucent drawing on a screen without alpha keeps it opaque.
        gamelib::SetBlend(gamelib::kBlendAlpha, 100);
        gamelib::DrawBox(0, 0, 3, 3, gamelib::MakeColor(255, 255, 255), true);
        EXPECT_EQ(PixelAt(s, 0, 0).a, c.withAlpha ? 100 : 255);
        // The blend is restored so that later drawing is opaque again.
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    }
    // The back buffer behaves as a screen without alpha.
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    // The box fills the whole work-screen area before the clear, so pixel (5, 5) shows the clear
    // and not a leftover.
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                     gamelib::MakeColor(1, 2, 3), true);
    gamelib::ClearDrawTarget();
    EXPECT_EQ(PixelAt(gamelib::kBackBuffer, 5, 5), (Pixel{0, 0, 0, 255}));
}

TEST_F(TargetTest, HandlesAreFreshAndReleasedOnesAreHarmless) {
    std::set<int> seen;
    std::vector<int> handles;
    for (int i = 0; i < 20; ++i) {
        // Handles alternate between pictures at even i and screens at odd i; among the screens, i
        // % 4 == 1 (1, 5, 9…) has alpha and 3, 7… does not.
        const int h = i % 2 ? gamelib::CreateScreen(2, 2, i % 4 == 1) : MakePicture(2, 2, Pixel{});
        EXPECT_NE(h, 0);
        EXPECT_NE(h, gamelib::kNoHandle);
        EXPECT_NE(h, gamelib::kBackBuffer);
        // A false .second from set::insert means the handle was already handed out.
        EXPECT_TRUE(seen.insert(h).second) << "handle given twice: " << h;
        handles.push_back(h);
    }
    // Released through the library's shared release operation, as the game does.
    for (int h : handles) EXPECT_TRUE(gamelib::ReleaseHandle(h));
    // After release, every operation on the handle must report failure.
    for (int h : handles) {
        EXPECT_FALSE(gamelib::IsPicture(h));
        EXPECT_FALSE(gamelib::ReleasePicture(h));
        EXPECT_FALSE(gamelib::GetPictureSize(h, nullptr, nullptr));
        std::vector<Pixel> px;
        EXPECT_FALSE(gamelib::ReadPixels(h, &px, nullptr, nullptr));
        EXPECT_FALSE(gamelib::FilterMono(h, 0, 0));
    }
    // The new handle must differ from all twenty released ones, so stale handles can never reach a
    // new screen.
    EXPECT_TRUE(seen.insert(gamelib::CreateScreen(2, 2, true)).second);
}

TEST_F(TargetTest, ReleasingTheCurrentTargetFallsBackToTheBackBuffer) {
    const int s = gamelib::CreateScreen(8, 8, true);
    gamelib::SetDrawTarget(s);
    // Releasing the current target switches drawing to the back buffer.
    gamelib::ReleasePicture(s);
    EXPECT_EQ(gamelib::GetDrawTarget(), gamelib::kBackBuffer);
    gamelib::DrawBox(0, 0, 8, 8, gamelib::MakeColor(1, 2, 3), true);  // must not crash
}

using testsupport::ResidentBytes;

TEST_F(TargetTest, ReservedScreenMemoryIsResidentAndKeepsThePixels) {
    constexpr int kSide = 1024;
    // As in the game, a block this large gets a mapping of its own: fresh pages, not heap that
    // calloc has to clear.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // 1024 × 1024 pixels × 4 bytes is 4 MiB, above the 128 KiB threshold set just before.
    const int screen = gamelib::CreateScreen(kSide, kSide, true);
    ASSERT_TRUE(gamelib::SetDrawTarget(screen));
    gamelib::DrawBox(10, 20, 40, 30, gamelib::MakeColor(0, 128, 255), true);

    // Resident size is read before reserving, so the growth can be measured.
    const int64_t before = ResidentBytes();
    ASSERT_GT(before, 0);
    EXPECT_TRUE(gamelib::ReserveScreenMemory(screen));
    // All but the few rows already drawn were fresh pages until now.
    EXPECT_GE(ResidentBytes() - before, int64_t(kSide) * kSide * 4 * 9 / 10);
    // Every page that holds a pixel, the part pages at the block's two ends too.
    {
        const std::shared_ptr<gamelib::detail::Image> img = gamelib::detail::FindImage(screen);
        ASSERT_TRUE(img);
        const gamelib::detail::PixelStore& px = img->px;
        // The page size is a power of two, so masking rounds the pixel start down to its page
        // while the end stays unrounded.
        const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        const uintptr_t from = reinterpret_cast<uintptr_t>(px.data()) & ~(page - 1);
        const uintptr_t to = reinterpret_cast<uintptr_t>(px.data() + px.size());
        // The page count rounds up, (to − from + page − 1) / page, so a part page at the end is
        // counted.
        std::vector<unsigned char> resident((to - from + page - 1) / page);
        // mincore fills one byte per page and sets bit 0 when that page is in memory.
        ASSERT_EQ(mincore(reinterpret_cast<void*>(from), to - from, resident.data()), 0);
        for (size_t i = 0; i < resident.size(); ++i)
            EXPECT_TRUE(resident[i] & 1) << "page " << i << " of " << resident.size();
    }
    // The box covers x 10..39 and y 20..29, so (39, 29) is its last pixel and (40, 20) is just
    // past its right edge.
    EXPECT_EQ(PixelAt(screen, 10, 20), (Pixel{0, 128, 255, 255}));
    EXPECT_EQ(PixelAt(screen, 39, 29), (Pixel{0, 128, 255, 255}));
    EXPECT_EQ(PixelAt(screen, 40, 20), (Pixel{0, 0, 0, 0}));
    // The far corner was never drawn and must still read as cleared, transparent black.
    EXPECT_EQ(PixelAt(screen, kSide - 1, kSide - 1), (Pixel{0, 0, 0, 0}));

    const int picture = MakePicture(4, 4, Pixel{1, 1, 1, 1});
    const int released = gamelib::CreateScreen(4, 4, true);
    gamelib::ReleasePicture(released);
    // Only off-screens are accepted; pictures, the back buffer and dead or unknown handles all
    // return false.
    for (int handle : {gamelib::kNoHandle, 4711, released, picture, gamelib::kBackBuffer})
        EXPECT_FALSE(gamelib::ReserveScreenMemory(handle)) << handle;
}

TEST_F(TargetTest, PixelsRoundTripAndSizesAreReported) {
    // Six pixels make a 3×2 picture, with alpha values left as given.
    const std::vector<Pixel> px = {{1, 2, 3, 4},   {5, 6, 7, 8},   {0, 0, 0, 0},
                                   {9, 9, 9, 255}, {10, 0, 0, 10}, {0, 0, 0, 0}};
    const int pic = gamelib::CreatePictureFromPixels(3, 2, px);
    int w = 0, h = 0;
    EXPECT_TRUE(gamelib::GetPictureSize(pic, &w, &h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    std::vector<Pixel> out;
    EXPECT_TRUE(gamelib::ReadPixels(pic, &out, &w, &h));
    EXPECT_EQ(out, px);
    // 3×3 needs nine pixels and only six are given.
    EXPECT_EQ(gamelib::CreatePictureFromPixels(3, 3, px), gamelib::kNoHandle);  // wrong count
    // Zero width is refused even with a matching empty pixel list.
    EXPECT_EQ(gamelib::CreatePictureFromPixels(0, 2, {}), gamelib::kNoHandle);
    // WritePixels also refuses a count other than width times height.
    EXPECT_FALSE(gamelib::WritePixels(pic, std::vector<Pixel>(5)));
    // A screen without alpha keeps alpha 255 whatever is written.
    const int opaque = gamelib::CreateScreen(3, 2, false);
    EXPECT_TRUE(gamelib::WritePixels(opaque, px));
    EXPECT_EQ(PixelAt(opaque, 0, 0), (Pixel{1, 2, 3, 255}));
}

// The back buffer starts at the work-screen size; after a resize it reads back at the new size as
// opaque black.
TEST_F(TargetTest, BackBufferFollowsTheWindowSize) {
    int w = 0, h = 0;
    gamelib::GetBackBufferSize(&w, &h);
    EXPECT_EQ(w, gamelib::kWorkScreenWidth);
    EXPECT_EQ(h, gamelib::kWorkScreenHeight);
    gamelib::SetBackBufferSize(640, 480);
    std::vector<Pixel> px;
    EXPECT_TRUE(gamelib::ReadPixels(gamelib::kBackBuffer, &px, &w, &h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(px.size(), size_t(640 * 480));
    EXPECT_EQ(px[0], (Pixel{0, 0, 0, 255}));
    // The size is restored so that later tests see the default.
    gamelib::SetBackBufferSize(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight);
    gamelib::GetBackBufferSize(&w, &h);
    EXPECT_EQ(w, gamelib::kWorkScreenWidth);
}

}  // namespace

namespace {

// ConvertBackBufferToArgb writes each back-buffer row as 32-bit words, pitch bytes apart. Each
// word holds alpha forced to 0xFF, red in bits 16–23, green in bits 8–15 and blue in bits 0–7.
TEST_F(TargetTest, PresentConversionSwapsRedAndBlueIntoOpaqueWords) {
    // An odd width exercises the four-pixel steps and the tail; the pitch has padding.
    gamelib::SetBackBufferSize(7, 2);
    std::vector<Pixel> px(14);
    for (int i = 0; i < 14; ++i)
        px[size_t(i)] = Pixel{uint8_t(i), uint8_t(100 + i), uint8_t(200 + i), 255};
    ASSERT_TRUE(gamelib::WritePixels(gamelib::kBackBuffer, px));
    // The pitch is 36 bytes, 9 words per row: 7 hold pixels and 2 are padding.
    const int pitch = 7 * 4 + 8;
    // Every word starts as a sentinel, so any write into the padding shows.
    std::vector<uint32_t> words(size_t(pitch / 4 * 2), 0xDEADBEEF);
    gamelib::detail::ConvertBackBufferToArgb(words.data(), pitch);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 7; ++x) {
            const Pixel p = px[size_t(y * 7 + x)];
            // For pixel 0, {0, 100, 200}, the expected word is 0xFF0064C8.
            EXPECT_EQ(words[size_t(y * pitch / 4 + x)],
                      0xFF000000u | uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b)
                << x << "," << y;
        }
        // Word 7 is the first padding word in each row and must keep the sentinel.
        EXPECT_EQ(words[size_t(y * pitch / 4 + 7)], 0xDEADBEEFu);  // padding untouched
    }
    // The default size is restored for later tests.
    gamelib::SetBackBufferSize(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight);
}

}  // namespace
