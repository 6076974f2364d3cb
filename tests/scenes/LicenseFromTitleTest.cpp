// The licence viewer opened from the title in the real frame loop: the end of the scroll shows
// the last line whole, and a huge licence costs a resting frame no more than a short one.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "frame/u8ifstream.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/Sceneタイトル.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/MenuLicense.h"

namespace halvenne::aftertest {
namespace {

using gamelib::Pixel;

// Where the viewer shows its text: clipped to this rectangle, its first line kTextTop down.
constexpr ScreenRect kClip = {55, 22, 723, 518};
constexpr int kTextTop = 24;

// A licence text of numbered lines, the last one with letters that reach below the baseline.
std::string Licence(int lines) {
    std::string text = "\xEF\xBB\xBF";
    for (int i = 1; i < lines; ++i)
        text += "Line " + std::to_string(i) + ": Koruri, SIL Open Font License 1.1\r\n";
    return text + "The last line: gjpqy\r\n";
}

// The title over the given licence, its viewer opened by its icon.
void StartTitleWithLicence(FrontDoorRun& run, const std::string& licence) {
    run.OwnFolder("license");
    run.File("license/license.txt", licence);
    run.Start([] { return std::make_unique<Sceneタイトル>(); }, [] { gamelib::SeedRandom(9); });
}

Move OpenLicence(FrontDoorRun& run) {
    return ClickUntil("licence icon", fronttest::kLicenseIconX, fronttest::kIconY, [&run] {
        auto* t = run.scene<Sceneタイトル>();
        return t && t->licenseOpen && t->license.armed;
    });
}

MenuLicense& Viewer(FrontDoorRun& run) {
    return run.scene<Sceneタイトル>()->license;
}

std::vector<Pixel> Pixels(gamelib::PictureRef handle) {
    std::vector<Pixel> px;
    int w = 0, h = 0;
    EXPECT_TRUE(gamelib::ReadPixels(handle, &px, &w, &h));
    EXPECT_EQ(w, gamelib::kWorkScreenWidth);
    px.resize(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight);
    return px;
}

// The rectangle (x1, y1)-(x2, y2) of the work screen.
std::vector<Pixel> Cut(const std::vector<Pixel>& px, int x1, int y1, int x2, int y2) {
    std::vector<Pixel> out;
    for (int y = y1; y < y2; ++y)
        out.insert(out.end(), px.begin() + y * gamelib::kWorkScreenWidth + x1,
                   px.begin() + y * gamelib::kWorkScreenWidth + x2);
    return out;
}

TEST(LicenseFromTitle, TheEndOfTheScrollShowsTheLastLineWhole) {
    // 64 lines of the 13-pixel font: the thumb's share of the track comes out whole, where the
    // end of the scroll used to leave the text lowest.
    constexpr int kLines = 64;
    FrontDoorRun run;
    StartTitleWithLicence(run, Licence(kLines));
    bool checked = false;
    const std::string stuck = PlayMoves(
        run,
        {Wait("title menu",
              [&] {
                  auto* t = run.scene<Sceneタイトル>();
                  return t && t->phase == Sceneタイトル::kMenu;
              }),
         OpenLicence(run),
         {"the wheel to the end",
          [](int k) {
              if (k == 0) gamelib::headless::InjectMouseMove(20, 580);  // off the panel
              if (k == 1) gamelib::headless::InjectMouseWheel(-200);
          },
          [&] {
              const ScrollBar& bar = Viewer(run).scrollBar;
              return bar.Scrollable() && bar.offset == bar.range;
          }},
         Check("the last line", [&] {
             const MenuLicense& v = Viewer(run);
             const int lines = 1 + int(std::count(v.text.begin(), v.text.end(), u'\n'));
             ASSERT_EQ(lines, kLines);
             const int size = gamelib::GetFontSize(v.font);
             const int spacing = gamelib::GetFontLineSpacing(v.font);
             const int top = v.textOffset + kTextTop + (lines - 1) * spacing;
             // Its line box lies inside the clip, with the content's room of 8 below it.
             EXPECT_EQ(top + size, kClip.bottom - 8);

             // Its pixels on the screen, the whole height of its line, are those of the last two
             // lines drawn unclipped on a black panel (the one above reaches into it): nothing
             // clipped away, nothing of the frame over it.
             const int alone = gamelib::CreateScreen(gamelib::kWorkScreenWidth,
                                                     gamelib::kWorkScreenHeight, false);
             {
                 const gamelib::DrawTargetGuard target(alone);
                 const uint32_t white = gamelib::MakeColor(255, 255, 255);
                 gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                                  gamelib::MakeColor(0, 0, 0), true);
                 gamelib::DrawString(kClip.left, top - spacing,
                                     u"Line 63: Koruri, SIL Open Font License 1.1", white, v.font);
                 gamelib::DrawString(kClip.left, top, u"The last line: gjpqy", white, v.font);
             }
             const std::vector<Pixel> expected = Pixels(gamelib::PictureRef(alone));
             gamelib::ReleasePicture(alone);
             const std::vector<Pixel> screen = Pixels(run.game().workScreen());
             const int x1 = kClip.left, x2 = kClip.right, y2 = top + size;
             int lit = 0;
             for (const Pixel& p : Cut(expected, x1, top, x2, y2)) lit += p.r > 0;
             EXPECT_GT(lit, 0) << "the line draws nothing";
             EXPECT_TRUE(testsupport::ImagesEqual("licence_last_line", Cut(screen, x1, top, x2, y2),
                                                  Cut(expected, x1, top, x2, y2), x2 - x1,
                                                  y2 - top));

             // The whole panel, exactly: the text, the scroll bar at its end and the frame.
             const std::string reference =
                 testsupport::SourceDir() + "/tests/scenes/reference/licence_scrolled_to_end.png";
             const std::vector<Pixel> panel = Cut(screen, 51, 18, 749, 522);
             std::vector<Pixel> stored;
             int w = 0, h = 0;
             if (!testsupport::ReadPngRaw(reference, &stored, &w, &h)) {
                 testsupport::WritePngRaw(
                     testsupport::FailureDir() + "/licence_scrolled_to_end.actual.png", panel,
                     749 - 51, 522 - 18);
                 ADD_FAILURE() << "no reference " << reference;
             } else {
                 EXPECT_TRUE(testsupport::ImagesEqual("licence_scrolled_to_end", panel, stored,
                                                      749 - 51, 522 - 18));
             }
             checked = true;
         })});
    EXPECT_EQ(stuck, "");
    EXPECT_TRUE(checked);
}

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The text work a licence costs the title (characters measured or drawn): from the game's start
// to the title's menu, for the frames that open the viewer, and for frames of the open viewer
// at rest. Then the processor time of the opening frames.
struct LicenceCost {
    int64_t toMenu = 0;
    int64_t opening = 0;
    int64_t resting = 0;
    double openingSeconds = 0.0;
};

LicenceCost CostOf(const std::string& licence) {
    using gamelib::headless::CharactersLaidOut;
    LicenceCost cost;
    FrontDoorRun run;
    int64_t mark = CharactersLaidOut();
    double clock = 0.0;
    int resting = 0;
    const auto lap = [&](int64_t* into) {
        *into = CharactersLaidOut() - mark;
        mark = CharactersLaidOut();
    };
    StartTitleWithLicence(run, licence);
    const std::string stuck = PlayMoves(run, {Wait("title menu",
                                                   [&] {
                                                       auto* t = run.scene<Sceneタイトル>();
                                                       return t && t->phase == Sceneタイトル::kMenu;
                                                   }),
                                              Check("at the menu",
                                                    [&] {
                                                        lap(&cost.toMenu);
                                                        clock = ThreadSeconds();
                                                    }),
                                              OpenLicence(run),
                                              Check("open",
                                                    [&] {
                                                        cost.openingSeconds =
                                                            ThreadSeconds() - clock;
                                                        lap(&cost.opening);
                                                    }),
                                              {"resting", nullptr, [&] { return ++resting == 30; }},
                                              Check("rested", [&] { lap(&cost.resting); })});
    EXPECT_EQ(stuck, "");
    return cost;
}

// A licence of 50 MB neither delays the title nor costs the open viewer's frames any more text
// work than a short licence whose first lines it shares: only the lines in view are laid out and
// drawn. Opening it costs no more than reading its file (it is read only as far as the limit).
TEST(LicenseFromTitle, AHugeTextCostsTheTitleAndTheViewerNoMoreThanAShortOne) {
    constexpr int kShortLines = 60;
    const std::string shortText = Licence(kShortLines);
    std::string hugeText = shortText.substr(0, shortText.rfind("The last line"));
    for (int i = kShortLines; hugeText.size() < 50u * 1000 * 1000; ++i)
        hugeText += "Line " + std::to_string(i) + ": Koruri, SIL Open Font License 1.1\r\n";
    hugeText += "The last line: gjpqy\r\n";

    const LicenceCost small = CostOf(shortText);
    const LicenceCost huge = CostOf(hugeText);
    EXPECT_EQ(huge.toMenu, small.toMenu) << "the title measured the licence";
    EXPECT_EQ(huge.opening, small.opening);
    EXPECT_EQ(huge.resting, small.resting);

    // The peer: the game's own reader going through the same file and keeping its text.
    testsupport::TempDir scratch;
    testsupport::WriteFile(scratch.file("license.txt"), hugeText);
    const double readStart = ThreadSeconds();
    {
        u8ifstream in(scratch.file("license.txt"));
        std::u16string line, all;
        while (in.ReadLine(&line)) {
            all += line;
            all += u'\n';
        }
    }
    const double read = ThreadSeconds() - readStart;
    EXPECT_LT(huge.openingSeconds - small.openingSeconds, 3.0 * read + 0.25)
        << "opening took " << huge.openingSeconds << " s; reading the file takes " << read << " s";
}

}  // namespace
}  // namespace halvenne::aftertest
