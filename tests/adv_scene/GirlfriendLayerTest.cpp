// The girlfriend in the running date: her show and delete types by update count, her picture's
// place and blends by pixel, the shared scale, PS mode's face, a resumed screen and her
// silhouette after a graphics reset.
#include <gtest/gtest.h>

#include "AdvSceneHarness.h"
#include "adv/PartsADV彼女立ち絵シルエット.h"
#include "adv/PartsADV彼女立ち絵シルエットフェード.h"
#include "adv/PartsADV彼女立ち絵フェード.h"
#include "frame/CoupleData.h"
#include "frame/GirlfriendPicture.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/WorkScreen.h"
#include "script/TempData.h"

namespace halvenne::advtest {
namespace {

// Opaque colours: blue background, pink body, green face, purple PS face, orange character.
constexpr gamelib::Pixel kBlue = {0, 0, 200, 255};
constexpr gamelib::Pixel kPink = {200, 150, 150, 255};
constexpr gamelib::Pixel kGreen = {0, 150, 0, 255};
constexpr gamelib::Pixel kPurple = {150, 0, 150, 255};
constexpr gamelib::Pixel kOrange = {200, 100, 50, 255};

gamelib::SharedScreen SolidScreen(int w, int h, gamelib::Pixel colour) {
    gamelib::ScreenHandle screen(gamelib::CreateScreen(w, h, true));
    gamelib::WritePixels(screen, std::vector<gamelib::Pixel>(static_cast<size_t>(w) * h, colour));
    return gamelib::Share(std::move(screen));
}

// Her three pictures in plain colours (registered before the scene looks them up), a blue
// background and a thin character 800 pixels high.
void WriteHer(AdvRun& run) {
    WriteSolidPng(run.Path("data/img/bg.png"), gamelib::kWorkScreenWidth,
                  gamelib::kWorkScreenHeight, kBlue);
    WriteSolidPng(run.Path("data/img/thin.png"), 20, 800, kOrange);
    RegisterNamedScreen(u"OBJGIRLFRIENDIMAGE", SolidScreen(480, 610, kPink));
    RegisterNamedScreen(u"OBJGIRLFRIENDEXPIMAGE", SolidScreen(480, 311, kGreen));
    RegisterNamedScreen(u"OBJGIRLFRIENDPSEXPIMAGE", SolidScreen(480, 311, kPurple));
}

std::string At(AdvRun& run, int x, int y) {
    return RgbText(ScreenPixel(run, x, y));
}

const ADVGirlfriendLayer& Her(AdvRun& run) {
    return run.scene()->girlfriendLayer;
}

TEST(GirlfriendLayer, ShowTypesAppearOverTheirUpdates) {
    // GirlfriendShow face, type, milliseconds.
    const std::vector<ShowCase> cases = {
        {"0,0,0", "none", 1, false},
        {"0,-2,500", "none", 1, false},  // below 0 is the plain picture
        {"0,1,0", "none", 1, true},
        {"0,2,500", typeid(PartsADV彼女立ち絵フェード).name(), 16, false},
        {"0,3,500", typeid(PartsADV彼女立ち絵シルエットフェード).name(), 16, true},
        {"0,7,500", typeid(PartsADV彼女立ち絵シルエットフェード).name(), 16, true},  // as 3
    };
    ExpectShows(cases, "[GirlfriendShow]", "", WriteHer, 18, Her);
}

TEST(GirlfriendLayer, DeleteTypesAndWhatTheyWaitFor) {
    // Gone is when nothing of her shows any more.
    const std::vector<DeleteCase> cases = {
        {"[GirlfriendShow]0,0,0\n[GirlfriendDel]0", "none", 1, 1},
        {"[GirlfriendShow]0,1,0\n[GirlfriendDel]1", "none", 1, 1},
        {"[GirlfriendShow]0,0,0\n[GirlfriendDel]2,500", typeid(PartsADV彼女立ち絵フェード).name(),
         1, 16},
        {"[GirlfriendShow]0,1,0\n[GirlfriendDel]9,1000",
         typeid(PartsADV彼女立ち絵シルエットフェード).name(), 1, 31},
        // Her own fade-in holds the delete back until it has ended (update 16).
        {"[GirlfriendShow]0,2,500\n[GirlfriendDel]0", "none", 16, 16},
        // Hidden: the delete only steps on.
        {"[GirlfriendDel]2,500", "none", 1, 1},
    };
    ExpectDeletes(cases, WriteHer, Her, [](const ADVGirlfriendLayer& her) {
        return her.shown || her.appearing || her.disappearing;
    });
}

TEST(GirlfriendLayer, PictureSilhouetteAndFadeByPixel) {
    // At scale 1 her 480x610 body covers (160, -10)-(640, 600) and her face the top 311 rows
    // of it, down to y 300.
    struct Case {
        const char* commands;
        int update;  // the frame looked at
        bool clickBefore2;
        std::vector<std::pair<std::pair<int, int>, std::string>> pixels;
    };
    const std::string blue = RgbText(kBlue), pink = RgbText(kPink), green = RgbText(kGreen);
    const std::vector<Case> cases = {
        {"[GirlfriendShow]0,0,0",
         1,
         false,
         {{{400, 300}, green},
          {{400, 301}, pink},
          {{160, 500}, pink},
          {{159, 500}, blue},
          {{639, 500}, pink},
          {{640, 500}, blue}}},
        // Black at level 180 keeps 75/255 of the blue, over face and body alike.
        {"[GirlfriendShow]0,1,0", 1, false, {{{400, 100}, "0,0,59"}, {{400, 500}, "0,0,59"}}},
        // A later plain show replaces the silhouette by her picture.
        {"[GirlfriendShow]0,1,0\n[Click]\n[GirlfriendShow]0,0,0",
         2,
         true,
         {{{400, 100}, green}, {{400, 500}, pink}}},
        // Fading in, body and face are one picture at level 17: the face over blue is
        // green * 17/255 + blue * 238/255 = (0, 10, 187). Body and face faded one over the
        // other would let the body show through the face: (12, 19, 184).
        {"[GirlfriendShow]0,2,500",
         2,
         false,
         {{{400, 100}, "0,10,187"}, {{400, 500}, "13,10,197"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        AdvRun run(std::string("#\n[BG]0,0,800,600,0,0,data/img/bg.png\n") + c.commands +
                   "\n[Click]\n");
        std::vector<std::string> seen, expected;
        run.Start(false, [&] { WriteHer(run); });
        run.Run(
            c.update,
            [&](int u) {
                if (u == 2 && c.clickBefore2) AdvRun::engine().HandleClick();
            },
            [&](int u) {
                if (u != c.update) return;
                for (const auto& [xy, colour] : c.pixels) {
                    seen.push_back(At(run, xy.first, xy.second));
                    expected.push_back(colour);
                }
            });
        EXPECT_EQ(seen, expected);
    }
}

TEST(GirlfriendLayer, FaceCommandsKeepTheOnlyFace) {
    // GirlfriendFace with any number still shows her one face; the script steps on.
    AdvRun run(
        "#\n[BG]0,0,800,600,0,0,data/img/bg.png\n[GirlfriendShow]0,0,0\n[GirlfriendFace]1\n"
        "[GirlfriendFace]-3\n[Click]\n");
    std::vector<int> faces;
    std::string faceArea;
    int32_t code = -1;
    run.Start(false, [&] { WriteHer(run); });
    run.Run(2, nullptr, [&](int u) {
        faces.push_back(run.scene()->girlfriendLayer.face);
        code = AdvRun::engine().CurrentCode();
        if (u == 2) faceArea = At(run, 400, 100);
    });
    EXPECT_EQ(faces, (std::vector<int>{0, 0}));
    EXPECT_EQ(code, kAdvClick);
    EXPECT_EQ(faceArea, RgbText(kGreen));
}

TEST(GirlfriendLayer, ATallCharacterShrinksHerToo) {
    // thin.png is 800 high, so the scale is 0.75: her body is 360x457 at (220, 143)-(580,
    // 600), her face 233 rows high down to y 375. When thin.png leaves she is full size
    // again: (160, -10)-(640, 600), the face down to y 300.
    AdvRun run(
        "#\n[BG]0,0,800,600,0,0,data/img/bg.png\n[CharaShow]1,0,0,0,data/img/thin.png\n"
        "[GirlfriendShow]0,0,0\n[Click]\n[CharaDel]1\n[Click]\n");
    std::vector<std::string> shrunk, full;
    const std::string blue = RgbText(kBlue), pink = RgbText(kPink), green = RgbText(kGreen);
    run.Start(false, [&] { WriteHer(run); });
    run.Run(
        2,
        [&](int u) {
            if (u == 2) AdvRun::engine().HandleClick();
        },
        [&](int u) {
            std::vector<std::string>& out = u == 1 ? shrunk : full;
            for (auto [x, y] : std::vector<std::pair<int, int>>{{219, 500},
                                                                {220, 500},
                                                                {579, 500},
                                                                {580, 500},
                                                                {400, 142},
                                                                {400, 143},
                                                                {400, 375},
                                                                {400, 376},
                                                                {160, 500}})
                out.push_back(At(run, x, y));
        });
    EXPECT_EQ(shrunk,
              (std::vector<std::string>{blue, pink, pink, blue, blue, green, green, pink, blue}));
    EXPECT_EQ(full,
              (std::vector<std::string>{pink, pink, pink, pink, green, green, pink, pink, pink}));
}

TEST(GirlfriendLayer, PsModeWearsTheSecondFaceButARunningFadeKeepsItsOwn) {
    AdvRun run("#\n[BG]0,0,800,600,0,0,data/img/bg.png\n[GirlfriendShow]0,2,1000\n[PS]\n[Click]\n");
    std::string during, after;
    bool partKeptItsFace = false, layerSwitched = false;
    run.Start(false, [&] { WriteHer(run); });
    run.Run(32, nullptr, [&](int u) {
        const ADVGirlfriendLayer& her = run.scene()->girlfriendLayer;
        if (u == 2) {
            // Level 8 of the green face over blue: (0, 5, 194).
            during = At(run, 400, 100);
            layerSwitched = her.expression == her.psExpression && her.psExpression != 0;
            partKeptItsFace = her.appearPart && her.appearPart->expression == her.normalExpression;
        }
        if (u == 32) after = At(run, 400, 100);
    });
    EXPECT_TRUE(layerSwitched);
    EXPECT_TRUE(partKeptItsFace);
    EXPECT_EQ(during, "0,5,194");
    EXPECT_EQ(after, RgbText(kPurple));
}

TEST(GirlfriendLayer, AResumedPlayShowsHerAsAtTheChunkStart) {
    struct Case {
        int shown, silhouette;
    };
    for (const Case c : {Case{1, 0}, Case{1, 1}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.shown) + std::to_string(c.silhouette));
        AdvRun run("#\n[Text]one\n[Click]\n#\n[Text]two\n[Click]\n");
        run.Start(true, [&] {
            ADVEngine& e = AdvRun::engine();
            e.currentChunk = 1;
            e.currentCommand = 0;
            e.chunkStartDisplay.girlfriendShown = c.shown;
            e.chunkStartDisplay.girlfriendSilhouette = c.silhouette;
            e.currentDisplay = e.chunkStartDisplay;
            ASSERT_TRUE(TempData::WriteCurrent());
            e.ResetForNewPlay();
        });
        run.Run(1, nullptr, [&](int) {
            const ADVGirlfriendLayer& her = run.scene()->girlfriendLayer;
            EXPECT_EQ(her.shown, c.shown != 0);
            EXPECT_FALSE(her.appearing);
            EXPECT_EQ(her.silhouettePart != nullptr, c.silhouette != 0);
        });
    }
}

TEST(GirlfriendLayer, HerSilhouetteIsDrawnAgainAfterHerPictures) {
    // A graphics reset wipes her pictures and her silhouette. The silhouette must be rendered
    // from her pictures once they are drawn again, or it stays empty.
    AdvRun run("#\n[GirlfriendShow]0,1,0\n[Click]\n");
    run.LinkDemoData();
    std::vector<gamelib::Pixel> before, after;
    auto silhouetteScreen = [&]() -> gamelib::ScreenRef {
        const auto* part = dynamic_cast<const PartsADV彼女立ち絵シルエット*>(
            run.scene()->girlfriendLayer.silhouettePart.get());
        if (!part) return {};
        return part->silhouetteScreen;
    };
    auto wipe = [](gamelib::ScreenRef screen) {
        int w = 0, h = 0;
        gamelib::GetPictureSize(screen, &w, &h);
        gamelib::WritePixels(screen, std::vector<gamelib::Pixel>(static_cast<size_t>(w) * h));
    };
    run.Start(false, [&] {
        const CoupleData* c = g_coupleData.get();
        RegisterNamedScreen(u"OBJGIRLFRIENDIMAGE",
                            gamelib::Share(ComposeGirlfriendBody(c->hair, c->body)));
        RegisterNamedScreen(
            u"OBJGIRLFRIENDEXPIMAGE",
            gamelib::Share(ComposeGirlfriendFace(c->nose, c->mouth, c->frontHair, c->eye)));
        RegisterNamedScreen(u"OBJGIRLFRIENDPSEXPIMAGE",
                            gamelib::Share(ComposeGirlfriendFace(0, 0, c->frontHair, 0)));
    });
    run.Run(
        3,
        [&](int u) {
            if (u != 3) return;
            ASSERT_TRUE(silhouetteScreen());
            before = ReadScreen(silhouetteScreen());
            wipe(silhouetteScreen());
            for (const char16_t* key :
                 {u"OBJGIRLFRIENDIMAGE", u"OBJGIRLFRIENDEXPIMAGE", u"OBJGIRLFRIENDPSEXPIMAGE"})
                wipe(FindNamedScreen(key));
            GraphicsResetPending = true;
        },
        [&](int u) {
            if (u == 3) after = ReadScreen(silhouetteScreen());
        });
    size_t covered = 0;
    for (const gamelib::Pixel& p : before) covered += p.a != 0;
    EXPECT_GT(covered, 0u);
    EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace halvenne::advtest
