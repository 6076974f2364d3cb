// Scene exits of the date; each one switches to its real scene as soon as that scene exists.
#include "adv/ADVSceneExits.h"

#include "adv/StandInBacklog.h"
#include "adv/StandInTitleScene.h"

namespace halvenne {

AbsScene* MakeTitleScene() {
    return new StandInTitleScene();
}

AbsScene* MakeDreamScene(std::shared_ptr<StandInBacklog>) {
    return MakeTitleScene();
}

AbsScene* MakeOpeningScene(std::shared_ptr<StandInBacklog>) {
    return MakeTitleScene();
}

AbsScene* MakeEndingScene() {
    return MakeTitleScene();
}

AbsScene* MakeEndingPlusScene() {
    return MakeTitleScene();
}

AbsScene* MakeEndMenuScene(bool) {
    return MakeTitleScene();
}

AbsScene* MakeCopyrightScene(bool) {
    return MakeTitleScene();
}

}  // namespace halvenne
