// The looks scene as the player sees it, pixel for pixel: her cross-fades from the photo's look,
// the part menu fading in, the photo's button fading in and a changed part, each also drawn
// again after a graphics reset just before it.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "DreamSceneHarness.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/System.h"
#include "support/Screenshot.h"

namespace halvenne::scenetest {
namespace {

std::string Reference(const std::string& name) {
    return testsupport::SourceDir() + "/tests/scenes/reference/" + name;
}

// A moment of the scene: the update at which a fade of one of its states reaches a level.
struct Moment {
    const char* reference;
    int state;
    int SceneDream::*fade;
    int level;
    int step;  // what the fade gains an update
};

const Moment kMoments[] = {
    // Her body over the photo's body, the photo's face still over all.
    {"dream_body_crossfade.png", SceneDream::kBodyReveal, &SceneDream::bodyFade, 128, 4},
    // Her face over the photo's face.
    {"dream_face_crossfade.png", SceneDream::kFaceReveal, &SceneDream::faceFade, 128, 4},
    // The combined picture fading in over her body and face, the view moving left.
    {"dream_menu_fading_in.png", SceneDream::kPartMenu, &SceneDream::menuFade, 130, 10},
    // The photo's button fading in as one picture.
    {"dream_photo_button_fading_in.png", SceneDream::kPartMenu, &SceneDream::photoFade, 128, 1},
};

// Updates from a changed part to the picture of it.
constexpr int kAfterChange = 12;

TEST(DreamPictures, EachMomentMatchesItsPictureAlsoRightAfterAGraphicsReset) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "after a graphics reset" : "as played");
        DreamRun run;
        run.Start([] {
            gamelib::SeedRandom(5);
            // Every route cleared, so that the photo's button comes, and hearts for a change.
            g_systemData->Modify().heartPoints = 30;
            g_systemData->Modify().routeClearBits = 0xF;
            CoupleData& c = *g_coupleData;
            c.hair = 3, c.body = 2, c.nose = 2, c.mouth = 3, c.frontHair = 2, c.eye = 4;
        });
        size_t next = 0;  // the moment to come
        int changedAt = 0, hair = -1;
        bool changeShown = false;
        run.Run(3000, [&](int u) {
            SceneDream* d = run.dream();
            if (!d) return false;
            if (next < std::size(kMoments)) {
                const Moment& m = kMoments[next];
                const int level = d->state == m.state ? d->*m.fade : -1;
                if (reset && level == m.level - 2 * m.step) GraphicsResetPending = true;
                if (level == m.level) {
                    SCOPED_TRACE(m.reference);
                    EXPECT_TRUE(testsupport::ScreenMatchesPng(run.game().workScreen(),
                                                              Reference(m.reference)));
                    ++next;
                }
            }
            if (d->state == SceneDream::kPartMenu) {
                if (next == std::size(kMoments) && hair == -1) {
                    hair = g_coupleData->hair;
                    Click(kMenuX, MenuButtonY(SceneDream::kHairId));
                }
                if (hair != -1 && !changedAt && g_coupleData->hair != hair) changedAt = u;
                if (reset && changedAt && u == changedAt + kAfterChange - 2)
                    GraphicsResetPending = true;
                if (changedAt && u == changedAt + kAfterChange) {
                    EXPECT_TRUE(testsupport::ScreenMatchesPng(
                        run.game().workScreen(), Reference("dream_after_a_change.png")));
                    changeShown = true;
                    return false;
                }
            } else if (u % 3 == 0) {
                // Accept her body, then "違うっ！！" for the menu.
                if (d->state == SceneDream::kFaceReveal)
                    Click(kNotHerX, kNotHerY);
                else
                    Click(kAcceptX, kAcceptY);
            }
            return true;
        });
        EXPECT_EQ(next, std::size(kMoments));
        EXPECT_TRUE(changeShown);
    }
}

}  // namespace
}  // namespace halvenne::scenetest
