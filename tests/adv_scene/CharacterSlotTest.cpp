// Character pictures in the running date: the appearing and disappearing transitions by update
// count and by pixel, commands that wait for a slot's own transition, the shared scale of tall
// pictures, a resumed screen and the silhouettes after a graphics reset.
#include <gtest/gtest.h>

#include "AdvSceneHarness.h"
#include "adv/PartsADVCharacterAppearfromSilhouette.h"
#include "adv/PartsADVCharacterFade.h"
#include "adv/PartsADVCharacterSilhouette.h"
#include "adv/PartsADVCharacterSilhouetteFade.h"
#include "frame/Globals.h"
#include "gamelib/WorkScreen.h"
#include "script/TempData.h"

namespace halvenne::advtest {
namespace {

// Opaque colours: a blue background and an orange character.
constexpr gamelib::Pixel kBlue = {0, 0, 200, 255};
constexpr gamelib::Pixel kOrange = {200, 100, 50, 255};

// A background and two character pictures: a.png 100x400 and tall.png 400x800.
void WritePeople(AdvRun& run) {
    WriteSolidPng(run.Path("data/img/bg.png"), gamelib::kWorkScreenWidth,
                  gamelib::kWorkScreenHeight, kBlue);
    WriteSolidPng(run.Path("data/img/a.png"), 100, 400, kOrange);
    WriteSolidPng(run.Path("data/img/tall.png"), 400, 800, kOrange);
}

const ADVCharacterSlot& Slot0(AdvRun& run) {
    return *run.scene()->characterSlots[0];
}

TEST(CharacterSlots, ShowTypesAppearOverTheirUpdates) {
    // The CharaShow for slot 0. A transition made in update 1 takes its first step in update 2;
    // a silhouette stays a black shape.
    const std::vector<ShowCase> cases = {
        {"0,0,0,0", "none", 1, false},
        {"0,0,9,500", "none", 1, false},  // an unknown type is the plain picture
        {"0,0,1,500", "none", 1, true},
        {"0,0,2,500", typeid(PartsADVCharacterFade).name(), 16, false},
        {"0,0,2,0", typeid(PartsADVCharacterFade).name(), 2, false},  // no time: one update
        {"0,0,3,500", typeid(PartsADVCharacterSilhouetteFade).name(), 16, true},
        {"0,0,4,1000", typeid(PartsADVCharacterAppearfromSilhouette).name(), 31, false},
    };
    ExpectShows(cases, "[CharaShow]", ",data/img/a.png", WritePeople, 32, Slot0);
}

TEST(CharacterSlots, DeleteTypesAndWhatTheyWaitFor) {
    // Slot 0's CharaDel; empty is when the slot holds no picture and runs no transition.
    const std::vector<DeleteCase> cases = {
        {"[CharaShow]0,0,0,0,data/img/a.png\n[CharaDel]0,0", "none", 1, 1},
        {"[CharaShow]0,0,0,0,data/img/a.png\n[CharaDel]0,7,500", "none", 1, 1},
        {"[CharaShow]0,0,0,0,data/img/a.png\n[CharaDel]0,2,500",
         typeid(PartsADVCharacterFade).name(), 1, 16},
        {"[CharaShow]0,0,1,0,data/img/a.png\n[CharaDel]0,3,1000",
         typeid(PartsADVCharacterSilhouetteFade).name(), 1, 31},
        // The slot's own fade-in holds the delete back until it has ended (update 16).
        {"[CharaShow]0,0,2,500,data/img/a.png\n[CharaDel]0,0", "none", 16, 16},
        // An empty slot: the delete only steps on.
        {"[CharaDel]0,2,500", "none", 1, 1},
    };
    ExpectDeletes(cases, WritePeople, Slot0, [](const ADVCharacterSlot& slot) {
        return slot.picture != 0 || slot.appearing || slot.disappearing;
    });
}

TEST(CharacterSlots, ASlotTakesNoCommandWhileItsOwnTransitionRuns) {
    // Slot 0 fades in over updates 2 to 16. The commands for slot 1 go on meanwhile; the
    // CharaDel for slot 0 waits for the fade to end, then fades slot 0 out over 17 to 31.
    AdvRun run(
        "#\n[CharaShow]0,0,2,500,data/img/a.png\n[CharaDel]1,0\n"
        "[CharaShow]1,0,0,0,data/img/a.png\n[CharaDel]0,2,500\n[Click]\n");
    std::vector<int32_t> codes;
    std::vector<bool> slot0Held, slot1Held;
    run.Start(false, [&] { WritePeople(run); });
    run.Run(31, nullptr, [&](int) {
        codes.push_back(AdvRun::engine().CurrentCode());
        slot0Held.push_back(run.scene()->characterSlots[0]->picture != 0);
        slot1Held.push_back(run.scene()->characterSlots[1]->shown);
    });
    EXPECT_EQ(codes[0], kAdvCharaDel);  // slot 1's CharaDel of an empty slot: only a step on
    EXPECT_EQ(codes[1], kAdvCharaShow);
    EXPECT_TRUE(slot1Held[2]);
    for (int u = 3; u <= 15; ++u) EXPECT_EQ(codes[u - 1], kAdvCharaDel) << "update " << u;
    EXPECT_EQ(codes[15], kAdvClick);
    EXPECT_TRUE(slot0Held[29]);
    EXPECT_FALSE(slot0Held[30]);
}

TEST(CharacterSlots, TransitionsBlendExactly) {
    // Over blue (0, 0, 200), orange (200, 100, 50) at level L in mode 17 gives
    // rgb = orange * L / 255 + blue * (255 - L) / 255, each term rounded.
    struct Case {
        const char* show;
        gamelib::Pixel afterUpdate1;
    };
    const std::vector<Case> cases = {
        // Fade in over 15 updates: level 17 after the first.
        {"0,0,2,500", {13, 7, 190, 255}},
        // Silhouette: black at level 180 keeps 75/255 of the blue.
        {"0,0,1,0", {0, 0, 59, 255}},
        // Silhouette fade in: 180 / 15 = level 12 of black.
        {"0,0,3,500", {0, 0, 191, 255}},
        // From the silhouette: black at 255 - 8 = 247, then orange at level 8 over it.
        {"0,0,4,1000", {6, 3, 8, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        AdvRun run(std::string("#\n[BG]0,0,800,600,0,0,data/img/bg.png\n[CharaShow]") + c.show +
                   ",data/img/a.png\n[Click]\n");
        gamelib::Pixel seen{}, outside{};
        run.Start(false, [&] { WritePeople(run); });
        run.Run(2, nullptr, [&](int u) {
            // The 100x400 picture of slot 0 covers (350, 200)-(450, 600); the CharaShow is
            // taken in update 1 and its part updated first in update 2.
            if (u != 2) return;
            seen = ScreenPixel(run, 400, 250);
            outside = ScreenPixel(run, 349, 250);
        });
        EXPECT_EQ(RgbaText(seen), RgbaText(c.afterUpdate1));
        EXPECT_EQ(RgbaText(outside), RgbaText(kBlue));
    }
}

TEST(CharacterSlots, ATallPictureShrinksEveryoneUntilItLeaves) {
    // tall.png is 800 pixels high: while it stands in slot 1, the scale is 600 / 800.
    AdvRun run(
        "#\n[BG]0,0,800,600,0,0,data/img/bg.png\n[CharaShow]0,0,0,0,data/img/a.png\n"
        "[CharaShow]1,0,0,0,data/img/tall.png\n[Click]\n[CharaDel]1,0\n[Click]\n");
    std::vector<float> scales;
    std::vector<std::string> top, shrunkTop, tallLeft;
    run.Start(false, [&] { WritePeople(run); });
    run.Run(
        3,
        [&](int u) {
            if (u == 3) AdvRun::engine().HandleClick();
        },
        [&](int) {
            scales.push_back(ADVCharacterSlot::sharedScale);
            // a.png at 0.75 is 75x300: its top edge moves from y 200 to y 300.
            top.push_back(RgbaText(ScreenPixel(run, 400, 250)));
            shrunkTop.push_back(RgbaText(ScreenPixel(run, 400, 300)));
            // tall.png at 0.75 is 300x600 about x 210: (60, 0)-(360, 600).
            tallLeft.push_back(RgbaText(ScreenPixel(run, 60, 10)) + "|" +
                               RgbaText(ScreenPixel(run, 59, 10)));
        });
    EXPECT_EQ(scales, (std::vector<float>{1.0f, 0.75f, 1.0f}));
    EXPECT_EQ(top[1], RgbaText(kBlue));
    EXPECT_EQ(shrunkTop[1], RgbaText(kOrange));
    EXPECT_EQ(tallLeft[1], RgbaText(kOrange) + "|" + RgbaText(kBlue));
    EXPECT_EQ(top[2], RgbaText(kOrange));  // back at full size once tall.png has gone
}

TEST(CharacterSlots, TheScaleOfALeavingDateDoesNotStay) {
    {
        AdvRun run("#\n[CharaShow]2,0,0,0,data/img/tall.png\n[Click]\n");
        run.Start(false, [&] { WritePeople(run); });
        run.Run(1, nullptr, [](int) { EXPECT_EQ(ADVCharacterSlot::sharedScale, 0.75f); });
    }
    EXPECT_EQ(ADVCharacterSlot::sharedScale, 1.0f);
}

TEST(CharacterSlots, AResumedPlayShowsTheChunkStartWithoutTransitions) {
    AdvRun run("#\n[Text]one\n[Click]\n#\n[Text]two\n[Click]\n");
    run.Start(true, [&] {
        WritePeople(run);
        ADVEngine& e = AdvRun::engine();
        e.currentChunk = 1;
        e.currentCommand = 0;
        e.chunkStartDisplay.slotPicture[2] = u"data/img/tall.png";
        e.chunkStartDisplay.slotShown[2] = 1;
        e.chunkStartDisplay.slotPicture[3] = u"data/img/a.png";
        e.chunkStartDisplay.slotShown[3] = 1;
        e.chunkStartDisplay.slotSilhouette[3] = 1;
        e.chunkStartDisplay.slotPicture[4] = u"data/img/a.png";  // booked but not shown
        e.currentDisplay = e.chunkStartDisplay;
        ASSERT_TRUE(TempData::WriteCurrent());
        e.ResetForNewPlay();
    });
    run.Run(1, nullptr, [&](int) {
        const SceneADV* s = run.scene();
        const ADVCharacterSlot& tall = *s->characterSlots[2];
        EXPECT_TRUE(tall.shown);
        EXPECT_EQ(tall.pictureHeight, 800);
        EXPECT_FALSE(tall.appearing);
        EXPECT_EQ(tall.silhouettePart, nullptr);
        const ADVCharacterSlot& shape = *s->characterSlots[3];
        EXPECT_TRUE(shape.shown);
        EXPECT_NE(shape.silhouettePart, nullptr);
        EXPECT_EQ(s->characterSlots[4]->picture, nullptr);
        EXPECT_EQ(ADVCharacterSlot::sharedScale, 0.75f);
    });
}

TEST(CharacterSlots, SilhouettesAreDrawnAgainAfterAGraphicsReset) {
    // Slot 0 stands as a silhouette, slot 1 is half-way through a silhouette fade: both
    // screens are wiped, as a lost device would leave them, and must come back.
    AdvRun run(
        "#\n[CharaShow]0,0,1,0,data/img/a.png\n[CharaShow]1,0,4,2000,data/img/a.png\n"
        "[Click]\n");
    std::vector<gamelib::Pixel> before0, before1;
    auto screenOf = [&](int slot) -> gamelib::ScreenRef {
        const PartsADVCharacter* part = slot == 0
                                            ? run.scene()->characterSlots[0]->silhouettePart.get()
                                            : run.scene()->characterSlots[1]->appearPart.get();
        if (const auto* s = dynamic_cast<const PartsADVCharacterSilhouette*>(part))
            return s->silhouetteScreen;
        if (const auto* s = dynamic_cast<const PartsADVCharacterAppearfromSilhouette*>(part))
            return s->silhouetteScreen;
        return {};
    };
    run.Start(false, [&] { WritePeople(run); });
    run.Run(
        4,
        [&](int u) {
            if (u != 4) return;
            for (int slot : {0, 1}) {
                const gamelib::ScreenRef screen = screenOf(slot);
                ASSERT_TRUE(screen);
                (slot == 0 ? before0 : before1) = ReadScreen(screen);
                gamelib::WritePixels(screen,
                                     std::vector<gamelib::Pixel>(100 * 400, gamelib::Pixel{}));
            }
            GraphicsResetPending = true;
        },
        [&](int u) {
            if (u != 4) return;
            EXPECT_EQ(before0[0].a, 255);  // the black shape of an opaque picture
            EXPECT_TRUE(ReadScreen(screenOf(0)) == before0);
            EXPECT_TRUE(ReadScreen(screenOf(1)) == before1);
        });
}

}  // namespace
}  // namespace halvenne::advtest
