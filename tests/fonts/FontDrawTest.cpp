// Drawn text: where glyphs land, where missing glyphs come from, and the draw state they obey.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Graphics.h"
#include "support/TestSupport.h"

namespace {

using gamelib::Pixel;

// Bounding rectangle of inked pixels. The corners start at 1<<30 and -1 so that the first inked
// pixel sets all four through min and max. If no pixel is inked, x1 stays -1 and empty() reports
// true.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive corners of inked pixels
    bool empty() const { return x1 < 0; }
};

// Registers the Koruri face before every test and resets the draw state both before and after. A
// test that changes the blend, brightness, sampling or target therefore leaves none of it to the
// next test.
class FontDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal assert here ends the test, since every test below names the face by its family.
        ASSERT_TRUE(gamelib::AddPrivateFont(testsupport::DemoDataPath("data/Koruri-Regular.ttf")));
        Reset();
    }
    void TearDown() override { Reset(); }
    // Also called between the cases of DrawStateAppliesToGlyphs, so one case's blend level and
    // brightness never carry into the next case's drawing.
    static void Reset() {
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetBrightness(255, 255, 255);
        gamelib::SetSampling(gamelib::kSampleNearest);
    }

    // A cleared off-screen with alpha, made the draw target.
    static int Canvas(int w, int h) {
        // The screen is cleared only after it becomes the target, because ClearDrawTarget works on
        // whatever is current. The returned handle is still read after the target has moved on.
        const int screen = gamelib::CreateScreen(w, h, true);
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        return screen;
    }

    // The pixels come back row-major, so pixel (x, y) sits at index y*w+x; the width and height
    // are passed out through w and h.
    static std::vector<Pixel> Pixels(int handle, int* w, int* h) {
        std::vector<Pixel> px;
        gamelib::ReadPixels(handle, &px, w, h);
        return px;
    }

    // Inked pixels (alpha > 0) within rows y0..y1-1.
    static Box InkBox(int handle, int y0 = 0, int y1 = 1 << 30) {
        int w = 0, h = 0;
        const auto px = Pixels(handle, &w, &h);
        Box b;
        for (int y = y0; y < std::min(h, y1); ++y)
            for (int x = 0; x < w; ++x)
                if (px[size_t(y) * w + x].a > 0) {
                    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
                }
        return b;
    }

    // The inked part of a screen, cut out.
    static std::vector<Pixel> Ink(int handle) {
        int w = 0, h = 0;
        const auto px = Pixels(handle, &w, &h);
        const Box b = InkBox(handle);
        std::vector<Pixel> out;
        for (int y = b.y0; y <= b.y1; ++y)
            for (int x = b.x0; x <= b.x1; ++x) out.push_back(px[size_t(y) * w + x]);
        return out;
    }
};

// Font number 5 from the game's table draws two squares on two lines. The canvas is cut at row 26
// = 5 + 21 so that each box holds one line. The lines must start exactly 21 rows apart at the same
// x, and the first within 4 pixels of x=10.
TEST_F(FontDrawTest, TextFontLinesStartAtXTwentyOnePixelsApart) {
    const gamelib::SharedFont text = halvenne::GetFontHandle(5);
    const int screen = Canvas(100, 80);
    gamelib::DrawString(10, 5, u"■\n■", gamelib::MakeColor(255, 255, 255), text);
    const Box first = InkBox(screen, 0, 5 + 21);
    const Box second = InkBox(screen, 5 + 21);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.y0 - first.y0, 21);
    EXPECT_EQ(second.x0, first.x0);
    EXPECT_GE(first.x0, 10);
    EXPECT_LT(first.x0, 10 + 4);
    EXPECT_GE(first.y0, 5);
}

// Both faces are asked for at the same size, so a heart taken from DejaVu Sans must crop to the
// same pixels and measure the same width as DejaVu's own heart.
TEST_F(FontDrawTest, GlyphMissingFromTheFaceIsDrawnFromAnInstalledOne) {
    const int main = gamelib::CreateFontHandle(u"Koruri-Regular", 24, 4, 50);
    const int dejavu = gamelib::CreateFontHandle(u"DejaVu Sans", 24, 4, 50);
    ASSERT_TRUE(gamelib::IsFontInstalled(u"DejaVu Sans"));
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    // U+2764 is not in the main face; DejaVu Sans has it. The baselines differ, so the
    // inked shapes are compared.
    const int fromMain = Canvas(60, 60);
    gamelib::DrawString(10, 10, u"❤", white, main);
    const int fromDejaVu = Canvas(60, 60);
    gamelib::DrawString(10, 10, u"❤", white, dejavu);
    const auto shape = Ink(fromMain);
    // Without this guard, two blank drawings would give two empty crops that compare equal.
    EXPECT_GT(shape.size(), 100u);
    EXPECT_TRUE(shape == Ink(fromDejaVu)) << "the heart is not DejaVu Sans's heart";
    EXPECT_EQ(gamelib::GetStringWidth(u"❤", main), gamelib::GetStringWidth(u"❤", dejavu));
}

