// The headless main-loop harness.
#include "LoopHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "frame/Globals.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"

namespace halvenne::testing {

bool ProbeScene::GraphicsResetPendingSeen() {
    return GraphicsResetPending;
}

HeadlessGame::HeadlessGame() {
    char buf[4096];
    if (getcwd(buf, sizeof(buf))) oldCwd_ = buf;
    testsupport::WriteFile(dir_.file("user/.keep"), "");
    testsupport::WriteFile(dir_.file("data/script.dat"), "#\n[Click]\n");
    EXPECT_EQ(0, chdir(dir_.path().c_str()));
    gamelib::SetBackend(gamelib::Backend::Headless);
    NoCatchUpCounter = 0;
    GraphicsResetPending = false;
    InstallScriptEngine();
    game_ = std::make_unique<MainLoopGame>();
}

HeadlessGame::~HeadlessGame() {
    game_.reset();
    // A loop that ended early (a failed expectation) leaves the globals behind.
    ReleaseGameGlobals();
    gamelib::End();
    if (!oldCwd_.empty()) {
        EXPECT_EQ(0, chdir(oldCwd_.c_str()));
    }
}

void HeadlessGame::RunWithReadings(const std::vector<int64_t>& readings, ProbeLog* log,
                                   std::function<void(int)> beforeIteration) {
    int iteration = 0;
    int lastUpdates = 0;
    int64_t lastPresents = gamelib::headless::PresentCount();
    gamelib::headless::SetClock(readings.at(0));
    gamelib::headless::SetMessageHook([&]() {
        // Called in iteration `iteration`, after its clock reading: close the books of the
        // previous iteration and set the reading of the next one.
        if (iteration > 0) {
            log->updatesPerIteration.push_back(log->updates - lastUpdates);
            log->presentsPerIteration.push_back(
                int(gamelib::headless::PresentCount() - lastPresents));
            lastUpdates = log->updates;
            lastPresents = gamelib::headless::PresentCount();
        }
        if (iteration == int(readings.size())) return false;
        if (beforeIteration) beforeIteration(iteration);
        if (iteration + 1 < int(readings.size()))
            gamelib::headless::SetClock(readings[iteration + 1]);
        ++iteration;
        return true;
    });
    game_->Run();
    gamelib::headless::SetMessageHook(nullptr);
}

}  // namespace halvenne::testing
