// Where the demo date's player clicks.
#include "support/DemoDatePlayer.h"

#include <algorithm>

#include "frame/Globals.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneDream.h"
#include "script/ADVCommandCode.h"
#include "script/ADVEngine.h"
#include "ui/MenuDialogYesNo.h"

namespace testsupport {

using namespace halvenne;

void DemoDatePlayer::Aim(const AbsScene* scene, int* x, int* y) const {
    if (dynamic_cast<const SceneADV*>(scene) && choice_ < date_.picks.size())
        *y = ChoiceY(date_.picks[choice_]);
    auto* looks = dynamic_cast<const SceneDream*>(scene);
    if (!looks || !date_.photoLook) return;
    // The way to the photo's look: "違うっ！！" after the reveal, then the photo button once it
    // has faded in, then はい to the question.
    if (looks->questionOpen) {
        *x = MenuDialogYesNo::kYesButton.Centre().x, *y = MenuDialogYesNo::kYesButton.Centre().y;
    } else if (looks->state == SceneDream::kFaceReveal) {
        *y = 348;
    } else if (looks->state == SceneDream::kPartMenu) {
        *x = 600, *y = 484;
    }
}

void DemoDatePlayer::Follow(const AbsScene* scene) {
    if (!dynamic_cast<const SceneADV*>(scene) || !g_advEngine) return;
    chunkReached_ = std::max(chunkReached_, g_advEngine->currentChunk);
    const bool standby = g_advEngine->CurrentCode() == kAdvSelectionStandby;
    if (atChoice_ && !standby) ++choice_;
    atChoice_ = standby;
}

}  // namespace testsupport
