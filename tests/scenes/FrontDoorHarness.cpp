// The headless driver of the front door.
#include "FrontDoorHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"
#include "support/FrameTestSupport.h"
#include "ui/ProcessWindowUserClose.h"

namespace halvenne::fronttest {

namespace {

constexpr int64_t kStart = 1000000;
constexpr int64_t kStep = 33334;  // a little over one update step

}  // namespace

FrontDoorRun::FrontDoorRun() {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) oldCwd_ = buf;
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    testsupport::WriteFile(dir_.file("user/.keep"), "");
    std::filesystem::create_directories(dir_.file("data"));
    for (const char* sub : {"data/img", "data/se", "data/bgm", "data/script.dat", "license"}) {
        const std::string target = testsupport::RuntimeDir() + "/" + sub;
        EXPECT_TRUE(testsupport::FileExists(target)) << "the demo data lacks " << sub;
        EXPECT_EQ(0, symlink(target.c_str(), dir_.file(sub).c_str())) << sub;
    }
    testsupport::ResetFrameGlobals();
}

FrontDoorRun::~FrontDoorRun() {
    game_.reset();
    ReleaseGameGlobals();
    gamelib::End();
    LockedButtonId = -1;
    if (!oldCwd_.empty()) {
        EXPECT_EQ(0, chdir(oldCwd_.c_str()));
    }
}

void FrontDoorRun::File(const std::string& relativePath, const std::string& bytes) {
    // A link to the demo data is replaced, never written through.
    if (std::filesystem::is_symlink(dir_.file(relativePath)))
        std::filesystem::remove(dir_.file(relativePath));
    testsupport::WriteFile(dir_.file(relativePath), bytes);
}

void FrontDoorRun::OwnFolder(const std::string& relativePath) {
    const std::string folder = dir_.file(relativePath);
    const std::string target = testsupport::RuntimeDir() + "/" + relativePath;
    ASSERT_TRUE(std::filesystem::is_symlink(folder)) << relativePath << " is not linked";
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
        const std::string link = folder + "/" + entry.path().filename().string();
        ASSERT_EQ(0, symlink(entry.path().c_str(), link.c_str())) << link;
    }
}

void FrontDoorRun::Remove(const std::string& relativePath) {
    // Only the run's own entry goes: a link is removed, never what it points at.
    std::filesystem::remove(dir_.file(relativePath));
}

void FrontDoorRun::Start(const std::function<std::unique_ptr<AbsScene>()>& firstScene,
                         const std::function<void()>& setup) {
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    ASSERT_TRUE(gamelib::AddPrivateFont(testsupport::RuntimeDir() + "/data/Koruri-Regular.ttf"));
    InstallScriptEngine();
    game_ = std::make_unique<MainLoopGame>();
    ASSERT_TRUE(game_->Init());
    if (setup) setup();
    game_->SetScene(firstScene());
    game_->SetCloseHandler(std::make_unique<ProcessWindowUserClose>());
}

int FrontDoorRun::Run(int n, const std::function<void(int)>& before,
                      const std::function<bool(int)>& after) {
    int iteration = 0;
    bool stop = false;
    endedByItself_ = true;
    gamelib::headless::SetClock(kStart);
    gamelib::headless::SetMessageHook([&]() {
        // Iteration i runs update i (none in iteration 0) after this hook.
        if (iteration >= 2 && after && !after(iteration - 1)) stop = true;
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
    gamelib::headless::SetMessageHook(nullptr);
    return iteration - 1;
}

void Click(int x, int y) {
    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, x, y);
}

void Press(int keyCode, bool down) {
    gamelib::headless::InjectKey(keyCode, down);
}

bool EffectPlaying(const std::string& file) {
    return gamelib::IsSoundPlaying(GetCachedSound(file)) == 1;
}

}  // namespace halvenne::fronttest
