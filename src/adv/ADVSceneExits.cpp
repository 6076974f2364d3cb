// Scene exits of the date. The opening hands the play straight back to a new date scene, and
// every ending goes to the stand-in end menu.
#include "adv/ADVSceneExits.h"

#include <utility>

#include "adv/SceneADV.h"
#include "adv/StandInBacklog.h"
#include "adv/StandInEndMenu.h"
#include "adv/StandInTitleScene.h"
#include "scenes/SceneDream.h"

namespace halvenne {

AbsScene* MakeTitleScene() {
    return new StandInTitleScene();
}

AbsScene* MakeDreamScene(std::shared_ptr<StandInBacklog> backlog) {
    return new SceneDream(std::move(backlog));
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
