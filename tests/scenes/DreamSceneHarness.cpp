// The headless driver of the looks scene.
#include "DreamSceneHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"
#include "support/FrameTestSupport.h"

namespace halvenne::scenetest {

namespace {

constexpr int64_t kStart = 1000000;
constexpr int64_t kStep = 33334;  // a little over one update step

}  // namespace

DreamRun::DreamRun() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) oldCwd_ = buf;
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    testsupport::WriteFile(dir_.file("user/.keep"), "");
    testsupport::WriteFile(dir_.file("data/script.dat"), "#\n[Text]afterwards\n[Click]\n");
    testsupport::LinkDemoData(dir_.path(), {"data/img", "data/se", "data/bgm"});
    testsupport::ResetFrameGlobals();
}

DreamRun::~DreamRun() {
    game_.reset();
    ReleaseGameGlobals();
    gamelib::End();
    LockedButtonId = -1;
    if (!oldCwd_.empty()) {
        EXPECT_EQ(0, chdir(oldCwd_.c_str()));
    }
}

void DreamRun::Start(const std::function<void()>& setup) {
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    gamelib::AddPrivateFont(testsupport::DemoDataPath("data/Koruri-Regular.ttf"));
    InstallScriptEngine();
    game_ = std::make_unique<MainLoopGame>();
    ASSERT_TRUE(game_->Init());
    if (setup) setup();
    game_->SetScene(std::make_unique<SceneDream>(backlog));
}

void DreamRun::Run(int n, const std::function<bool(int)>& after) {
    int iteration = 0;
    bool stop = false;
    gamelib::headless::SetClock(kStart);
    gamelib::headless::SetMessageHook([&]() {
        // Iteration i runs update i (none in iteration 0) after this hook.
        if (iteration >= 2 && after && !after(iteration - 1)) stop = true;
        if (iteration > n || stop) return false;
        ++iteration;
        gamelib::headless::SetClock(kStart + int64_t(iteration) * kStep);
        return true;
    });
    game_->Run();
    gamelib::headless::SetMessageHook(nullptr);
}

SceneDream* DreamRun::dream() {
    return game_ ? dynamic_cast<SceneDream*>(game_->scene()) : nullptr;
}

SceneADV* DreamRun::adv() {
    return game_ ? dynamic_cast<SceneADV*>(game_->scene()) : nullptr;
}

void Click(int x, int y) {
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, x, y);
}

bool Playing(const std::string& file) {
    return gamelib::IsSoundPlaying(GetCachedSound(file)) == 1;
}

void StopAllEffects() {
    for (const auto& e : SoundEffectCache::Instance().Entries()) gamelib::StopSound(e.handle);
}

}  // namespace halvenne::scenetest
