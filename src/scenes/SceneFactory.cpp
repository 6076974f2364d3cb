// Building each kind of scene from its arguments.
#include "scenes/SceneFactory.h"

#include <utility>

#include "adv/MenuADVバックログ.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneCopyright.h"
#include "scenes/SceneCoupleDataMenu.h"
#include "scenes/SceneDream.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneEnding.h"
#include "scenes/SceneEndingPlus.h"
#include "scenes/SceneOpening.h"
#include "scenes/SceneTutorial.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"

namespace halvenne {

// args arrives by value, and owned parts such as the backlog are moved out of it into the new
// scene. Each case picks a constructor according to which optional arguments were handed over.
std::unique_ptr<AbsScene> MakeScene(SceneKind kind, SceneArgs args) {
    switch (kind) {
        case kSceneTitle:
            // The heart gauge is used only together with a backdrop. A gauge without a backdrop
            // falls through to the plain constructor.
            if (args.backdrop && args.heartGauge)
                return std::make_unique<Sceneタイトル>(*args.backdrop, *args.heartGauge);
            if (args.backdrop) return std::make_unique<Sceneタイトル>(*args.backdrop);
            return std::make_unique<Sceneタイトル>();
        case kSceneNameEntry:
            if (args.backdrop) return std::make_unique<Scene名前入力>(*args.backdrop);
            // Without a handed-over backdrop, the scene gets a freshly built ParticleBackdrop.
            return std::make_unique<Scene名前入力>(ParticleBackdrop());
        case kSceneTutorial:
            if (args.backdrop) return std::make_unique<SceneTutorial>(*args.backdrop);
            return std::make_unique<SceneTutorial>(ParticleBackdrop());
        case kSceneCoupleDataLoad:
        case kSceneCoupleDataSave: {
            // Load and save share one scene type, told apart by this flag.
            const bool load = kind == kSceneCoupleDataLoad;
            if (args.backdrop)
                return std::make_unique<SceneCoupleDataMenu>(*args.backdrop, load,
                                                             args.coupleSaved);
            return std::make_unique<SceneCoupleDataMenu>(ParticleBackdrop(), load,
                                                         args.coupleSaved);
        }
        case kSceneADV:
            // With a backlog, the date continues from it and its modes. Otherwise the scene is
            // built from args.resume.
            if (args.backlog)
                return std::make_unique<SceneADV>(std::move(args.backlog), args.modes);
            return std::make_unique<SceneADV>(args.resume);
        case kSceneDream:
            return std::make_unique<SceneDream>(std::move(args.backlog), args.modes);
        case kSceneOpening:
            return std::make_unique<SceneOpening>(std::move(args.backlog), args.modes);
        case kSceneCopyright:
            return std::make_unique<SceneCopyright>(args.toTitle);
        case kSceneEnding:
            return std::make_unique<SceneEnding>();
        case kSceneEndingPlus:
            return std::make_unique<SceneEndingPlus>();
        case kSceneEndMenu:
            if (args.backdrop)
                return std::make_unique<SceneEndMenu>(*args.backdrop, args.coupleSaved,
                                                      args.awardPoints);
            // Without a backdrop, coupleSaved is not passed on; awardPoints is passed either way.
            return std::make_unique<SceneEndMenu>(args.awardPoints);
        default:
            return nullptr;
    }
}

std::unique_ptr<AbsScene> BuildScene(SceneKind kind, SceneArgs* args) {
    // A null pointer builds with default arguments. Otherwise *args is moved from, and the caller
    // should not rely on its contents afterwards.
    return MakeScene(kind, args ? std::move(*args) : SceneArgs());
}

}  // namespace halvenne
