// The opening in the real frame loop over the demo data, its music advancing with the virtual
// clock: when a click skips it, when it ends by itself, what it shows along its music, and the
// backlog it hands back to the date.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "FilmHarness.h"
#include "FrontDoorHarness.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneOpening.h"

namespace halvenne::fronttest {
namespace {

using gamelib::Pixel;

// One opening from its first update: the scene is the first scene, holding a backlog the test
// keeps. Stops at the update the opening hands back to the date, or after `limit` updates.
struct OpeningRun {
    // The backlog the opening is handed; the scene owns it from the start on.
    MenuADVバックログ* backlog = nullptr;
    FrontDoorRun run;
    int dateAt = 0;       // the update that returned to the date
    int64_t leftAt = -1;  // the position read by the update that returned
    bool sameBacklog = false;

    void Go(bool routeCleared, int limit, const FilmInput& before,
            const std::function<void(SceneOpening&)>& watch = nullptr) {
        run.Start(
            [this] {
                auto window = std::make_unique<MenuADVバックログ>();
                backlog = window.get();
                return std::make_unique<SceneOpening>(std::move(window));
            },
            [routeCleared] { g_systemData->Modify().routeClearBits = routeCleared ? 1 : 0; });
        RunFilm(run, limit, before, [&](int u) {
            if (SceneOpening* opening = run.scene<SceneOpening>()) {
                leftAt = NextMusicPosition();
                if (watch) watch(*opening);
                return true;
            }
            if (SceneADV* date = run.scene<SceneADV>()) {
                dateAt = u;
                sameBacklog = date->backlogWindow.get() == backlog;
            }
            return false;
        });
    }
};

TEST(Opening, BeforeTheFirstRouteIsClearedOnlyTheSkipPointOrTheEndLeaves) {
    struct Case {
        const char* name;
        std::vector<int64_t> clicks;
        int64_t leavesFrom, leavesBefore;  // range of the position read by the update that left
    };
    constexpr int64_t kSkip = SceneOpening::kSkipFrom, kEnd = SceneOpening::kEnd;
    const Case cases[] = {
        // Clicks in the credits, the photo, the zoom and the update before the skip point.
        {"clicks",
         {200000, 700000, 800000, kSkip - kSamplesPerUpdate, kSkip},
         kSkip,
         kSkip + kSamplesPerUpdate},
        {"no input", {}, kEnd, kEnd + kSamplesPerUpdate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningRun opening;
        opening.Go(false, 1200, ClickAt(c.clicks));
        ASSERT_NE(opening.dateAt, 0) << "the opening never returned to the date";
        EXPECT_TRUE(opening.sameBacklog);
        EXPECT_GE(opening.leftAt, c.leavesFrom);
        EXPECT_LT(opening.leftAt, c.leavesBefore);
    }
}

TEST(Opening, OnceTheFirstRouteIsClearedAFreshPressSkipsAtOnce) {
    struct Case {
        const char* name;
        FilmInput input;
        int dateAt;
    };
    const Case cases[] = {
        {"a click",
         [](int u, int64_t) {
             if (u == 2) Click(400, 300);
         },
         2},
        {"the decide key",
         [](int u, int64_t) {
             if (u == 3) Press(gamelib::kKeyReturn, true);
             if (u == 4) Press(gamelib::kKeyReturn, false);
         },
         3},
        // The date's last click is still held: a press of the other decide input does not
        // skip until everything has been let go.
        {"a key held from the date", HeldKeyThenClicks({10}), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningRun opening;
        opening.Go(true, 40, c.input);
        Press(gamelib::kKeyReturn, false);
        EXPECT_EQ(opening.dateAt, c.dateAt);
        EXPECT_TRUE(opening.sameBacklog);
    }
}

// What the opening shows from each point of its music on: checked at the first update that
// reads that point.
// The film's pictures, the backdrop's lights among them, are made before its first frame: no
// frame of the film pays for drawing and blurring a light.
TEST(Opening, EveryLightOfTheBackdropIsMadeWithTheScene) {
    OpeningRun opening;
    bool looked = false;
    opening.Go(false, 1, ByUpdate([](int) {}), [&](SceneOpening& scene) {
        if (looked) return;
        looked = true;
        for (const Particle* p : scene.backdrop.particles()) {
            EXPECT_TRUE(p->rendered);
            EXPECT_FALSE(p->light.empty());
        }
    });
    EXPECT_TRUE(looked);
}

TEST(Opening, PicturesFollowTheMusic) {
    struct Point {
        const char* what;
        int64_t from;
        std::function<void(SceneOpening&, const std::vector<Pixel>&)> check;
    };
    const auto at = [](const std::vector<Pixel>& px, int x, int y) {
        return px[size_t(y) * gamelib::kWorkScreenWidth + x];
    };
    const Pixel black{0, 0, 0, 255};
    const Pixel pink{255, 192, 224, 255};
    const auto anyIn = [&](const std::vector<Pixel>& px, int y1, int y2, Pixel colour) {
        for (int y = y1; y < y2; ++y)
            for (int x = 300; x < 500; ++x)
                if (at(px, x, y) == colour) return true;
        return false;
    };
    const Point points[] = {
        // The first update draws no frame: the start-up picture still shows then.
        {"nothing", kSamplesPerUpdate,
         [&](SceneOpening&, const std::vector<Pixel>& px) {
             for (int y = 0; y < gamelib::kWorkScreenHeight; y += 7)
                 for (int x = 0; x < 780; x += 7) ASSERT_EQ(at(px, x, y), black) << x << "," << y;
         }},
        {"the credit lines", SceneOpening::kCreditsFrom,
         [&](SceneOpening&, const std::vector<Pixel>& px) {
             EXPECT_TRUE(anyIn(px, 200, 240, pink)) << "制作";
             EXPECT_TRUE(anyIn(px, 270, 310, pink)) << "Tavrin創作";
         }},
        {"the photo sharpening", SceneOpening::kPhotoFrom,
         [&](SceneOpening& s, const std::vector<Pixel>& px) {
             EXPECT_EQ(s.angle, 274);
             EXPECT_FALSE(anyIn(px, 200, 310, pink)) << "the credits are gone";
             EXPECT_NE(at(px, 400, 300), black) << "the blur shows";
         }},
        {"the photo sharp", SceneOpening::kPhotoFrom + 23 * kSamplesPerUpdate,
         [&](SceneOpening& s, const std::vector<Pixel>&) { EXPECT_EQ(s.angle, 0); }},
        {"the photo blurring", SceneOpening::kBlurFrom,
         [&](SceneOpening& s, const std::vector<Pixel>&) {
             EXPECT_EQ(s.angle, 355);
             EXPECT_EQ(s.fadeOutAlpha, 6);
             EXPECT_EQ(s.backgroundAlpha, 0);
         }},
        {"the backdrop", SceneOpening::kBackdropFrom,
         [&](SceneOpening& s, const std::vector<Pixel>&) {
             EXPECT_EQ(s.backgroundAlpha, 10);
             EXPECT_FLOAT_EQ(s.zoom, SceneOpening::kZoomStart);
         }},
        {"the look and the logo", SceneOpening::kLookFrom,
         [&](SceneOpening& s, const std::vector<Pixel>&) {
             EXPECT_EQ(s.angle, 270);
             EXPECT_FLOAT_EQ(s.zoom, 3117.0f);
         }},
        {"the look and the logo at rest", SceneOpening::kLookFrom + 12 * kSamplesPerUpdate,
         [&](SceneOpening& s, const std::vector<Pixel>&) {
             EXPECT_EQ(s.zoom, 0.0f);
             EXPECT_EQ(s.backgroundAlpha, 255);
         }},
    };
    size_t next = 0;
    OpeningRun opening;
    opening.Go(false, 700, nullptr, [&](SceneOpening& s) {
        if (next == std::size(points) || s.music.position() < points[next].from) return;
        SCOPED_TRACE(points[next].what);
        points[next].check(s, WorkScreen(opening.run));
        ++next;
    });
    EXPECT_EQ(next, std::size(points)) << "the music stopped short of " << points[next].what;
}

}  // namespace
}  // namespace halvenne::fronttest
