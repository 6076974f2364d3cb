// The scenes the ADV scene leaves for; stand-ins until each real scene is built.
#pragma once

#include <memory>

namespace halvenne {

class AbsScene;
class ParticleBackdrop;
class StandInBacklog;

AbsScene* MakeTitleScene();
// The title's ways out. はじめから: name entry with the title's backdrop (until it exists, the
// date with a fresh default couple); 中断したところから: the date resumed from the suspend save;
// カップルデータをロード: the couple-data slots in load mode (until they exist, the title again).
AbsScene* MakeNameEntryScene(const ParticleBackdrop& backdrop);
AbsScene* MakeResumedDateScene();
AbsScene* MakeCoupleDataLoadScene(const ParticleBackdrop& backdrop);
// The questionnaire, which the external helper program carries out (until it is connected,
// nothing runs).
void RunQuestionnaire();
// The girlfriend's looks and the opening take the backlog and hand it back to a new SceneADV.
AbsScene* MakeDreamScene(std::shared_ptr<StandInBacklog> backlog);
AbsScene* MakeOpeningScene(std::shared_ptr<StandInBacklog> backlog);
AbsScene* MakeEndingScene();
AbsScene* MakeEndingPlusScene();
AbsScene* MakeEndMenuScene(bool awardPoints);
AbsScene* MakeCopyrightScene(bool toTitle);

}  // namespace halvenne
