// The couple's end still from fixture sheets: which cell of each sheet a couple's part indices
// pick (out-of-range indices included), the painting order and the park behind the still.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/ComposeEndStill.h"
#include "support/TestSupport.h"

namespace {

using gamelib::Pixel;
using namespace halvenne;

// Every fixture cell is transparent but for a 2x2 marker whose colour names the sheet and the
// cell. Each sheet's marker lands on its own probe point of the still, so one still shows
// every layer at once.
struct FixtureSheet {
    // The file name that ComposeEndStill asks the file provider for. Each sheet is one picture `w`
    // wide that holds `cells` cells of w by h stacked top to bottom, so cell c starts at row c *
    // h.
    const char* path;
    int w, h, cells;
    int x, y;            // where a cell is drawn in the still
    int probeX, probeY;  // the marker's place in the still
};

// Indexes kSheets and the `cells` arrays of the cases in the same order; kHero is last, so each
// loop from 0 to kHero covers all nine sheets.
enum Sheet { kBackBack, kFrontBack, kBody, kBackFront, kNose, kMouth, kFrontFront, kEye, kHero };

// The probe point minus the draw point is the marker's place inside a cell. For the back-back
// sheet that is (290 - 287, 60 - 57) = (3, 3). The hero sheet is one cell covering the whole still
// at (0, 0), with its marker at (10, 10).
const FixtureSheet kSheets[] = {
    {"data/img/endstill_backback.png", 513, 543, 8, 287, 57, 290, 60},
    {"data/img/endstill_frontback.png", 156, 433, 5, 321, 167, 325, 170},
    {"data/img/endstill_body.png", 437, 527, 9, 364, 74, 370, 80},
    {"data/img/endstill_backfront.png", 405, 431, 4, 379, 51, 385, 55},
    {"data/img/endstill_nose.png", 83, 125, 8, 495, 325, 500, 330},
    {"data/img/endstill_mouse.png", 126, 79, 7, 513, 412, 520, 415},
    {"data/img/endstill_frontfront.png", 556, 544, 6, 244, 56, 250, 60},
    {"data/img/endstill_eye.png", 315, 251, 10, 385, 224, 390, 230},
    {"data/img/endstill_me.png", kEndStillWidth, kEndStillHeight, 1, 0, 0, 10, 10},
};

// Red steps by 20 per sheet and green by 20 per cell, so each sheet and cell pair has its own
// colour. All values stay below 256: at most 20 * 8 + 15 = 175 and 20 * 9 + 7 = 187. For example,
// nose (4), cell 3 gives (95, 67, 90, 255).
Pixel Marker(int sheet, int cell) {
    return {uint8_t(20 * sheet + 15), uint8_t(20 * cell + 7), 90, 255};
}

// Marks a layer whose probe point is expected to stay Pixel{}, as if the sheet were never painted.
constexpr int kNotDrawn = -1;

class EndStillTest : public ::testing::Test {
  protected:
    // Builds each sheet's PNG bytes once for the whole suite and keys them by the sheet's path.
    // The bytes go through a temporary file because SavePng writes to a file.
    static void SetUpTestSuite() {
        files_ = new std::map<std::string, std::vector<uint8_t>>;
        for (int s = 0; s <= kHero; ++s) {
            const FixtureSheet& f = kSheets[s];
            // Every pixel starts as Pixel{}, which is what the checks expect wherever no marker
            // lands.
            std::vector<Pixel> px(size_t(f.w) * f.h * f.cells);
            const int mx = f.probeX - f.x, my = f.probeY - f.y;
            for (int c = 0; c < f.cells; ++c)
                for (int y = my; y < my + 2; ++y)
                    for (int x = mx; x < mx + 2; ++x)
                        px[(size_t(c) * f.h + y) * f.w + x] = Marker(s, c);
            testsupport::TempDir dir;
            const int pic = gamelib::CreatePictureFromPixels(f.w, f.h * f.cells, px);
            ASSERT_TRUE(gamelib::SavePng(pic, dir.file("sheet.png")));
            gamelib::ReleasePicture(pic);
            const std::string bytes = testsupport::ReadFile(dir.file("sheet.png"));
            (*files_)[f.path].assign(bytes.begin(), bytes.end());
        }
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }

