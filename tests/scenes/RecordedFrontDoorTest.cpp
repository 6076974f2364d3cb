// The copyright wipe and the title as the game shows them: each frame is drawn again only where
// it differs from the last, so every frame is checked against the whole frame drawn at once, on
// the work screen, in the back buffer and in a real window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrontDoorHarness.h"
#include "frame/Globals.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WindowBackend.h"
#include "scenes/SceneCopyright.h"
#include "scenes/Sceneタイトル.h"
#include "support/RecordedFrame.h"
#include "support/VirtualDisplay.h"
#include "support/WindowCheck.h"

namespace halvenne::fronttest {
namespace {

using gamelib::Pixel;

// One play through a front-door scene: its first scene, how many updates, and the input and
// events before each update.
struct Play {
    const char* name;
    std::function<std::unique_ptr<AbsScene>()> first;
    int updates;
    std::function<void(MainLoopGame&, int)> before;
};

// The whole copyright wipe and its wait, with a graphics reset while both edges move; the title
// through its intro to the menu, hovering and leaving a button and an icon, with a graphics
// reset and the close question asked and declined.
const std::vector<Play>& Plays() {
    static const std::vector<Play> plays = {
        {"copyright", [] { return std::make_unique<SceneCopyright>(false); }, 58,
         [](MainLoopGame& game, int u) {
             if (u == 1) gamelib::headless::InjectMouseMove(790, 590);
             if (u == 17) GraphicsResetPending = true;
             if (auto* scene = dynamic_cast<SceneCopyright*>(game.scene()))
                 scene->waitCount = 0.0f;  // stays on the notice
         }},
        {"title", [] { return std::make_unique<Sceneタイトル>(); }, 130,
         [](MainLoopGame&, int u) {
             if (u == 1) gamelib::headless::InjectMouseMove(790, 590);
             // The menu shows from about update 25 on.
             if (u == 40) gamelib::headless::InjectMouseMove(kMenuX, MenuY(1));
             if (u == 55) gamelib::headless::InjectMouseMove(kSystemIconX, kIconY);
             if (u == 65) gamelib::headless::InjectMouseMove(790, 590);
             if (u == 75) GraphicsResetPending = true;
             if (u == 90) gamelib::headless::RequestClose();
             if (u == 100) Click(kNoX, kAnswerY);
         }},
    };
    return plays;
}

// The game's own iteration, one update and one draw a step, for a window that keeps real time:
// the loop's pacing is left out, so every update is drawn and shown.
class SteppedGame : public MainLoopGame {
  public:
    void Open() {
        Start();
        gamelib::SetPresentInterval(1);
    }
    void Step() {
        gamelib::ProcessMessages();
        BeginFrame();
        Update();
        gamelib::RunUpdateStepHooks();
        AfterUpdate();
        Draw();
    }
};

// Plays each front-door scene in a window (SDL's driver as the environment names it) and
// checks every frame; what differed, one line each.
std::string CheckPlaysInAWindow() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string problems;
    for (const Play& play : Plays()) {
        FrontDoorRun run;
        gamelib::SetBackend(gamelib::Backend::Window);
        auto stepped = std::make_unique<SteppedGame>();
        SteppedGame* game = stepped.get();
        run.Start(play.first, nullptr, std::move(stepped));
        if (!gamelib::detail::WindowStarted()) return "no window\n";
        game->Open();
        for (int u = 1; u <= play.updates; ++u) {
            play.before(*game, u);
            game->Step();
            std::vector<Pixel> shown;
            int fbW = 0, fbH = 0;
            if (!gamelib::detail::ReadWindowFramebuffer(&shown, &fbW, &fbH))
                return "no framebuffer to read\n";
            const std::string name = std::string(play.name) + "_window_" + std::to_string(u);
            const std::string found =
                testsupport::RecordedFrameProblems(*game, name, &shown, fbW, fbH);
            if (!found.empty()) {
                problems += std::string(play.name) + ", update " + std::to_string(u) + ": " + found;
                break;
            }
        }
    }
    return problems;
}

TEST(RecordedFrontDoor, EveryFrameEqualsTheWholeFrameDrawnAtOnce) {
    for (const Play& play : Plays()) {
        SCOPED_TRACE(play.name);
        FrontDoorRun run;
        run.Start(play.first);
        int checked = 0;
        run.Run(
            play.updates, [&](int u) { play.before(run.game(), u); },
            [&](int u) {
                const std::string found = testsupport::RecordedFrameProblems(
                    run.game(), std::string(play.name) + "_" + std::to_string(u));
                EXPECT_EQ(found, "") << "update " << u;
                ++checked;
                return found.empty();
            });
        EXPECT_EQ(checked, play.updates);
    }
}

TEST(RecordedFrontDoor, TheWindowShowsEveryFrameWithoutADisplay) {
    EXPECT_EQ(testsupport::RunInChildWithoutADisplay(CheckPlaysInAWindow), "");
}

TEST(RecordedFrontDoor, TheWindowShowsEveryFrameOnAnXDisplay) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckPlaysInAWindow), "");
}

}  // namespace
}  // namespace halvenne::fronttest
