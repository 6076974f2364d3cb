// The shared headless run of the scene harnesses.
#include "SceneRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "scenes/SceneFactory.h"
#include "script/ADVEngine.h"
#include "support/FrameTestSupport.h"

namespace halvenne::scenetest {

namespace {

// Run restarts the headless clock at this value and moves it kStep further at each iteration, so
// iteration 3 reads 1000000 + 3 * 33334 = 1100002.
constexpr int64_t kStart = 1000000;
constexpr int64_t kStep = 33334;  // a little over one update step

}  // namespace

SceneRun::SceneRun() {
    char buf[4096];
    // The caller's working folder is kept for the destructor; if getcwd fails, oldCwd_ stays empty
    // and there is no chdir back.
    if (getcwd(buf, sizeof buf)) oldCwd_ = buf;
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    testsupport::WriteFile(dir_.file("user/.keep"), "");
    testsupport::ResetFrameGlobals();
}

SceneRun::~SceneRun() {
    // The game is destroyed before the globals are released and the library ended, so its scene
    // goes while the globals still exist.
    game_.reset();
    ReleaseGameGlobals();
    gamelib::End();
    LockedButtonId = -1;
    if (!oldCwd_.empty()) {
        EXPECT_EQ(0, chdir(oldCwd_.c_str()));
    }
}

void SceneRun::OwnFolder(const std::string& relativePath) {
    const std::string folder = dir_.file(relativePath);
    // ASSERT in a void function only returns, so a folder that is not a link is left as it is.
    ASSERT_TRUE(std::filesystem::is_symlink(folder)) << relativePath << " is not linked";
    const std::filesystem::path target = std::filesystem::read_symlink(folder);
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
        const std::string link = folder + "/" + entry.path().filename().string();
        ASSERT_EQ(0, symlink(entry.path().c_str(), link.c_str())) << link;
    }
}

void SceneRun::Remove(const std::string& relativePath) {
    // Only the run's own entry goes: a link is removed, never what it points at.
    std::filesystem::remove(dir_.file(relativePath));
}

void SceneRun::File(const std::string& relativePath, const std::string& bytes) {
    // A link to the demo data is replaced, never written through.
    if (std::filesystem::is_symlink(dir_.file(relativePath)))
        std::filesystem::remove(dir_.file(relativePath));
    testsupport::WriteFile(dir_.file(relativePath), bytes);
}

void SceneRun::StartGame(const std::function<std::unique_ptr<AbsScene>()>& firstScene,
                         const std::function<void()>& setup, std::unique_ptr<MainLoopGame> game) {
    // The run's folder is entered before the game starts, so relative paths such as
    // user/system.dat resolve inside it.
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    ASSERT_TRUE(gamelib::AddPrivateFont(testsupport::DemoDataPath("data/Koruri-Regular.ttf")));
    InstallScriptEngine();
    game_ = game ? std::move(game) : std::make_unique<MainLoopGame>();
    ASSERT_TRUE(game_->Init());
    // setup runs after Init, so the globals it changes exist, and before SetScene, so the first
    // scene sees its changes.
    if (setup) setup();
    game_->SetScene(firstScene());
    game_->SetSceneBuilder(BuildScene);
}

int SceneRun::Run(int n, const std::function<void(int)>& before,
                  const std::function<bool(int)>& after) {
    int iteration = 0;
    bool stop = false;
    // Stays true unless the hook below refuses a pump, so a loop that returns on its own counts as
    // ended by itself.
    endedByItself_ = true;
    gamelib::headless::SetClock(kStart);
    gamelib::headless::SetMessageHook([&]() {
        // Iteration i runs update i (none in iteration 0) after this hook.
        if (iteration >= 2 && after && !after(iteration - 1)) stop = true;
        // With n = 3, the hook at iteration 4 first hands update 3 to after and then refuses, so
        // Run returns 4 - 1 = 3.
        if (iteration > n || stop) {
            endedByItself_ = false;
            return false;
        }
        if (before && iteration >= 1) before(iteration);
        ++iteration;
        gamelib::headless::SetClock(kStart + int64_t(iteration) * kStep);
        return true;
    });
    game_->Run();
    // The hook captures Run's locals by reference, so it is cleared before they go out of scope.
    gamelib::headless::SetMessageHook(nullptr);
    return iteration - 1;
}

}  // namespace halvenne::scenetest
