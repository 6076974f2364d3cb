// Input read through the real frame loop, headless: events injected at the message pump of an
// iteration are seen by the scene's update in that iteration.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>

#include "frame/AbsObjButton.h"
#include "frame/AbsScene.h"
#include "frame/Globals.h"
#include "frame/KeyHoldTable.h"
#include "frame/MainLoopGame.h"
#include "frame/MouseState.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

constexpr int64_t kStart = 1000000;
constexpr int64_t kStep = 33334;  // a little over one update step

struct SceneLog {
    std::vector<int> events;     // event codes taken, per update (0 = none)
    std::vector<int> returnKey;  // hold count of Return, per update
    std::vector<int> leftHeld;   // held counter of the left button, per update
    std::vector<int> buttonState;
};

// One button at (100,100)-(200,150) posting 13, run the way every layer runs its update.
class ButtonScene : public AbsScene {
  public:
    explicit ButtonScene(SceneLog* log)
        : AbsScene(kSceneTitle), log_(log), button_(1, 100, 100, 200, 150, 13, this) {
        cursorGrid.columns = 1;
        cursorGrid.rows = 1;
        cursorGrid.cells = {1};
    }
    NextScene Update() override {
        HoveredButtonId = -1;
        cursor.Update();
        UpdateMouseIdle();
        button_.Update();
        int code = 0;
        log_->events.push_back(TakeEvent(&code) ? code : 0);
        log_->returnKey.push_back(g_keyHoldTable->Held(gamelib::kKeyReturn));
        log_->leftHeld.push_back(g_mouseState->Held(gamelib::kMouseLeft));
        log_->buttonState.push_back(button_.state);
        return NextScene::Stay();
    }
    void Draw() override {}

  private:
    SceneLog* log_;
    AbsObjButton button_;
};

// Runs the game headless, one update per iteration after the first; inject[i] runs at the
// message pump of iteration i, before that iteration's update, which is update i - 1.
void RunGame(SceneLog* log, const std::vector<std::function<void()>>& inject) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("user/.keep"), "");
    testsupport::WriteFile(dir.file("data/script.dat"), "#\n[Click]\n");  // the smallest script
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(0, chdir(dir.path().c_str()));
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    NoCatchUpCounter = 0;
    {
        InstallScriptEngine();
        auto game = std::make_unique<MainLoopGame>();
        game->SetScene(std::make_unique<ButtonScene>(log));
        ASSERT_TRUE(game->Init());
        size_t iteration = 0;
        gamelib::headless::SetClock(kStart);
        gamelib::headless::SetMessageHook([&]() {
            if (iteration > inject.size()) return false;
            if (iteration < inject.size() && inject[iteration]) inject[iteration]();
            ++iteration;
            gamelib::headless::SetClock(kStart + int64_t(iteration) * kStep);
            return true;
        });
        game->Run();
        gamelib::headless::SetMessageHook(nullptr);
    }
    ReleaseGameGlobals();
    gamelib::End();
    EXPECT_EQ(0, chdir(cwd));
}

TEST(FrameLoopInput, QuickKeyTapAndClickBetweenTwoUpdatesAreSeenOnce) {
    SceneLog log;
    using namespace gamelib::headless;
    RunGame(&log, {
                      nullptr,
                      [] { InjectMouseMove(700, 500); },
                      [] { InjectKeyTap(gamelib::kKeyReturn); },
                      nullptr,
                      [] { InjectMouseClick(gamelib::kMouseLeft, 150, 120); },
                      nullptr,
                  });
    // The first iteration runs no update; each later one runs one, after its pump.
    ASSERT_EQ(log.returnKey.size(), 6u);
    EXPECT_EQ(log.returnKey, (std::vector<int>{0, 1, -1, -2, -3, -4}));
    EXPECT_EQ(log.leftHeld, (std::vector<int>{0, 0, 0, 1, 0, 0}));
    // The click decides the button once and its event is taken in that update.
    EXPECT_EQ(log.events, (std::vector<int>{0, 0, 0, 13, 0, 0}));
    EXPECT_EQ(log.buttonState, (std::vector<int>{0, 0, 0, 2, 1, 1}));
}

TEST(FrameLoopInput, DecideKeyOnTheCursorButton) {
    SceneLog log;
    using namespace gamelib::headless;
    RunGame(&log, {
                      nullptr,
                      [] { InjectMouseMove(700, 500); },
                      [] { InjectKey(gamelib::kKeyDown, true); },  // places the cursor
                      [] { InjectKey(gamelib::kKeyDown, false); },
                      [] { InjectKey(gamelib::kKeyReturn, true); },
                      nullptr,
                  });
    EXPECT_EQ(log.events, (std::vector<int>{0, 0, 0, 13, 0, 0}));
    EXPECT_EQ(log.buttonState, (std::vector<int>{0, 1, 1, 2, 1, 1}));
    EXPECT_TRUE(LastDecideByKeys);
}

}  // namespace
}  // namespace halvenne
