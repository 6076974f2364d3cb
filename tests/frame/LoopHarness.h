// A headless harness for the real main loop: a probe scene that logs its calls and a driver that
// feeds the virtual clock one reading per iteration.
#pragma once

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/AbsScene.h"
#include "frame/MainLoopGame.h"
#include "support/TestSupport.h"

namespace halvenne::testing {

// What the probe scenes saw, outliving the scenes (the loop frees them).
struct ProbeLog {
    std::vector<std::string> calls;
    int updates = 0;
    // Filled by the driver: updates and presents of each finished iteration.
    std::vector<int> updatesPerIteration;
    std::vector<int> presentsPerIteration;
};

// Logs every scene call as "<name>.<call>". onUpdate decides what Update returns (stay by
// default) and may act first.
class ProbeScene : public AbsScene {
  public:
    using UpdateFn = std::function<NextScene(ProbeScene*)>;
    ProbeScene(std::string name, ProbeLog* log, UpdateFn onUpdate = nullptr)
        : AbsScene(kSceneTitle),
          name_(std::move(name)),
          log_(log),
          onUpdate_(std::move(onUpdate)) {}
    ~ProbeScene() override { Log("~"); }

    void Initialize() override { Log("Initialize"); }
    NextScene Update() override {
        Log("Update");
        ++log_->updates;
        ++updates;
        return onUpdate_ ? onUpdate_(this) : NextScene::Stay();
    }
    void OnDeactivate() override { Log("OnDeactivate"); }
    void AfterUpdate() override { Log("AfterUpdate"); }
    void Draw() override { Log("Draw"); }
    void OnLeave() override { Log("OnLeave"); }
    void OnEnter() override { Log("OnEnter"); }
    void RestoreGraphics() override {
        Log(GraphicsResetPendingSeen() ? "RestoreGraphics(pending)" : "RestoreGraphics");
    }

    int updates = 0;

  private:
    static bool GraphicsResetPendingSeen();
    void Log(const char* what) { log_->calls.push_back(name_ + "." + what); }
    std::string name_;
    ProbeLog* log_;
    UpdateFn onUpdate_;
};

// A MainLoopGame in the headless backend, started in a fresh folder with a user/ folder.
class HeadlessGame {
  public:
    HeadlessGame();
    ~HeadlessGame();
    MainLoopGame& game() { return *game_; }

    // Runs the loop: the clock reads readings[i] at iteration i; after the last iteration
    // the loop is ended through the message pump. beforeIteration(i) runs at the message pump
    // of iteration i (tests switch activity there). Fills log's per-iteration counts.
    void RunWithReadings(const std::vector<int64_t>& readings, ProbeLog* log,
                         std::function<void(int)> beforeIteration = nullptr);

  private:
    testsupport::TempDir dir_;
    std::string oldCwd_;
    std::unique_ptr<MainLoopGame> game_;
};

constexpr int64_t kT = 1000000;
constexpr int64_t kS = 33333;

}  // namespace halvenne::testing
