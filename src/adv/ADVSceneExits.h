// The scenes the date scene leaves for: the looks scene and a new date, the rest stand-ins.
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
