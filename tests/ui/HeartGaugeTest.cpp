// The heart gauge: hearts and number for given points, the stepping toward new points, the
// flares, the fades and the card form.
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "adv/PartsHeartGauge.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/SystemData.h"
#include "gamelib/WorkScreen.h"
#include "script/ADVEngine.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;

class HeartGaugeTest : public UiFixture {
  protected:
    // A visible gauge that has taken the points as they are.
    void ShowWith(PartsHeartGauge& gauge, int points) {
        // Setting the show flag before the single update lets that one update take the points. A
        // hidden gauge does not step; see HiddenGaugeDoesNotStepAndCatchesUpWhenShown.
        g_systemData->Modify().heartPoints = points;
        g_advEngine->showHeartGauge = true;
        gauge.Update();
    }
    // The heart cells drawn, read back from a drawing of the gauge: 'F' full, 'H' half,
    // 'E' empty, by comparing each cell with the picture's cells.
    static std::string Hearts(const PartsHeartGauge& gauge) {
        const int screen =
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        // The copy is drawn, so the gauge under test keeps its own flare and fade state for later
        // assertions.
        PartsHeartGauge quiet = gauge;  // without flares, at full level
        quiet.flareA.fill(0);
        quiet.flareB.fill(0);
        quiet.flareC.fill(0);
        quiet.bigFlare = 0;
        quiet.alpha = 255;
        quiet.Draw();
        std::vector<Pixel> px;
        int w, h;
        gamelib::ReadPixels(screen, &px, &w, &h);
        const gamelib::SharedPicture sheet = GetCachedImage("data/img/heart.png");
        // The plain HUD gauge reads its cells from the sheet's top row. Heroine style and the card
        // form read from the row 35 pixels down.
        const int row = gauge.hudForm && !g_advEngine->heroineStyle ? 0 : 35;
        std::string out;
        // Only the cells' opaque pixels count: the card form has its own backing.
        for (int k = 0; k < 5; ++k)
            out += SheetCellAt(px, w, gauge.x + 31 * k, gauge.y, sheet, row, 31, 35,
                               {{0, 'E'}, {31, 'H'}, {62, 'F'}}, '?');
        // The draw target goes back to the back buffer before the screen is released, so nothing
        // is left drawing into a freed picture.
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::ReleasePicture(screen);
        return out;
    }
};

// The number is the tens of the points, and the hearts show the remainder at two points a heart.
// For 137: tens 13, remainder 7, which is 3 full hearts and a half, so FFFHE. 10 reads 1 with no
// hearts; 9 reads FFFFH.
TEST_F(HeartGaugeTest, PointsShownAsTensAndHearts) {
    struct Case {
        int points;
        const char16_t* number;
        const char* hearts;
    };
    for (const Case& c :
         {Case{137, u"13", "FFFHE"}, Case{0, u"0", "EEEEE"}, Case{9, u"0", "FFFFH"},
          Case{10, u"1", "EEEEE"}, Case{8, u"0", "FFFFE"}, Case{1, u"0", "HEEEE"}}) {
        SCOPED_TRACE(c.points);
        PartsHeartGauge gauge;
        ShowWith(gauge, c.points);
        EXPECT_EQ(gauge.numberText, c.number);
        EXPECT_EQ(Hearts(gauge), c.hearts);
    }
}

// Hearts picks its sheet row from heroineStyle, so the same half-heart pattern is expected from
// either row.
TEST_F(HeartGaugeTest, HeroineStyleDrawsThePinkRow) {
    PartsHeartGauge gauge;
    ShowWith(gauge, 5);
    g_advEngine->heroineStyle = true;
    EXPECT_EQ(Hearts(gauge), "FFHEE");
    g_advEngine->heroineStyle = false;
    EXPECT_EQ(Hearts(gauge), "FFHEE");
}

TEST_F(HeartGaugeTest, StepsTwoPointsEveryTenUpdates) {
    PartsHeartGauge gauge;
    ShowWith(gauge, 20);
    g_systemData->Modify().heartPoints = 23;
    std::vector<int> shown;
    for (int n = 0; n < 30; ++n) {
        gauge.Update();
        shown.push_back(gauge.shownValue);
    }
    // 20 -> 22 at the first step (passing 21), 23 ten updates later, then no more.
    const auto first = std::find(shown.begin(), shown.end(), 22);
    ASSERT_NE(first, shown.end());
    EXPECT_LT(first - shown.begin(), 10);
    EXPECT_EQ(std::find(shown.begin(), shown.end(), 21), shown.end());
    // After the jump to 22, the value holds for exactly ten updates before the last step to 23.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 22), 10);
    EXPECT_EQ(shown.back(), 23);
    EXPECT_EQ(gauge.numberText, u"2");
}

