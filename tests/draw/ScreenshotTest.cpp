// The screenshot comparison the other tests rely on: it must fail loudly and leave pictures.
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "draw/DrawFixture.h"
#include "support/TestSupport.h"

namespace {

using gamelib::Pixel;

// Each test points the screenshot helpers at a fresh temporary directory through
// HALVENNE_TEST_OUTPUT, so the pictures a comparison writes can be looked up by name under dir_.
class ScreenshotTest : public DrawFixture {
  protected:
    void SetUp() override {
        DrawFixture::SetUp();
        // The final argument 1 makes setenv replace any value already in the environment, so this
        // test's directory always wins.
        setenv("HALVENNE_TEST_OUTPUT", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        // Unsetting keeps later tests in the same process from writing into this test's directory.
        unsetenv("HALVENNE_TEST_OUTPUT");
        DrawFixture::TearDown();
    }
    testsupport::TempDir dir_;
};

TEST_F(ScreenshotTest, AMismatchNamesThePixelAndWritesPictures) {
    // Six pixels form a 3×2 picture in row order, so index 4 is column 1 of row 1.
    std::vector<Pixel> expected(6, Pixel{10, 20, 30, 255}), actual = expected;
    EXPECT_TRUE(testsupport::ImagesEqual("same", actual, expected, 3, 2));
    EXPECT_FALSE(testsupport::FileExists(dir_.file("same.diff.png")));

    // A blue channel off by one must already fail: the comparison allows no tolerance, and the
    // message has to name (1, 1), the position of index 4 as 1 * 3 + 1.
    actual[4] = Pixel{10, 20, 31, 255};
    const ::testing::AssertionResult r = testsupport::ImagesEqual("shot", actual, expected, 3, 2);
    EXPECT_FALSE(r);
    const std::string message = r.message();
    EXPECT_NE(message.find("1 pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find("(1, 1)"), std::string::npos) << message;
    for (const char* f : {"shot.actual.png", "shot.expected.png", "shot.diff.png"})
        EXPECT_TRUE(testsupport::FileExists(dir_.file(f))) << f;
    std::vector<Pixel> diff;
    int w = 0, h = 0;
    ASSERT_TRUE(testsupport::ReadPngRaw(dir_.file("shot.diff.png"), &diff, &w, &h));
    // In the diff picture a differing pixel is opaque red, and a matching one is anything else.
    EXPECT_EQ(diff[4], (Pixel{255, 0, 0, 255}));
    EXPECT_NE(diff[0], (Pixel{255, 0, 0, 255}));

    // Five pixels against a 3×2 size is a failure too, because the count does not equal width
    // times height.
    EXPECT_FALSE(testsupport::ImagesEqual("short", std::vector<Pixel>(5), expected, 3, 2));
}

TEST_F(ScreenshotTest, ReferencePngsCompareExactly) {
    const int screen = gamelib::CreateScreen(4, 3, true);
    gamelib::SetDrawTarget(screen);
    gamelib::DrawBox(1, 1, 3, 2, gamelib::MakeColor(200, 0, 0), true);
    // No reference yet: fails and leaves the actual picture to review.
    EXPECT_FALSE(testsupport::ScreenMatchesPng(screen, dir_.file("ref/box.png")));
    EXPECT_TRUE(testsupport::FileExists(dir_.file("box.actual.png")));
    // Saving the screen makes it its own reference, so the next comparison must pass.
    ASSERT_TRUE(gamelib::SavePng(screen, dir_.file("box.png")));
    EXPECT_TRUE(testsupport::ScreenMatchesPng(screen, dir_.file("box.png")));
    // Pixel (0, 0) lies outside the earlier box, which covers x 1..2 and y 1; a blue value of 1
    // there is enough to break the match.
    gamelib::DrawBox(0, 0, 1, 1, gamelib::MakeColor(0, 0, 1), true);
    EXPECT_FALSE(testsupport::ScreenMatchesPng(screen, dir_.file("box.png")));
}

}  // namespace