    // Each test gets its own copy of the sheets in served_, so erasing or replacing one affects
    // only that test. The provider answers false for any path that is not served.
    void SetUp() override {
        served_ = *files_;
        provider_ =
            gamelib::AddFileProvider([this](const std::string& path, std::vector<uint8_t>* out) {
                auto it = served_.find(path);
                if (it == served_.end()) return false;
                *out = it->second;
                return true;
            });
        // Sets the shared draw state each test starts from, whatever an earlier test left behind.
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetBrightness(255, 255, 255);
    }
    // Unregisters the provider so these files stop being served once the test ends.
    void TearDown() override { gamelib::RemoveFileProvider(provider_); }

    // Reads the whole picture on every call; at() throws on a point outside it.
    static Pixel At(gamelib::PictureRef screen, int x, int y) {
        std::vector<Pixel> px;
        int w = 0, h = 0;
        EXPECT_TRUE(gamelib::ReadPixels(screen, &px, &w, &h));
        return px.at(size_t(y) * w + x);
    }

    static std::map<std::string, std::vector<uint8_t>>* files_;
    std::map<std::string, std::vector<uint8_t>> served_;
    int provider_ = 0;
};

std::map<std::string, std::vector<uint8_t>>* EndStillTest::files_ = nullptr;

TEST_F(EndStillTest, EachPartIndexPicksItsClampedCell) {
    // The six part indices, given to ComposeEndStill in this order.
    struct Case {
        const char* name;
        int hair, body, nose, mouth, frontHair, eye;
        // The cell expected of every sheet in sheet order, kNotDrawn for a layer left out.
        int cells[9];
    };
    // Front hair past the front-back sheet's five cells leaves that layer out: 5 or 77 give
    // kNotDrawn. The front-front sheet clamps the same index to its last cell, 5. Other indices
    // clamp into range: hair 99 picks cell 7, body 12 picks cell 8, INT_MIN and -1 pick cell 0.
    const Case cases[] = {
        {"all parts 0", 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"mixed", 4, 2, 3, 6, 2, 9, {4, 2, 2, 1, 3, 6, 2, 9, 0}},
        {"hair 5", 5, 8, 7, 1, 4, 3, {5, 4, 8, 2, 7, 1, 4, 3, 0}},
        {"hair 6", 6, 1, 1, 1, 1, 1, {6, 1, 1, 3, 1, 1, 1, 1, 0}},
        {"hair 7", 7, 1, 1, 1, 1, 1, {7, 1, 1, 0, 1, 1, 1, 1, 0}},
        {"out of range", 99, 12, 8, 40, 5, 12, {7, kNotDrawn, 8, 0, 7, 6, 5, 9, 0}},
        {"front hair far above", 3, 0, 0, 0, 77, 0, {3, kNotDrawn, 0, 0, 0, 0, 5, 0, 0}},
        {"unchosen (-1)", -1, -1, -1, -1, -1, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"extremes",
         INT_MAX,
         INT_MIN,
         INT_MIN,
         INT_MAX,
         INT_MIN,
         INT_MAX,
         {7, 0, 0, 0, 0, 6, 0, 9, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const gamelib::ScreenHandle still =
            ComposeEndStill(c.hair, c.body, c.nose, c.mouth, c.frontHair, c.eye);
        ASSERT_TRUE(still);
        for (int s = 0; s <= kHero; ++s) {
            SCOPED_TRACE(kSheets[s].path);
            const Pixel expected = c.cells[s] == kNotDrawn ? Pixel{} : Marker(s, c.cells[s]);
            EXPECT_EQ(At(still, kSheets[s].probeX, kSheets[s].probeY), expected);
        }
    }
}

// The still must be composed on a screen of its own, with the caller's draw target the same
// afterwards.
TEST_F(EndStillTest, TheStillIsANewScreenAndTheTargetStaysTheCallers) {
    const gamelib::ScreenHandle other(gamelib::CreateScreen(8, 8, true));
    ASSERT_TRUE(gamelib::SetDrawTarget(other));
    const gamelib::ScreenHandle still = ComposeEndStill(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(gamelib::GetDrawTarget(), other.get());
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::GetPictureSize(still, &w, &h));
    EXPECT_EQ(w, kEndStillWidth);
    EXPECT_EQ(h, kEndStillHeight);
    EXPECT_EQ(At(still, 0, 0), Pixel{});  // transparent where no sheet paints
    EXPECT_EQ(At(other, 0, 0), Pixel{});  // nothing went to the caller's target
    // Returns the target to the back buffer before `other` is released at the end of the scope.
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
}

TEST_F(EndStillTest, LaterLayersCoverEarlierOnesAndMissingSheetsAreLeftOut) {
    // A hero picture that is opaque everywhere covers every layer below it.
    std::vector<Pixel> opaque(kEndStillWidth * kEndStillHeight, Pixel{1, 2, 3, 255});
    testsupport::TempDir dir;
    const int pic = gamelib::CreatePictureFromPixels(kEndStillWidth, kEndStillHeight, opaque);
    ASSERT_TRUE(gamelib::SavePng(pic, dir.file("me.png")));
    gamelib::ReleasePicture(pic);
    const std::string bytes = testsupport::ReadFile(dir.file("me.png"));
    // Replaces the hero sheet for this test only; the other tests keep the transparent fixture.
    served_["data/img/endstill_me.png"].assign(bytes.begin(), bytes.end());
    served_.erase("data/img/endstill_eye.png");
    gamelib::ScreenHandle still = ComposeEndStill(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(At(still, kSheets[kNose].probeX, kSheets[kNose].probeY), (Pixel{1, 2, 3, 255}));

    // With neither the hero nor the eye sheet served, composing still succeeds. The eye probe
    // stays transparent and the nose marker shows through.
    served_.erase("data/img/endstill_me.png");
    still = ComposeEndStill(1, 1, 1, 1, 1, 1);
    ASSERT_TRUE(still);
    EXPECT_EQ(At(still, kSheets[kEye].probeX, kSheets[kEye].probeY), Pixel{});
    EXPECT_EQ(At(still, kSheets[kNose].probeX, kSheets[kNose].probeY), Marker(kNose, 1));
}

TEST_F(EndStillTest, TheStillIsPaintedOverTheParkShiftedUpAndLeft) {
    // A park picture whose pixel (x, y) is (x / 8, y / 8, 0): its shift shows in the colours.
    std::vector<Pixel> park(1600 * 1200);
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            park[size_t(y) * 1600 + x] = Pixel{uint8_t(x / 8), uint8_t(y / 8), 0, 255};
    const gamelib::PictureHandle parkPicture(gamelib::CreatePictureFromPixels(1600, 1200, park));
    const gamelib::ScreenHandle screen(
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
    ASSERT_TRUE(PaintEndStillOverPark(screen, parkPicture, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(gamelib::GetDrawTarget(), gamelib::kBackBuffer);
    // Screen (0, 0) shows park pixel (200, 305), giving (25, 38), and (799, 599) shows park pixel
    // (999, 904). So the park is drawn 200 left and 305 up.
    EXPECT_EQ(At(screen, 0, 0), (Pixel{200 / 8, 305 / 8, 0, 255}));
    EXPECT_EQ(At(screen, 799, 599), (Pixel{999 / 8, 904 / 8, 0, 255}));
    // The eye's probe point in still coordinates is also its place on the screen, so the still
    // sits at the screen's origin.
    EXPECT_EQ(At(screen, kSheets[kEye].probeX, kSheets[kEye].probeY), Marker(kEye, 0));
    // An empty screen handle makes the call fail.
    EXPECT_FALSE(PaintEndStillOverPark({}, parkPicture, 0, 0, 0, 0, 0, 0));
}

}  // namespace
