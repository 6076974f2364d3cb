// The looks scene played through by a clicking player: accepting her as she is, changing parts
// for heart points, and taking the photo's look, each returning to the date with its backlog.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DreamSceneHarness.h"
#include "frame/CoupleData.h"
#include "frame/GirlfriendPicture.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "script/ADVEngine.h"

namespace halvenne::scenetest {
namespace {

bool SamePixels(gamelib::PictureRef a, gamelib::PictureRef b) {
    std::vector<gamelib::Pixel> pa, pb;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    return gamelib::ReadPixels(a, &pa, &wa, &ha) && gamelib::ReadPixels(b, &pb, &wb, &hb) &&
           wa == wb && ha == hb && pa == pb;
}

// What the date scene found when the looks scene handed over.
struct Handover {
    bool reached = false;
    bool sameBacklog = false;
    bool bodyRegistered = false;
    bool faceRegistered = false;
    bool psFaceIsPhotoWithHerFrontHair = false;
    bool dreamDone = false;
    bool heroineStyle = true;
    bool showHeartGauge = true;
    int counterDA = -1;
    int heartPoints = -1;
    CoupleData couple;
};

constexpr int kKeyEnter = 28;

Handover Examine(DreamRun& run, const gamelib::SharedScreen& body,
                 const gamelib::SharedScreen& face) {
    Handover h;
    SceneADV* adv = run.adv();
    if (!adv) return h;
    h.reached = true;
    h.sameBacklog = adv->backlogWindow.get() == run.backlog;
    h.bodyRegistered = body && FindNamedScreen(u"OBJGIRLFRIENDIMAGE") == body;
    h.faceRegistered = face && FindNamedScreen(u"OBJGIRLFRIENDEXPIMAGE") == face;
    const gamelib::ScreenHandle expected = ComposeGirlfriendFace(0, 0, g_coupleData->frontHair, 0);
    h.psFaceIsPhotoWithHerFrontHair =
        SamePixels(FindNamedScreen(u"OBJGIRLFRIENDPSEXPIMAGE"), expected);
    h.dreamDone = g_advEngine->dreamDone;
    h.heroineStyle = g_advEngine->heroineStyle;
    h.showHeartGauge = g_advEngine->showHeartGauge;
    h.counterDA = g_advEngine->counters[kCounterDA];
    h.heartPoints = g_systemData->values().heartPoints;
    h.couple = *g_coupleData;
    return h;
}

TEST(DreamFlow, AcceptingHerHandsHerPicturesAndTheBacklogToTheDate) {
    // Whether "違うっ！！" is offered after the reveal: only with heart points, and only once the
    // first route has been cleared.
    // A player deciding with keys finds the keyboard cursor already on the accept button.
    struct Case {
        const char* name;
        int heartPoints;
        int routes;
        bool byKeys;
        std::vector<int> gridAfterReveal;
    };
    const Case cases[] = {
        {"no heart points, with the keyboard", 0, 1, true, {0}},
        {"first route not cleared", 20, 0, false, {0}},
        {"first route cleared", 20, 1, false, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DreamRun run;
        run.Start([&] {
            g_systemData->Modify().heartPoints = c.heartPoints;
            g_systemData->Modify().routeClearBits = c.routes;
            g_coupleData->hair = 3;
            g_coupleData->eye = 4;
            LastDecideByKeys = c.byKeys;
        });
        std::vector<int> states;
        std::vector<int> grid;
        gamelib::SharedScreen body, face;
        Handover h;
        run.Run(3000, [&](int u) {
            if (SceneDream* d = run.dream()) {
                if (states.empty() || states.back() != d->state) states.push_back(d->state);
                if (d->state == SceneDream::kFaceReveal) {
                    grid.assign(d->cursorGrid.cells.begin(), d->cursorGrid.cells.end());
                }
                body = d->bodyPicture;
                face = d->facePicture;
                if (u % 3 == 0 && c.byKeys) gamelib::headless::InjectKeyTap(kKeyEnter);
                if (u % 3 == 0 && !c.byKeys) Click(kAcceptX, kAcceptY);
                return true;
            }
            h = Examine(run, body, face);
            return false;
        });
        ASSERT_TRUE(h.reached);
        EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(grid, c.gridAfterReveal);
        EXPECT_TRUE(h.sameBacklog);
        EXPECT_TRUE(h.bodyRegistered);
        EXPECT_TRUE(h.faceRegistered);
        EXPECT_TRUE(h.psFaceIsPhotoWithHerFrontHair);
        EXPECT_TRUE(h.dreamDone);
        EXPECT_FALSE(h.heroineStyle);
        EXPECT_EQ(h.counterDA, 0);
        EXPECT_EQ(h.heartPoints, c.heartPoints);
        EXPECT_EQ(h.couple.hair, 3);
        EXPECT_EQ(h.couple.eye, 4);
    }
}

// Plays the scene to its part menu: accepted twice, then "違うっ！！". menu(d, n) runs in the
// n-th update of the menu (from 1) and while the question is open; it returns false to stop.
// done(h) sees the date scene when the looks scene has left.
void PlayToTheMenu(DreamRun& run, const std::function<bool(SceneDream&, int)>& menu, Handover* h) {
    int inMenu = 0;
    gamelib::SharedScreen body, face;
    run.Run(4000, [&](int u) {
        SceneDream* d = run.dream();
        if (!d) {
            *h = Examine(run, body, face);
            return false;
        }
        body = d->bodyPicture;
        face = d->facePicture;
        if (d->state == SceneDream::kPartMenu) return menu(*d, ++inMenu);
        if (u % 3 == 0) {
            if (d->state == SceneDream::kFaceReveal)
                Click(kNotHerX, kNotHerY);
            else
                Click(kAcceptX, kAcceptY);
        }
        return true;
    });
}

TEST(DreamFlow, ChangesCostTwoHeartPointsEachUntilOnlyTheAcceptButtonIsLeft) {
    DreamRun run;
    run.Start([] {
        g_systemData->Modify().heartPoints = 3;
        g_systemData->Modify().routeClearBits = 1;
        g_coupleData->eye = 3;
    });
    int eyeAfter = -1, heartsAfter = -1, differences = -1, seenEyes = -1;
    bool allGrey = false;
    std::vector<int> gridAfter;
    Handover h;
    PlayToTheMenu(
        run,
        [&](SceneDream& d, int n) {
            if (n == 30) Click(kMenuX, MenuButtonY(SceneDream::kEyeId));
            if (n == 70) {  // well after the glow
                eyeAfter = g_coupleData->eye;
                heartsAfter = g_systemData->values().heartPoints;
                differences = g_systemData->values().dreamDifferenceBits;
                seenEyes = g_systemData->values().seenPartBits[5];
                gridAfter.assign(d.cursorGrid.cells.begin(), d.cursorGrid.cells.end());
                allGrey = d.photoButton.state == kButtonDisabled;
                for (auto& b : d.partButtons) allGrey = allGrey && b->state == kButtonDisabled;
                // A grey button takes no more presses.
                Click(kMenuX, MenuButtonY(SceneDream::kNoseId));
            }
            if (n == 80) Click(kMenuX, MenuButtonY(SceneDream::kFinalAcceptId));
            return true;
        },
        &h);
    ASSERT_TRUE(h.reached);
    EXPECT_NE(eyeAfter, 3);
    EXPECT_GE(eyeAfter, 1);  // the photo's eyes only once they are unlocked
    EXPECT_LE(eyeAfter, 9);
    EXPECT_EQ(heartsAfter, 1);
    EXPECT_EQ(differences, 0x20);
    EXPECT_EQ(seenEyes, (1 << 3) | (1 << eyeAfter));
    EXPECT_EQ(gridAfter, std::vector<int>{SceneDream::kFinalAcceptId});
    EXPECT_TRUE(allGrey);
    EXPECT_EQ(h.heartPoints, 1);
    EXPECT_EQ(h.couple.eye, eyeAfter);
    EXPECT_TRUE(h.dreamDone);
    EXPECT_FALSE(h.showHeartGauge);
    EXPECT_FALSE(h.heroineStyle);
    EXPECT_TRUE(h.bodyRegistered);
    EXPECT_TRUE(h.faceRegistered);
    EXPECT_TRUE(h.psFaceIsPhotoWithHerFrontHair);
}

TEST(DreamFlow, ThePhotosLookAfterEveryRouteTakesTheSpecialRouteOnceAnsweredYes) {
    DreamRun run;
    run.Start([] {
        g_systemData->Modify().heartPoints = 12;
        g_systemData->Modify().routeClearBits = 0xf;
        g_coupleData->hair = 2;
        g_coupleData->body = 3;
    });
    int firstShown = 0, questions = 0, heartsAfterNo = -1;
    bool wasOpen = false, menuAfterNo = false;
    Handover h;
    PlayToTheMenu(
        run,
        [&](SceneDream& d, int n) {
            // The photo button joins the grid once it has faded in, 150 + 255 updates on.
            if (firstShown == 0 && d.cursorGrid.cells.size() == 8) firstShown = n;
            if (d.questionOpen && !wasOpen) ++questions;
            wasOpen = d.questionOpen;
            if (d.questionOpen) {
                // The first time いいえ, then はい.
                if (n % 3 == 0) Click(questions == 1 ? kNoX : kYesX, kYesY);
                return true;
            }
            if (questions == 1 && heartsAfterNo == -1) {
                heartsAfterNo = g_systemData->values().heartPoints;
                menuAfterNo = d.state == SceneDream::kPartMenu;
            }
            if (firstShown != 0 && (n - firstShown) % 20 == 10)
                Click(kMenuX, MenuButtonY(SceneDream::kPhotoId));
            return true;
        },
        &h);
    ASSERT_TRUE(h.reached);
    EXPECT_GE(firstShown, 150 + 255);
    EXPECT_LE(firstShown, 150 + 255 + 2);
    EXPECT_EQ(heartsAfterNo, 12);
    EXPECT_TRUE(menuAfterNo);
    EXPECT_EQ(h.counterDA, 4);
    EXPECT_EQ(h.heartPoints, 2);
    EXPECT_FALSE(h.dreamDone);  // the special route does not count as accepting her
    EXPECT_FALSE(h.showHeartGauge);
    EXPECT_FALSE(h.heroineStyle);
    const CoupleData& c = h.couple;
    EXPECT_EQ((std::vector<int>{c.hair, c.body, c.nose, c.mouth, c.frontHair, c.eye}),
              std::vector<int>(6, 0));
    EXPECT_TRUE(h.bodyRegistered);
    EXPECT_TRUE(h.psFaceIsPhotoWithHerFrontHair);
    // What reached the settings file when the game ended: the points spent (never counted as
    // earned) and the photo's parts seen.
    SystemData saved(run.Path(""));
    EXPECT_EQ(saved.values().heartPoints, 2);
    EXPECT_EQ(saved.values().totalHeartPoints, 0);
    EXPECT_EQ(saved.values().dreamDifferenceBits, 0);
    const int seenAtStart[6] = {1 << 2, 1 << 3, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(saved.values().seenPartBits[k] & 1, 1);
        EXPECT_EQ(saved.values().seenPartBits[k] & seenAtStart[k], seenAtStart[k]);
    }
}

}  // namespace
}  // namespace halvenne::scenetest
