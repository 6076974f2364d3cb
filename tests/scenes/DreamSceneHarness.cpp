// The headless driver of the looks scene.
#include "DreamSceneHarness.h"

#include "frame/SoundEffectCache.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"

namespace halvenne::scenetest {

DreamRun::DreamRun() {
    // The script is one text line and a click, so after the looks scene ends the game has a short
    // scene to go on to.
    testsupport::WriteFile(dir_.file("data/script.dat"), "#\n[Text]afterwards\n[Click]\n");
    testsupport::LinkDemoData(dir_.path(), {"data/img", "data/se", "data/bgm"});
}

void DreamRun::Start(const std::function<void()>& setup) {
    StartGame(
        [this] {
            auto window = std::make_unique<MenuADVバックログ>();
            // The raw pointer is taken before the window is moved into the scene. From then on the
            // scene owns it, and backlog only observes it.
            backlog = window.get();
            return std::make_unique<SceneDream>(std::move(window));
        },
        setup);
}

void Click(int x, int y) {
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, x, y);
}

bool Playing(const std::string& file) {
    // Only a result of exactly 1 counts as playing, so any other value reads as not playing.
    return gamelib::IsSoundPlaying(GetCachedSound(file)) == 1;
}

void StopAllEffects() {
    for (const auto& e : SoundEffectCache::Instance().Entries()) gamelib::StopSound(e.sound);
}

}  // namespace halvenne::scenetest