// Each case sets a blend level and a brightness, then draws a white square with a 30-pixel font at
// (5,5) and reads the pixel at its middle. Example: level 128 halves red, green and alpha to 128.
// Brightness (255,0,0) keeps only red. Blue is not checked.
TEST_F(FontDrawTest, DrawStateAppliesToGlyphs) {
    const int font = gamelib::CreateFontHandle(u"Koruri-Regular", 30, 4, 18);
    const struct {
        int level;
        int r, g, b;  // brightness
        Pixel centre;
    } cases[] = {
        {255, 255, 255, 255, Pixel{255, 255, 255, 255}},
        {255, 255, 0, 0, Pixel{255, 0, 0, 255}},
        {128, 255, 255, 255, Pixel{128, 128, 128, 128}},
        {0, 255, 255, 255, Pixel{0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const int screen = Canvas(40, 40);
        gamelib::SetBlend(gamelib::kBlendAlpha, c.level);
        gamelib::SetBrightness(c.r, c.g, c.b);
        gamelib::DrawString(5, 5, u"■", gamelib::MakeColor(255, 255, 255), font);
        Reset();
        int w = 0, h = 0;
        const auto px = Pixels(screen, &w, &h);
        // Row 20 and column 20 are 15 pixels into a glyph drawn at (5,5) with size 30.
        const Pixel p = px[size_t(5 + 15) * w + 5 + 15];
        EXPECT_NEAR(p.r, c.centre.r, 1) << c.level;
        EXPECT_NEAR(p.g, c.centre.g, 1) << c.level;
        EXPECT_NEAR(p.a, c.centre.a, 1) << c.level;
    }
}

// Counts the distinct alpha values over the whole canvas, including the 0 of the background. Ten
// kana give enough edge pixels for the finer type to show at least 40 steps, while the plain
// antialiased type stays within 17.
TEST_F(FontDrawTest, FinerTypeHasMoreCoverageSteps) {
    const struct {
        int type;
        size_t minLevels, maxLevels;
    } cases[] = {{gamelib::kFontTypeAntialiased, 3, 17},
                 {gamelib::kFontTypeAntialiasedFine, 40, 256}};
    for (const auto& c : cases) {
        const int font = gamelib::CreateFontHandle(u"Koruri-Regular", 28, 4, c.type);
        const int screen = Canvas(200, 40);
        gamelib::DrawString(2, 2, u"あいうえおかきくけこ", gamelib::MakeColor(255, 255, 255), font);
        int w = 0, h = 0;
        std::set<int> levels;
        for (const Pixel& p : Pixels(screen, &w, &h)) levels.insert(p.a);
        EXPECT_GE(levels.size(), c.minLevels) << c.type;
        EXPECT_LE(levels.size(), c.maxLevels) << c.type;
    }
}

TEST_F(FontDrawTest, InvalidFontsDrawNothing) {
    const int screen = Canvas(40, 40);
    // 0, -1 and a number far past any created handle must all be ignored by both the plain and the
    // rotated draw. The empty ink box shows that no alpha reached the cleared canvas.
    for (int handle : {0, -1, 999999}) {
        gamelib::DrawString(0, 0, u"あ", gamelib::MakeColor(255, 255, 255), handle);
        gamelib::DrawStringRotated(0, 0, 2, 2, 0, 0, 0.5, u"あ", gamelib::MakeColor(9, 9, 9),
                                   handle);
    }
    EXPECT_TRUE(InkBox(screen).empty());
}

// The text box and the backlog draw the same lines every frame, measuring them as they go: each
// line is laid out when it first shows, not again every frame; wrapping, which measures every
// character alone, lays out nothing.
TEST_F(FontDrawTest, LinesDrawnFrameAfterFrameAreLaidOutOnce) {
    using gamelib::headless::TextsLaidOut;
    const int font = gamelib::CreateFontHandle(u"Koruri-Regular", 20, 4, 18);
    const std::u16string lines[] = {u"「今日はどこへ行こうか？」", u"Two lines\nin one text"};
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    const int screen = Canvas(320, 90);
    const int64_t before = TextsLaidOut();
    std::vector<Pixel> firstFrame;
    // Thirty frames each clear the canvas, draw both texts and measure them. The layout counter
    // may grow by only 2 over all of them: one per distinct text, shared between drawing and
    // measuring.
    for (int frame = 0; frame < 30; ++frame) {
        gamelib::ClearDrawTarget();
        for (size_t k = 0; k < 2; ++k) {
            gamelib::DrawString(4, 4 + 40 * int(k), lines[k], white, font);
            EXPECT_GT(gamelib::GetStringWidth(lines[k], font), 100);
        }
        int w = 0, h = 0;
        // Frame 0 stores its pixels before the comparison, so it compares with itself and every
        // later frame must match it exactly.
        if (frame == 0) firstFrame = Pixels(screen, &w, &h);
        ASSERT_TRUE(Pixels(screen, &w, &h) == firstFrame) << "frame " << frame;
    }
    EXPECT_EQ(TextsLaidOut() - before, 2);

    const int64_t beforeWrapping = TextsLaidOut();
    // Each braced character makes a one-character string. Measuring these alone must not add to
    // the layout counter.
    for (char16_t c : std::u16string(u"ひとつずつ測る文字")) gamelib::GetStringWidth({c}, font);
    EXPECT_EQ(TextsLaidOut(), beforeWrapping);
}

// A text drawn lately is drawn as its font is now: a new line spacing or a substitute attached
// after it was first drawn shows at once.
TEST_F(FontDrawTest, TextsDrawnAgainFollowTheirFontsChanges) {
    const int dejavu = gamelib::CreateFontHandle(u"DejaVu Sans", 24, 4, 50);
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    const struct {
        const char* change;
        std::u16string text;
        // Capture-free lambdas convert to this function pointer. An ASSERT inside one returns only
        // from the lambda, so the loop goes on to the next case.
        void (*apply)(int font, int dejavu);
    } cases[] = {
        {"a wider line spacing", u"■\n■",
         [](int font, int) { ASSERT_TRUE(gamelib::SetFontLineSpacing(font, 37)); }},
        {"a substitute with an offset", u"A❤",
         [](int font, int dejavu) { ASSERT_TRUE(gamelib::AddSubstituteFont(font, dejavu, 5, 7)); }},
    };
    for (const auto& c : cases) {
        // Two fonts with the same parameters: changedFirst gets the change before any drawing and
        // gives the expected picture. font is drawn once, then changed, then drawn again. The
        // first drawing must differ from the expected one, so the change is visible, and the
        // second must equal it.
        const int font = gamelib::CreateFontHandle(u"Koruri-Regular", 24, 4, 50);
        const int changedFirst = gamelib::CreateFontHandle(u"Koruri-Regular", 24, 4, 50);
        c.apply(changedFirst, dejavu);
        const int expected = Canvas(120, 100);
        gamelib::DrawString(10, 10, c.text, white, changedFirst);

        const int before = Canvas(120, 100);
        gamelib::DrawString(10, 10, c.text, white, font);
        c.apply(font, dejavu);
        const int after = Canvas(120, 100);
        gamelib::DrawString(10, 10, c.text, white, font);
        int w = 0, h = 0;
        EXPECT_FALSE(Pixels(before, &w, &h) == Pixels(expected, &w, &h)) << c.change;
        EXPECT_TRUE(Pixels(after, &w, &h) == Pixels(expected, &w, &h)) << c.change;
    }
}

TEST_F(FontDrawTest, RotatedTextTurnsAndScalesAboutItsPoint) {
    const int font = gamelib::CreateFontHandle(u"Koruri-Regular", 18, 2, 18);
    const uint32_t pink = gamelib::MakeColor(212, 91, 152);
    const std::u16string text = u"おめでとう！";

    // At scale 1 and angle 0 the rotated call must reproduce the plain drawing pixel for pixel.
    const int plain = Canvas(300, 200);
    gamelib::DrawString(40, 50, text, pink, font);
    const int unturned = Canvas(300, 200);
    gamelib::DrawStringRotated(40, 50, 1.0, 1.0, 0, 0, 0.0, text, pink, font);
    int w = 0, h = 0;
    EXPECT_TRUE(Pixels(plain, &w, &h) == Pixels(unturned, &w, &h)) << "scale 1, angle 0";

    const Box flat = InkBox(plain);
    const int doubled = Canvas(300, 200);
    gamelib::DrawStringRotated(40, 50, 2.0, 2.0, 0, 0, 0.0, text, pink, font);
    const Box big = InkBox(doubled);
    // Doubling must double both the ink width and the ink's distance from x=40, each within 2
    // pixels, so the text scales about its drawing point and not about the canvas.
    EXPECT_NEAR(big.x1 - big.x0 + 1, 2 * (flat.x1 - flat.x0 + 1), 2);
    EXPECT_NEAR(big.x0 - 40, 2 * (flat.x0 - 40), 2);

    // A quarter turn clockwise about the top-left corner: the line hangs down to the left.
    const int turned = Canvas(300, 200);
    gamelib::DrawStringRotated(100, 50, 1.0, 1.0, 0, 0, M_PI / 2, text, pink, font);
    const Box down = InkBox(turned);
    // After a quarter turn the ink's height matches the flat ink's width, and all of it stays left
    // of x=100 and below y=50.
    EXPECT_NEAR(down.y1 - down.y0, flat.x1 - flat.x0, 2);
    EXPECT_LE(down.x1, 100);
    EXPECT_GE(down.y0, 50);
}

}  // namespace
