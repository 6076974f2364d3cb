// What the date screen draws: its layers in order, by the colour that shows where they overlap
// (with and without the mono filter, the fade and the overlays), and one exact picture of a
// mid-date frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AdvSceneHarness.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "support/Screenshot.h"

namespace halvenne::advtest {
namespace {

using gamelib::Pixel;

constexpr const char* kDateScript =
    "#\n[BG]0,0,800,600,0,0,data/img/a.png\n[BG]0,0,800,600,0,0,data/img/b.png\n"
    "[Name]Bob\n[Text]Hello there.\\nThe second line.\n";

void WriteDatePictures(AdvRun& run) {
    WriteSolidPng(run.Path("data/img/a.png"), gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                  {200, 0, 0, 255});
    WriteBandedPng(run.Path("data/img/b.png"), gamelib::kWorkScreenWidth,
                   gamelib::kWorkScreenHeight);
    WriteSolidPng(run.Path("data/img/textbox.png"), 669, 124, {20, 30, 60, 200});
    WriteSolidPng(run.Path("data/img/namebox.png"), 215, 64, {230, 230, 240, 255});
    WriteSolidPng(run.Path("data/img/commandbox.png"), 564, 56, {0, 0, 0, 128});
}

// The layered frame: every layer of the date screen in its own opaque colour, each overlapping
// the layers below it at a known point.
//   background  bg.png over the whole screen
//   characters  slot k 1200 wide (the whole width) and 100 (k + 1) high, so at x = 20 each
//               band of 100 rows shows the topmost slot that reaches it
//   girlfriend  her body (160..640 wide, to the bottom) with her face over its upper part
//   text box    name box (65, 379), command box (67, 495), text box (65, 403) and its text
//   choices     one free choice at (175, 96)
//   cursor      a 16x16 square at the mouse, moved to (750, 50)
constexpr Pixel kBg = {200, 0, 0, 255};
constexpr Pixel kSlot[5] = {
    {0, 160, 80, 255}, {160, 80, 0, 255}, {0, 80, 160, 255}, {160, 0, 160, 255}, {80, 160, 0, 255}};
constexpr Pixel kBody = {200, 150, 150, 255};
constexpr Pixel kFace = {0, 150, 0, 255};
constexpr Pixel kNameBox = {230, 200, 40, 255};
constexpr Pixel kCommandBox = {40, 200, 230, 255};
constexpr Pixel kTextBox = {20, 30, 160, 255};
constexpr Pixel kChoice = {250, 120, 30, 255};
constexpr Pixel kCursor = {255, 0, 255, 255};
constexpr Pixel kBlack = {0, 0, 0, 255};

// A point of the layered frame and the layer that shows there when all are drawn.
struct Probe {
    const char* name;
    int x, y;
    Pixel top;
};
const Probe kBackground = {"background", 20, 50, kBg};
const Probe kSlots[5] = {{"slot 0 over 1", 20, 550, kSlot[0]},
                         {"slot 1 over 2", 20, 450, kSlot[1]},
                         {"slot 2 over 3", 20, 350, kSlot[2]},
                         {"slot 3 over 4", 20, 250, kSlot[3]},
                         {"slot 4 over the background", 20, 150, kSlot[4]}};
const Probe kHerBody = {"her body over slot 0", 200, 570, kBody};
const Probe kHerFace = {"her face over her body", 200, 50, kFace};
const Probe kNameBoxOverSlots = {"name box over slot 2", 100, 390, kNameBox};
const Probe kCommandBoxOverHer = {"command box over her", 400, 540, kCommandBox};
const Probe kTextBoxOverCommandBox = {"text box over the command box", 400, 510, kTextBox};
const Probe kTextBoxOverHer = {"text box over her", 600, 480, kTextBox};
const Probe kChoiceOverHer = {"choice over her face", 180, 100, kChoice};
const Probe kCursorOnTop = {"cursor", 752, 52, kCursor};
// The first line of the text, drawn over the text box.
constexpr int kTextLeft = 110, kTextTop = 423, kTextRight = 300, kTextBottom = 443;

// The layers under the filter, and the ones above it.
const Probe* const kFiltered[] = {&kBackground,
                                  &kSlots[0],
                                  &kSlots[1],
                                  &kSlots[2],
                                  &kSlots[3],
                                  &kSlots[4],
                                  &kHerBody,
                                  &kHerFace,
                                  &kNameBoxOverSlots,
                                  &kCommandBoxOverHer,
                                  &kTextBoxOverCommandBox,
                                  &kTextBoxOverHer};
const Probe* const kOnTop[] = {&kChoiceOverHer, &kCursorOnTop};

std::string LayeredScript(bool mono) {
    std::string s = "#\n[BG]0,0,800,600,0,0,data/img/bg.png\n";
    for (int k = 4; k >= 0; --k)
        s += "[CharaShow]" + std::to_string(k) + ",0,0,0,data/img/c" + std::to_string(k) + ".png\n";
    s += "[GirlfriendShow]0,0,0\n";
    if (mono) s += "[MonoFilterOn]\n";
    return s +
           "[Name]B\n[Text]Hello there.\\nThe second line.\n[SelectionAdd]Yes,,,L\n"
           "[SelectionStandby]\n#\n[Label]L\n[Text]x\n[Click]\n";
}

void WriteLayers(AdvRun& run) {
    g_systemData->Modify().textSpeed = 1;
    WriteSolidPng(run.Path("data/img/bg.png"), gamelib::kWorkScreenWidth,
                  gamelib::kWorkScreenHeight, kBg);
    for (int k = 0; k < 5; ++k)
        WriteSolidPng(run.Path("data/img/c" + std::to_string(k) + ".png"), 1200, 100 * (k + 1),
                      kSlot[k]);
    auto solidScreen = [](int w, int h, Pixel colour) {
        return gamelib::Share(gamelib::ScreenHandle(gamelib::CreatePictureFromPixels(
            w, h, std::vector<Pixel>(static_cast<size_t>(w) * h, colour))));
    };
    RegisterNamedScreen(u"OBJGIRLFRIENDIMAGE", solidScreen(480, 610, kBody));
    RegisterNamedScreen(u"OBJGIRLFRIENDEXPIMAGE", solidScreen(480, 311, kFace));
    WriteSolidPng(run.Path("data/img/namebox.png"), 215, 64, kNameBox);
    WriteSolidPng(run.Path("data/img/commandbox.png"), 564, 56, kCommandBox);
    WriteSolidPng(run.Path("data/img/textbox.png"), 669, 124, kTextBox);
    WriteSolidPng(run.Path("data/img/systembutton.png"), 172, 86, kChoice);
    WriteSolidPng(run.Path("data/img/mousecursor.png"), 16, 16, kCursor);
}

// The work screen after update 8 of the layered frame; change(scene) runs just before it.
struct Frame {
    std::vector<Pixel> px;
    int32_t code = 0;
    Pixel At(int x, int y) const {
        return px.empty() ? Pixel{} : px[size_t(y) * gamelib::kWorkScreenWidth + x];
    }
    Pixel At(const Probe& p) const { return At(p.x, p.y); }
};
Frame LayeredFrame(bool mono, const std::function<void(SceneADV*)>& change = nullptr) {
    constexpr int kUpdate = 8;
    AdvRun run(LayeredScript(mono));
    Frame frame;
    run.Start(false, [&] { WriteLayers(run); });
    run.Run(
        kUpdate,
        [&](int u) {
            if (u == 1) gamelib::headless::InjectMouseMove(750, 50);
            if (u == kUpdate && change) change(run.scene());
        },
        [&](int u) {
            if (u != kUpdate) return;
            frame.px = ReadScreen(run.game().workScreen());
            frame.code = AdvRun::engine().CurrentCode();
        });
    return frame;
}

// The mono filter with no chroma: BT.601 luma in 1/65536,
//   Y = (19595 R + 38470 G + 7471 B + 32768) >> 16, and R = G = B = Y.
Pixel Grey(Pixel p) {
    const auto y = uint8_t((19595u * p.r + 38470u * p.g + 7471u * p.b + 32768u) >> 16);
    return {y, y, y, p.a};
}

// The dimming of the overlays: black at level 76 over an opaque pixel, c (1 - 76 / 255),
// rounded either way.
bool Dimmed(Pixel got, Pixel under) {
    auto near = [](int got, int c) { return std::abs(got - c * (255 - 76) / 255.0) <= 1.0; };
    return near(got.r, under.r) && near(got.g, under.g) && near(got.b, under.b) && got.a == 255;
}

// The backlog's panel darkens once more: black at level 153 over the dimmed pixel,
// c (1 - 76 / 255)(1 - 153 / 255), rounded either way at each step.
bool DimmedTwice(Pixel got, Pixel under) {
    auto near = [](int got, int c) {
        return std::abs(got - c * (255 - 76) / 255.0 * (255 - 153) / 255.0) <= 1.5;
    };
    return near(got.r, under.r) && near(got.g, under.g) && near(got.b, under.b) && got.a == 255;
}

TEST(DrawOrder, LayersFromTheBackgroundUpToTheCursor) {
    const Frame frame = LayeredFrame(false);
    ASSERT_EQ(frame.code, kAdvSelectionStandby);
    for (const Probe* p : kFiltered) EXPECT_EQ(RgbaText(frame.At(*p)), RgbaText(p->top)) << p->name;
    for (const Probe* p : kOnTop) EXPECT_EQ(RgbaText(frame.At(*p)), RgbaText(p->top)) << p->name;
    // The text is drawn over the text box.
    int textPixels = 0;
    for (int y = kTextTop; y < kTextBottom; ++y)
        for (int x = kTextLeft; x < kTextRight; ++x) textPixels += !(frame.At(x, y) == kTextBox);
    EXPECT_GT(textPixels, 50);
}

TEST(DrawOrder, TheFadeCoversAllButTheCursor) {
    const Frame frame = LayeredFrame(false, [](SceneADV* s) { s->fadeAlpha = 255; });
    for (const Probe* p : kFiltered) EXPECT_EQ(RgbaText(frame.At(*p)), RgbaText(kBlack)) << p->name;
    EXPECT_EQ(RgbaText(frame.At(kChoiceOverHer)), RgbaText(kBlack));
    EXPECT_EQ(RgbaText(frame.At(kCursorOnTop)), RgbaText(kCursor));
}

TEST(DrawOrder, TheMonoFilterGreysThePicturesAndTheTextBoxOnly) {
    // Pictures and text box go through the filter; the choices and the cursor stay in colour
    // on top.
    const Frame frame = LayeredFrame(true);
    ASSERT_EQ(frame.code, kAdvSelectionStandby);
    for (const Probe* p : kFiltered)
        EXPECT_EQ(RgbaText(frame.At(*p)), RgbaText(Grey(p->top))) << p->name;
    for (const Probe* p : kOnTop) EXPECT_EQ(RgbaText(frame.At(*p)), RgbaText(p->top)) << p->name;
    // The text and the box around it are grey all over.
    int coloured = 0;
    for (int y = kTextTop; y < kTextBottom; ++y)
        for (int x = kTextLeft; x < kTextRight; ++x) {
            const Pixel p = frame.At(x, y);
            coloured += p.r != p.g || p.g != p.b;
        }
    EXPECT_EQ(coloured, 0);
}

TEST(DrawOrder, OverlaysAndTheHiddenBoxShowOnlyThePicturesInColour) {
    // With the text box hidden or an overlay open, only the unfiltered copy of the pictures
    // shows: no grey, no text box, no choices. The overlays dim it; the cursor stays on top.
    struct Case {
        const char* name;
        std::function<void(SceneADV*)> set;
        // Whether a probe's pixel shows the picture under it as the case should.
        std::function<bool(const Probe&, Pixel)> shows;
    };
    const auto inside = [](const Probe& p, int x1, int y1, int x2, int y2) {
        return p.x >= x1 && p.x < x2 && p.y >= y1 && p.y < y2;
    };
    const std::vector<Case> cases = {
        {"hidden", [](SceneADV* s) { s->textBoxHidden = true; },
         [](const Probe& p, Pixel got) { return RgbaText(got) == RgbaText(p.top); }},
        {"backlog", [](SceneADV* s) { s->modes.backlogOpen = true; },
         [&](const Probe& p, Pixel got) {
             return inside(p, 51, 15, 747, 525) ? DimmedTwice(got, p.top) : Dimmed(got, p.top);
         }},
        // The tab column stands over part of the picture.
        {"system menu", [](SceneADV* s) { s->modes.systemMenuOpen = true; },
         [&](const Probe& p, Pixel got) {
             return inside(p, 568, 283, 767, 523) || Dimmed(got, p.top);
         }},
    };
    // Where the text box and the choice stood, the pictures under them.
    const Probe picturesOnly[] = {kBackground,
                                  kSlots[0],
                                  kSlots[2],
                                  kSlots[4],
                                  kHerBody,
                                  {"her face under the choice", 180, 100, kFace},
                                  {"slot 2 under the name box", 100, 390, kSlot[2]},
                                  {"her body under the text box", 600, 480, kBody}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame frame = LayeredFrame(true, c.set);
        for (const Probe& p : picturesOnly) {
            const Pixel got = frame.At(p);
            EXPECT_TRUE(c.shows(p, got)) << p.name << ": " << RgbaText(got);
        }
        EXPECT_EQ(RgbaText(frame.At(kCursorOnTop)), RgbaText(kCursor));
    }
}

TEST(DateScreen, MidDateFrameMatchesTheStoredPicture) {
    AdvRun run(std::string(kDateScript) + "[Click]\n");
    ::testing::AssertionResult same = ::testing::AssertionFailure() << "no frame was drawn";
    run.Start(false, [&] {
        g_systemData->Modify().textSpeed = 1;
        WriteDatePictures(run);
    });
    run.Run(4, nullptr, [&](int u) {
        if (u == 4) {
            same = testsupport::ScreenMatchesPng(
                run.game().workScreen(),
                testsupport::SourceDir() + "/tests/adv_scene/data/date_frame.png");
        }
    });
    EXPECT_TRUE(same);
}

}  // namespace
}  // namespace halvenne::advtest
