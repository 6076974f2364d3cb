// Building each kind of scene from its arguments.
#include "scenes/SceneFactory.h"

#include <utility>

#include "adv/StandInBacklog.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneDream.h"
#include "scenes/StandInEndMenu.h"
#include "scenes/StandInTitleScene.h"

namespace halvenne {

std::unique_ptr<AbsScene> MakeScene(SceneKind kind, SceneArgs args) {
    switch (kind) {
        case kSceneTitle:
            return std::make_unique<StandInTitleScene>();
        case kSceneADV:
            if (args.backlog) return std::make_unique<SceneADV>(std::move(args.backlog));
            return std::make_unique<SceneADV>(args.resume);
        case kSceneDream:
            return std::make_unique<SceneDream>(std::move(args.backlog));
        case kSceneOpening:
            return std::make_unique<SceneADV>(std::move(args.backlog));
        case kSceneCopyright:
            if (args.toTitle) return MakeScene(kSceneTitle);
            return std::make_unique<StandInEndMenu>();
        case kSceneEnding:
        case kSceneEndingPlus:
        case kSceneEndMenu:
            return std::make_unique<StandInEndMenu>();
        default:
            return nullptr;
    }
}

}  // namespace halvenne
