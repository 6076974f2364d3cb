// The looks scene played through by a clicking player: accepting her as she is, changing parts
// for heart points, and taking the photo's look, each returning to the date with its backlog.
#include <gtest/gtest.h>

#include <vector>

#include "DreamSceneHarness.h"
#include "adv/ADVEngine.h"
#include "frame/CoupleData.h"
#include "frame/GirlfriendPicture.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SystemData.h"

namespace halvenne::scenetest {
namespace {

bool SamePixels(int a, int b) {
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

Handover Examine(DreamRun& run, int body, int face) {
    Handover h;
    SceneADV* adv = run.adv();
    if (!adv) return h;
    h.reached = true;
    h.sameBacklog = adv->backlogWindow == run.backlog;
    h.bodyRegistered = body != -1 && FindNamedScreen(u"OBJGIRLFRIENDIMAGE") == body;
    h.faceRegistered = face != -1 && FindNamedScreen(u"OBJGIRLFRIENDEXPIMAGE") == face;
    const int expected = ComposeGirlfriendFace(0, 0, g_coupleData->frontHair, 0);
    h.psFaceIsPhotoWithHerFrontHair =
        SamePixels(FindNamedScreen(u"OBJGIRLFRIENDPSEXPIMAGE"), expected);
    gamelib::ReleasePicture(expected);
    h.dreamDone = g_advEngine->dreamDone;
    h.heroineStyle = g_advEngine->heroineStyle;
    h.showHeartGauge = g_advEngine->showHeartGauge;
    h.counterDA = g_advEngine->counters[kCounterDA];
    h.heartPoints = g_systemData->heartPoints;
    h.couple = *g_coupleData;
    return h;
}

TEST(DreamFlow, AcceptingHerHandsHerPicturesAndTheBacklogToTheDate) {
    // Whether "違うっ！！" is offered after the reveal: only with heart points, and only once the
    // first route has been cleared.
    struct Case {
        const char* name;
        int heartPoints;
        int routes;
        std::vector<int> gridAfterReveal;
    };
    const Case cases[] = {
        {"no heart points", 0, 1, {0}},
        {"first route not cleared", 20, 0, {0}},
        {"first route cleared", 20, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DreamRun run;
        run.Start([&] {
            g_systemData->heartPoints = c.heartPoints;
            g_systemData->routeClearBits = c.routes;
            g_coupleData->hair = 3;
            g_coupleData->eye = 4;
        });
        std::vector<int> states;
        std::vector<int> grid;
        int body = -1, face = -1;
        Handover h;
        run.Run(3000, [&](int u) {
            if (SceneDream* d = run.dream()) {
                if (states.empty() || states.back() != d->state) states.push_back(d->state);
                if (d->state == SceneDream::kFaceReveal) {
                    grid.assign(d->cursorGrid.cells.begin(), d->cursorGrid.cells.end());
                }
                body = d->bodyPicture;
                face = d->facePicture;
                if (u % 3 == 0) Click(kAcceptX, kAcceptY);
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

}  // namespace
}  // namespace halvenne::scenetest
