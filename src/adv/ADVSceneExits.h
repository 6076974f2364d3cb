// The scenes the ADV scene leaves for; stand-ins until each real scene is built.
#pragma once

#include <memory>

namespace halvenne {

class AbsScene;
class StandInBacklog;

AbsScene* MakeTitleScene();
// The girlfriend's looks and the opening take the backlog and hand it back to a new SceneADV.
AbsScene* MakeDreamScene(std::shared_ptr<StandInBacklog> backlog);
AbsScene* MakeOpeningScene(std::shared_ptr<StandInBacklog> backlog);
AbsScene* MakeEndingScene();
AbsScene* MakeEndingPlusScene();
AbsScene* MakeEndMenuScene(bool awardPoints);
AbsScene* MakeCopyrightScene(bool toTitle);

}  // namespace halvenne
