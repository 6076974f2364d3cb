// The headless driver of the front door.
#include "FrontDoorHarness.h"

#include "frame/SoundEffectCache.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "ui/ProcessWindowUserClose.h"

namespace halvenne::fronttest {

FrontDoorRun::FrontDoorRun() {
    testsupport::LinkDemoData(dir_.path(),
                              {"data/img", "data/se", "data/bgm", "data/script.dat", "license"});
}

void FrontDoorRun::Start(const std::function<std::unique_ptr<AbsScene>()>& firstScene,
                         const std::function<void()>& setup, std::unique_ptr<MainLoopGame> game) {
    StartGame(firstScene, setup, std::move(game));
    // Installed only when StartGame left a loop in game_, so a run that did not start gets no
    // handler.
    if (game_) game_->SetCloseHandler(std::make_unique<ProcessWindowUserClose>());
}

void Click(int x, int y) {
    // Always the left button, at (x, y).
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, x, y);
}

void Press(int keyCode, bool down) {
    gamelib::headless::InjectKey(keyCode, down);
}

bool EffectPlaying(const std::string& file) {
    // Only a result of exactly 1 counts as playing; any other value from IsSoundPlaying reads as
    // not playing.
    return gamelib::IsSoundPlaying(GetCachedSound(file)) == 1;
}

}  // namespace halvenne::fronttest
