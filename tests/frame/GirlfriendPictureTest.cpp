// Composition of the girlfriend's picture from fixture part sheets served from memory: frame
// choice and clamping, where each part lands and which part covers which.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/GirlfriendPicture.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "support/TestSupport.h"

namespace {

using gamelib::Pixel;
using namespace halvenne;

// Half-open rectangle: Contains accepts x through x+w-1 and y through y+h-1.
struct Rect {
    int x, y, w, h;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Frame i of every fixture sheet is one opaque colour, distinct per part and per frame.
Pixel FrameColour(int part, int frame) {
    // Red and blue follow the part and green follows the frame. Example: the eye (part 5) at frame
    // 7 gives (210, 145, 150, 255). Every part and frame used here stays within a byte.
    return {uint8_t(40 * part + 10), uint8_t(20 * frame + 5), uint8_t(200 - 10 * part), 255};
}

// Builds PNG part sheets in memory and serves them through a file provider that is added in SetUp
// and removed in TearDown. The provider looks files_ up on each request, so erasing a sheet after
// SetUp still hides it.
class GirlfriendPictureTest : public ::testing::Test {
  protected:
    // The enumerators number the parts from 0 to 5, which is the part number FrameColour takes.
    enum Part { kHair, kBody, kNose, kMouth, kFrontHair, kEye };

    void SetUp() override {
        // The front hair and the eyes are open over the nose and the mouth, so the order shows.
        AddSheet("data/img/hair.png", kHair, 290, 401, 8, {});
        AddSheet("data/img/body.png", kBody, 480, 595, 9, {});
        AddSheet("data/img/nose.png", kNose, 32, 72, 8, {});
        AddSheet("data/img/mouse.png", kMouth, 56, 33, 7, {});
        AddSheet("data/img/fronthair.png", kFrontHair, 281, 310, 6, {{112, 110, 60, 110}});
        AddSheet("data/img/eye.png", kEye, 167, 102, 10, {{60, 15, 50, 86}});
        provider_ =
            gamelib::AddFileProvider([this](const std::string& path, std::vector<uint8_t>* out) {
                auto it = files_.find(path);
                if (it == files_.end()) return false;
                *out = it->second;
                return true;
            });
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetBrightness(255, 255, 255);
    }
    void TearDown() override { gamelib::RemoveFileProvider(provider_); }

    // Frames are stacked vertically: frame f fills rows f*h to f*h+h-1, with the same transparent
    // holes in each frame. The sheet goes through SavePng and is read back as bytes, so the
    // composer decodes a real PNG file. The bytes are copied before the temporary directory is
    // gone.
    void AddSheet(const std::string& name, int part, int w, int h, int frames,
                  std::vector<Rect> holes) {
        std::vector<Pixel> px(size_t(w) * h * frames);
        for (int f = 0; f < frames; ++f)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    bool hole = false;
                    for (const Rect& r : holes) hole |= r.Contains(x, y);
                    px[(size_t(f) * h + y) * w + x] = hole ? Pixel{} : FrameColour(part, f);
                }
        testsupport::TempDir dir;
        const int pic = gamelib::CreatePictureFromPixels(w, h * frames, px);
        ASSERT_TRUE(gamelib::SavePng(pic, dir.file("p.png")));
        gamelib::ReleasePicture(pic);
        const std::string bytes = testsupport::ReadFile(dir.file("p.png"));
        files_[name].assign(bytes.begin(), bytes.end());
    }

    static Pixel At(gamelib::PictureRef screen, int x, int y) {
        std::vector<Pixel> px;
        int w = 0, h = 0;
        EXPECT_TRUE(gamelib::ReadPixels(screen, &px, &w, &h));
        // at() throws on a coordinate outside the screen instead of reading past the pixels.
        return px.at(size_t(y) * w + x);
    }