// A downward change rewrites the number on the first update, while the shown value drops only at
// the next step.
TEST_F(HeartGaugeTest, DownStepFlaresTheTailAndChangesTheNumberAtOnce) {
    PartsHeartGauge gauge;
    ShowWith(gauge, 30);
    EXPECT_EQ(gauge.numberText, u"3");
    g_systemData->Modify().heartPoints = 29;
    gauge.Update();
    EXPECT_EQ(gauge.numberText, u"2");
    int n = 0;
    while (gauge.shownValue == 30 && n++ < 10) gauge.Update();
    EXPECT_EQ(gauge.shownValue, 29);
    EXPECT_NE(gauge.bigFlare, 0);
    EXPECT_NE(gauge.flareB[4], 0);
    // A flare ends after 21 updates.
    int updates = 1;
    while (gauge.bigFlare != 0 && updates < 100) {
        gauge.Update();
        ++updates;
    }
    // The count starts at 1 to include the update that raised the flare.
    EXPECT_EQ(updates, 21);
    EXPECT_EQ(gauge.flareB[4], 0);
}

TEST_F(HeartGaugeTest, FadesInWhenAskedAndOutNinetyUpdatesAfterDismissal) {
    PartsHeartGauge gauge;
    g_systemData->Modify().heartPoints = 4;
    gauge.Update();
    EXPECT_EQ(gauge.alpha, 0);
    g_advEngine->showHeartGauge = true;
    std::vector<int> in;
    for (int n = 0; n < 14; ++n) {
        gauge.Update();
        in.push_back(gauge.alpha);
    }
    // Fading in adds 20 a step: 20, 40 … 240 on the twelfth update, then stops at 255.
    EXPECT_EQ(in.front(), 20);
    EXPECT_EQ(in[11], 240);
    EXPECT_EQ(in[12], 255);
    g_advEngine->showHeartGauge = false;
    for (int n = 0; n < 89; ++n) gauge.Update();
    // The gauge is already marked not visible while its alpha still stands at 255. The fade-out
    // starts only on the ninetieth update.
    EXPECT_FALSE(gauge.visible);
    EXPECT_EQ(gauge.alpha, 255);
    gauge.Update();
    // Fading out takes 5 a step. From 250 it needs 50 more updates to reach 0, and the 60 given
    // show it stays there.
    EXPECT_EQ(gauge.alpha, 250);
    for (int n = 0; n < 60; ++n) gauge.Update();
    EXPECT_EQ(gauge.alpha, 0);
}

TEST_F(HeartGaugeTest, HiddenGaugeDoesNotStepAndCatchesUpWhenShown) {
    PartsHeartGauge gauge;
    g_systemData->Modify().heartPoints = 10;
    gauge.Update();
    g_systemData->Modify().heartPoints = 14;
    for (int n = 0; n < 30; ++n) gauge.Update();
    EXPECT_EQ(gauge.shownValue, 10);
    g_advEngine->showHeartGauge = true;
    for (int n = 0; n < 11; ++n) gauge.Update();
    // The steps run 10→12 at once, then 14 ten updates later, so 11 updates are enough.
    EXPECT_EQ(gauge.shownValue, 14);
}

TEST_F(HeartGaugeTest, NegativePointsNeverIndexOutsideTheHearts) {
    PartsHeartGauge gauge;
    ShowWith(gauge, 0);
    g_systemData->Modify().heartPoints = -7;
    // Stepping down by two gives 0→-2→-4→-6, then -7 for the last odd point. That is four steps,
    // well within 60 updates.
    for (int n = 0; n < 60; ++n) gauge.Update();
    EXPECT_EQ(gauge.shownValue, -7);
    g_systemData->Modify().heartPoints = 3;
    for (int n = 0; n < 80; ++n) gauge.Update();
    // Back up, it needs five steps, -7→-5→-3→-1→1→3, about 41 updates, within the 80 given.
    EXPECT_EQ(gauge.shownValue, 3);
}

TEST_F(HeartGaugeTest, CardFormShowsItsValueClampedOnlyBySetCard) {
    PartsHeartGauge card(11, u"ゆい");
    EXPECT_EQ(card.shownValue, 11);
    EXPECT_EQ(card.labelText, u"ゆいちゃんとの親密度");
    card.SetCard(11, u"ゆい");
    // The constructor keeps 11 as given, but SetCard clamps to the range 2..10. So 0 shows 2
    // (FEEEE) and 7 shows FFFHE.
    EXPECT_EQ(card.shownValue, 10);
    EXPECT_EQ(Hearts(card), "FFFFF");
    card.SetCard(0, u"ゆい");
    EXPECT_EQ(card.shownValue, 2);
    EXPECT_EQ(Hearts(card), "FEEEE");
    card.SetCard(7, u"ゆい");
    EXPECT_EQ(Hearts(card), "FFFHE");
}

TEST_F(HeartGaugeTest, MissingPictureDrawsNothing) {
    PartsHeartGauge gauge;
    ShowWith(gauge, 5);
    // With no picture and no number text, Draw must leave every pixel of the cleared screen at
    // zero.
    gauge.heartPicture.reset();
    gauge.numberText.clear();
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    gamelib::SetDrawTarget(screen);
    gamelib::ClearDrawTarget();
    gauge.Draw();
    std::vector<Pixel> px;
    int w, h;
    gamelib::ReadPixels(screen, &px, &w, &h);
    for (const Pixel& p : px) ASSERT_EQ(p, Pixel{});
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

}  // namespace
}  // namespace halvenne::uitest
