// Scene exits of the date. The looks scene and the opening hand the play straight back to a new
// date scene, and every ending goes to the stand-in end menu, until each real scene exists.
#include "adv/ADVSceneExits.h"

#include "adv/ADVEngine.h"
#include "adv/SceneADV.h"
#include "adv/StandInBacklog.h"
#include "adv/StandInEndMenu.h"
#include "adv/StandInTitleScene.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "gamelib/System.h"

#include <utility>

namespace halvenne {

AbsScene* MakeTitleScene() {
    return new StandInTitleScene();
}

AbsScene* MakeDreamScene(std::shared_ptr<StandInBacklog> backlog) {
    // Parts still unset get the looks scene's random first look (never the photo's index 0),
    // and she is accepted as she is, which is what its accept button leaves behind.
    if (CoupleData* c = g_coupleData) {
        for (auto [part, range] : {std::pair{&c->hair, 6},
                                   {&c->body, 3},
                                   {&c->nose, 6},
                                   {&c->mouth, 5},
                                   {&c->frontHair, 4},
                                   {&c->eye, 8}}) {
            if (*part == -1) *part = 1 + gamelib::Random(range);
        }
    }
    if (g_advEngine) {
        g_advEngine->heroineStyle = false;
        g_advEngine->dreamDone = true;
    }
    return new SceneADV(std::move(backlog));
}

AbsScene* MakeOpeningScene(std::shared_ptr<StandInBacklog> backlog) {
    return new SceneADV(std::move(backlog));
}

AbsScene* MakeEndingScene() {
    return new StandInEndMenu();
}

AbsScene* MakeEndingPlusScene() {
    return new StandInEndMenu();
}

AbsScene* MakeEndMenuScene(bool) {
    return new StandInEndMenu();
}

AbsScene* MakeCopyrightScene(bool toTitle) {
    if (toTitle) return MakeTitleScene();
    return new StandInEndMenu();
}

}  // namespace halvenne