    std::map<std::string, std::vector<uint8_t>> files_;
    int provider_ = 0;
};

TEST_F(GirlfriendPictureTest, TheBodyLayerHasTheHairBehindTheBody) {
    // The checks fix the layout at 480 by 610, with the hair starting at x=95 and the body at
    // y=15. Composing must also hand the target back to the back buffer.
    const gamelib::ScreenHandle screen = ComposeGirlfriendBody(3, 5);
    ASSERT_TRUE(screen);
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::GetPictureSize(screen, &w, &h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 610);
    EXPECT_EQ(At(screen, 95, 0), FrameColour(kHair, 3));    // the hair's corner
    EXPECT_EQ(At(screen, 384, 14), FrameColour(kHair, 3));  // above the body's top
    EXPECT_EQ(At(screen, 200, 15), FrameColour(kBody, 5));  // the body covers the hair
    EXPECT_EQ(At(screen, 479, 609), FrameColour(kBody, 5));
    EXPECT_EQ(At(screen, 94, 0), Pixel{});  // nothing outside the parts
    EXPECT_EQ(At(screen, 385, 14), Pixel{});
    EXPECT_EQ(gamelib::GetDrawTarget(), gamelib::kBackBuffer);
}

TEST_F(GirlfriendPictureTest, TheFaceLayerStacksNoseMouthFrontHairAndEyes) {
    // The front hair's hole shows the nose at (230,120). The eye sheet's hole leaves the eyes open
    // over the parts below, and the eyes are drawn last.
    const gamelib::ScreenHandle screen = ComposeGirlfriendFace(2, 4, 1, 7);
    ASSERT_TRUE(screen);
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::GetPictureSize(screen, &w, &h));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 311);
    EXPECT_EQ(At(screen, 230, 120), FrameColour(kNose, 2));     // through the front hair
    EXPECT_EQ(At(screen, 230, 186), FrameColour(kMouth, 4));    // the mouth over the nose
    EXPECT_EQ(At(screen, 100, 1), FrameColour(kFrontHair, 1));  // over nothing
    EXPECT_EQ(At(screen, 200, 50), FrameColour(kFrontHair, 1));
    EXPECT_EQ(At(screen, 157, 99), FrameColour(kEye, 7));  // the eyes on top
    EXPECT_EQ(At(screen, 323, 200), FrameColour(kEye, 7));
    EXPECT_EQ(At(screen, 99, 0), Pixel{});
}

TEST_F(GirlfriendPictureTest, IndicesAreClampedToTheirSheets) {
    struct Case {
        int hair, body, eye;
        int hairFrame, bodyFrame, eyeFrame;
    };
    // The sheets hold 8 hair, 9 body and 10 eye frames. -1 clamps to frame 0, the last valid
    // indices are kept, and 99 or 12 clamp to the last frame.
    const Case cases[] = {{-1, -1, -1, 0, 0, 0}, {7, 8, 9, 7, 8, 9}, {99, 12, 12, 7, 8, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hair << "," << c.body << "," << c.eye);
        const gamelib::ScreenHandle body = ComposeGirlfriendBody(c.hair, c.body);
        EXPECT_EQ(At(body, 95, 0), FrameColour(kHair, c.hairFrame));
        EXPECT_EQ(At(body, 0, 15), FrameColour(kBody, c.bodyFrame));
        const gamelib::ScreenHandle face = ComposeGirlfriendFace(0, 0, 0, c.eye);
        EXPECT_EQ(At(face, 200, 150), FrameColour(kEye, c.eyeFrame));
    }
}

TEST_F(GirlfriendPictureTest, RedrawingPaintsOverTheScreenAndKeepsTheTarget) {
    const gamelib::ScreenHandle screen(gamelib::CreateScreen(480, 311, true));
    const gamelib::ScreenHandle other(gamelib::CreateScreen(8, 8, true));
    ASSERT_TRUE(gamelib::SetDrawTarget(screen));
    gamelib::DrawBox(0, 0, 480, 311, gamelib::MakeColor(9, 9, 9), true);
    ASSERT_TRUE(gamelib::SetDrawTarget(other));
    // Drawing onto an existing screen must not clear it, as the grey corner shows, and must
    // restore the caller's target, here the 8-by-8 screen.
    DrawGirlfriendFace(0, 0, 0, 0, screen);
    EXPECT_EQ(gamelib::GetDrawTarget(), other.get());
    EXPECT_EQ(At(screen, 0, 0), (Pixel{9, 9, 9, 255}));  // not cleared
    EXPECT_EQ(At(screen, 157, 99), FrameColour(kEye, 0));
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
}

TEST_F(GirlfriendPictureTest, MissingSheetsLeaveTheirPartsOut) {
    // With the body sheet gone the provider answers false. A screen is still made, the hair is
    // still drawn and the body's area stays empty.
    files_.erase("data/img/body.png");
    const gamelib::ScreenHandle screen = ComposeGirlfriendBody(0, 0);
    ASSERT_TRUE(screen);
    EXPECT_EQ(At(screen, 200, 20), FrameColour(kHair, 0));
    EXPECT_EQ(At(screen, 0, 500), Pixel{});
}

}  // namespace
