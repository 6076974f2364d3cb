// Scene exits of the date and the title. The opening hands the play straight back to a new date
// scene, and every ending goes to the stand-in end menu, until each real scene exists.
#include "adv/ADVSceneExits.h"

#include <utility>

#include "adv/SceneADV.h"
#include "adv/StandInBacklog.h"
#include "adv/StandInEndMenu.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "scenes/SceneCopyright.h"
#include "scenes/SceneDream.h"
#include "scenes/Sceneタイトル.h"

namespace halvenne {

AbsScene* MakeTitleScene() {
    return new Sceneタイトル();
}

AbsScene* MakeNameEntryScene(const ParticleBackdrop&) {
    DestroyCoupleData();
    g_coupleData = new CoupleData();
    return new SceneADV(false);
}

AbsScene* MakeResumedDateScene() {
    return new SceneADV(true);
}

AbsScene* MakeCoupleDataLoadScene(const ParticleBackdrop& backdrop) {
    return new Sceneタイトル(backdrop);
}

void RunQuestionnaire() {}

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
    return new SceneCopyright(toTitle);
}

}  // namespace halvenne
