// The real frame loop driven headless: step timing, catch-up control, scene switching, inactive
// mode and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LoopHarness.h"
#include "frame/AbsProcessWindowUserClose.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "sound/SoundFixtures.h"

namespace halvenne::testing {
namespace {

// One timing case: the readings fed one per iteration and the updates expected in each iteration.
// The first iteration never runs one.
struct TimingCase {
    const char* name;
    std::vector<int64_t> readings;
    std::vector<int> updates;  // per iteration
};

// With kS as one step: a jump of 2*kS gives 2. A jump of 2000000, sixty steps, is capped at 15 and
// the rest is dropped, so the next kS gives 1. 15*kS+100 gives 15 and drops the 100, so 16*kS is
// only kS-100 later and gives 0. 14*kS+100 keeps the 100, so 15*kS completes one step.
TEST(MainLoopTiming, UpdatesPerIterationFollowTheClock) {
    // A reading equal to or below the one before restarts the count from it. In the equal case the
    // last reading is 2*kS-2 after kT, a full step without the restart, but only kS-1 after the
    // repeated reading, so it gives 0. The backward case restarts at kT+10 the same way.
    const std::vector<TimingCase> cases = {
        {"first iteration runs nothing", {kT}, {0}},
        {"one step", {kT, kT + kS}, {0, 1}},
        {"one microsecond short", {kT, kT + kS - 1, kT + kS}, {0, 0, 1}},
        {"two steps at once", {kT, kT + 2 * kS}, {0, 2}},
        {"stall of two seconds is capped and dropped",
         {kT, kT + 2000000, kT + 2000000 + kS},
         {0, 15, 1}},
        {"remainder after the cap is dropped",
         {kT, kT + 15 * kS + 100, kT + 16 * kS, kT + 16 * kS + 100},
         {0, 15, 0, 1}},
        {"remainder below the cap is kept", {kT, kT + 14 * kS + 100, kT + 15 * kS}, {0, 14, 1}},
        {"an equal reading resets", {kT, kT + kS - 1, kT + kS - 1, kT + 2 * kS - 2}, {0, 0, 0, 0}},
        {"a reading that goes back resets", {kT, kT + kS - 1, kT + 10, kT + kS + 9}, {0, 0, 0, 0}},
    };
    // A fresh HeadlessGame per case gives each its own folder, globals and clock.
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame h;
        ProbeLog log;
        h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
        ASSERT_TRUE(h.game().Init());
        h.RunWithReadings(c.readings, &log);
        // The list has one entry per iteration the driver closed, so its length also checks how
        // many iterations ran.
        EXPECT_EQ(log.updatesPerIteration, c.updates);
    }
}

TEST(MainLoopTiming, DrawsOncePerIterationAfterTheFirstUpdate) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
    ASSERT_TRUE(h.game().Init());
    // The third reading is only 10 after the second, so it runs no update. The fourth, kS-10
    // later, completes a step with the carried 10.
    h.RunWithReadings({kT, kT + 2 * kS, kT + 2 * kS + 10, kT + 3 * kS}, &log);
    EXPECT_EQ(log.updatesPerIteration, (std::vector<int>{0, 2, 0, 1}));
    // Nothing is drawn before the first update; afterwards every iteration flips once.
    EXPECT_EQ(log.presentsPerIteration, (std::vector<int>{0, 1, 1, 1}));
}

// The first update sets NoCatchUpCounter to 1, and each later reading is five steps on. That batch
// and the next two run one update each. The skipped steps are not carried: with them the fifth
// reading would reach the cap of 15, not 5. The counter is back at 0 at the end.
TEST(MainLoopTiming, NoCatchUpCounterEndsThreeBatchesAfterOneUpdateEach) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [](ProbeScene* self) -> NextScene {
        if (self->updates == 1) NoCatchUpCounter = 1;
        return NextScene::Stay();
    }));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + 5 * kS, kT + 10 * kS, kT + 15 * kS, kT + 20 * kS}, &log);
    EXPECT_EQ(log.updatesPerIteration, (std::vector<int>{0, 1, 1, 1, 5}));
    EXPECT_EQ(log.presentsPerIteration, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_EQ(NoCatchUpCounter, 0);
}

// Initialize and OnEnter come first and once each, an Update follows, and the shutdown ends with
// the destructor without calling OnLeave.
TEST(MainLoopScenes, FirstSceneIsInitializedAndEnteredOnceBeforeItsFirstUpdate) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS}, &log);
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ(log.calls[0], "A.Initialize");
    EXPECT_EQ(log.calls[1], "A.OnEnter");
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.Initialize"), 1);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.OnEnter"), 1);
    auto firstUpdate = std::find(log.calls.begin(), log.calls.end(), "A.Update");
    EXPECT_NE(firstUpdate, log.calls.end());
    // The shutdown deletes the scene without OnLeave.
    EXPECT_EQ(log.calls.back(), "A.~");
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.OnLeave"), 0);
}

// A scene builder that logs each build and makes a probe scene "B" for any kind but the
// end menu, for which it has none.
SceneBuilder ProbeBuilder(ProbeLog* log) {
    // The kind is logged as its number. Later tests read "build 1" as kSceneNameEntry, "build 0"
    // as kSceneTitle, "build 7" as kSceneEndMenu and "build 10" as kSceneTutorial.
    return [log](SceneKind kind, SceneArgs*) -> std::unique_ptr<AbsScene> {
        log->calls.push_back("build " + std::to_string(kind));
        // A null result is how this builder stands for a kind with no scene; the end-menu test
        // relies on it.
        if (kind == kSceneEndMenu) return nullptr;
        return std::make_unique<ProbeScene>("B", log);
    };
}

// A asks for a switch on each update. In iteration 1 the builder runs while A still lives, then A
// leaves and is freed, and B enters and gets AfterUpdate. B logs no Initialize here.
// RestoreGraphics is logged at the start of each iteration, before its updates.
TEST(MainLoopScenes, SwitchBuildsLeavesDeletesAndEntersWithoutFlipping) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>(
        "A", &log, [](ProbeScene*) { return NextScene::SwitchTo(kSceneNameEntry); }));
    h.game().SetSceneBuilder(ProbeBuilder(&log));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS}, &log);

    // The new scene is built while the old one still lives: what the old one hands over is
    // alive while it is taken over.
    std::vector<std::string> expected = {"A.Initialize",
                                         "A.OnEnter",
                                         "A.RestoreGraphics",
                                         "A.RestoreGraphics",
                                         "A.Update",
                                         "build 1",
                                         "A.OnLeave",
                                         "A.~",
                                         "B.OnEnter",
                                         "B.AfterUpdate",
                                         "B.RestoreGraphics",
                                         "B.Update",
                                         "B.AfterUpdate",
                                         "B.Draw",
                                         "B.~"};
    EXPECT_EQ(log.calls, expected);
    // The switching iteration flips nothing; only iteration 2, where B updated and drew, flips.
    EXPECT_EQ(log.presentsPerIteration, (std::vector<int>{0, 0, 1}));
}

TEST(MainLoopScenes, SwitchFollowedByAnotherUpdateDrawsThatIteration) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>(
        "A", &log, [](ProbeScene*) { return NextScene::SwitchTo(kSceneNameEntry); }));
    h.game().SetSceneBuilder(ProbeBuilder(&log));
    ASSERT_TRUE(h.game().Init());
    // Two steps are due in iteration 1: the first update switches to B and the second runs on B.
    // So, unlike the single-step switch, that iteration draws and flips.
    h.RunWithReadings({kT, kT + 2 * kS}, &log);
    EXPECT_EQ(log.updatesPerIteration, (std::vector<int>{0, 2}));
    EXPECT_EQ(log.presentsPerIteration, (std::vector<int>{0, 1}));
}

// Update 1 prepares a title scene, built at once as "build 0" while A goes on with AfterUpdate and
// Draw. Update 2 records preparedScene, which must then be set. Update 3 switches to it without a
// second build, and preparedScene is empty afterwards.
TEST(MainLoopScenes, APreparedSceneIsBuiltAtOnceAndTakesOverOnlyWhenAskedTo) {
    HeadlessGame h;
    ProbeLog log;
    AbsScene* preparedAfterUpdate2 = nullptr;
    MainLoopGame* game = &h.game();
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene* self) -> NextScene {
        if (self->updates == 1) return NextScene::Prepare(kSceneTitle);
        if (self->updates == 2) {
            preparedAfterUpdate2 = game->preparedScene();
            return NextScene::Stay();
        }
        return NextScene::SwitchToPrepared();
    }));
    h.game().SetSceneBuilder(ProbeBuilder(&log));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS}, &log);

    EXPECT_NE(preparedAfterUpdate2, nullptr);
    const std::vector<std::string> expected = {
        "A.Update",          "build 0",  "A.AfterUpdate", "A.Draw",
        "A.RestoreGraphics", "A.Update", "A.AfterUpdate", "A.Draw",
        "A.RestoreGraphics", "A.Update", "A.OnLeave",     "A.~",
        "B.OnEnter"};
    // The expected run is matched from the first A.Update on, so the start-up calls before it stay
    // out of the comparison.
    const auto first = std::find(log.calls.begin(), log.calls.end(), "A.Update");
    ASSERT_GE(log.calls.end() - first, static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + expected.size()), expected);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "build 0"), 1);
    EXPECT_EQ(h.game().preparedScene(), nullptr);
}

// A's first update prepares a title scene and its second ends the game or switches elsewhere. In
// both cases the prepared B is freed after A's OnLeave and destructor. On a switch the new scene,
// also logging as B, is built before A leaves and enters last.
TEST(MainLoopScenes, APreparedSceneNeverTakenOverIsFreedAfterTheSceneThatAskedForIt) {
    struct Case {
        const char* name;
        NextScene (*after)();
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"the game ends", [] { return NextScene::End(); }, {"A.OnLeave", "A.~", "B.~"}},
        {"another scene takes over",
         [] { return NextScene::SwitchTo(kSceneTutorial); },
         {"build 10", "A.OnLeave", "A.~", "B.~", "B.OnEnter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame h;
        ProbeLog log;
        h.game().SetScene(
            std::make_unique<ProbeScene>("A", &log, [&c](ProbeScene* self) -> NextScene {
                return self->updates == 1 ? NextScene::Prepare(kSceneTitle) : c.after();
            }));
        h.game().SetSceneBuilder(ProbeBuilder(&log));
        ASSERT_TRUE(h.game().Init());
        h.RunWithReadings({kT, kT + kS, kT + 2 * kS}, &log);
        // Searching in reverse and taking base() gives the position just after the last A.Update,
        // where the tail is compared.
        const auto second = std::find(log.calls.rbegin(), log.calls.rend(), "A.Update").base();
        ASSERT_GE(log.calls.end() - second, static_cast<long>(c.tail.size()));
        EXPECT_EQ(std::vector<std::string>(second, second + c.tail.size()), c.tail);
    }
}

TEST(MainLoopScenes, ASwitchToAKindWithoutASceneEndsTheGameThroughTheNormalShutdown) {
    // Whether the builder returns null for the end menu or no builder is set, A leaves and is
    // freed, no scene remains and the loop stops. Three steps are due in iteration 1, yet A
    // updates only once.
    for (bool withBuilder : {true, false}) {
        SCOPED_TRACE(withBuilder ? "the builder has no such scene" : "no builder");
        HeadlessGame h;
        ProbeLog log;
        h.game().SetScene(std::make_unique<ProbeScene>(
            "A", &log, [](ProbeScene*) { return NextScene::SwitchTo(kSceneEndMenu); }));
        if (withBuilder) h.game().SetSceneBuilder(ProbeBuilder(&log));
        ASSERT_TRUE(h.game().Init());
        h.RunWithReadings({kT, kT + 3 * kS, kT + 4 * kS}, &log);
        std::vector<std::string> expected = {"A.Initialize", "A.OnEnter", "A.RestoreGraphics",
                                             "A.RestoreGraphics", "A.Update"};
        if (withBuilder) expected.push_back("build 7");
        expected.insert(expected.end(), {"A.OnLeave", "A.~"});
        EXPECT_EQ(log.calls, expected);
        EXPECT_EQ(h.game().scene(), nullptr);
        EXPECT_FALSE(AbsMainLoop::IsRunning());
    }
}

TEST(MainLoopScenes, NullSceneEndsTheGameThroughTheNormalShutdown) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>(
        "A", &log, [](ProbeScene*) -> NextScene { return NextScene::End(); }));
    ASSERT_TRUE(h.game().Init());
    // Several updates are due at once: after the scene has gone the rest of the batch and the
    // next iterations must not reach it.
    h.RunWithReadings({kT, kT + 3 * kS, kT + 4 * kS, kT + 5 * kS}, &log);

    std::vector<std::string> expected = {
        "A.Initialize", "A.OnEnter", "A.RestoreGraphics", "A.RestoreGraphics", "A.Update",
        "A.OnLeave",    "A.~"};
    // The list ends at A's destructor, with no Draw and no further RestoreGraphics.
    EXPECT_EQ(log.calls, expected);
    // The iteration that lost its scene still clears and flips; the next one finishes.
    EXPECT_EQ(log.presentsPerIteration, (std::vector<int>{0, 1}));
    EXPECT_EQ(h.game().scene(), nullptr);
    EXPECT_FALSE(AbsMainLoop::IsRunning());
    // The settings global is released as part of that shutdown.
    EXPECT_EQ(g_systemData, nullptr);
}

// The hook returns false in iteration 2, which ends the loop through the message pump. The scene
// is then freed and the settings and text-input globals set up by Init are released.
TEST(MainLoopScenes, QuitFromTheMessagePumpShutsDownAndReleasesTheGlobals) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
    ASSERT_TRUE(h.game().Init());
    ASSERT_NE(g_systemData, nullptr);
    ASSERT_NE(g_textInputState, nullptr);
    h.RunWithReadings({kT, kT + kS}, &log);
    EXPECT_EQ(log.calls.back(), "A.~");
    EXPECT_EQ(g_systemData, nullptr);
    EXPECT_EQ(g_textInputState, nullptr);
    EXPECT_FALSE(AbsMainLoop::IsRunning());
}

// A close handler that logs its calls; the test opens its question and confirms the quit.
class ProbeCloseHandler : public AbsProcessWindowUserClose {
  public:
    // The handler reads the test's flags through pointers, so what beforeIteration sets is seen
    // without touching the handler.
    ProbeCloseHandler(ProbeLog* log, const bool* open, const bool* quit)
        : log_(log), open_(open), quit_(quit) {}
    ~ProbeCloseHandler() override { log_->calls.push_back("close.~"); }
    void Poll() override { log_->calls.push_back("close.Poll"); }
    void Update() override { log_->calls.push_back("close.Update"); }
    void Draw() override { log_->calls.push_back("close.Draw"); }
    bool QuestionOpen() const override { return *open_; }
    bool QuitConfirmed() const override { return *quit_; }

  private:
    ProbeLog* log_;
    const bool* open_;
    const bool* quit_;
};

TEST(MainLoopClose, AnOpenQuestionPausesTheSceneAndAConfirmedQuitEndsTheGame) {
    HeadlessGame h;
    ProbeLog log;
    bool open = false, quit = false;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
    h.game().SetCloseHandler(std::make_unique<ProbeCloseHandler>(&log, &open, &quit));
    ASSERT_TRUE(h.game().Init());
    // The question opens at iteration 2; the quit is confirmed in iteration 3's update.
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS, kT + 5 * kS}, &log,
                      [&](int i) {
                          open = i >= 2;
                          quit = i >= 3;
                      });
    const std::vector<std::string> expected = {
        "A.Initialize", "A.OnEnter",
        // 0: no update is due yet, nothing has been drawn.
        "close.Poll", "A.RestoreGraphics",
        // 1: the handler's update comes before the scene's, its drawing after.
        "close.Poll", "A.RestoreGraphics", "close.Update", "A.Update", "A.AfterUpdate", "A.Draw",
        "close.Draw",
        // 2 and 3: the open question pauses the scene; the handler and the drawing go on.
        "close.Poll", "A.OnDeactivate", "close.Update", "A.Draw", "close.Draw", "close.Poll",
        "close.Update", "A.Draw", "close.Draw",
        // 4: the normal shutdown frees the handler, then the scene.
        "close.~", "A.~"};
    EXPECT_EQ(log.calls, expected);
    // Four entries only: the quit confirmed in iteration 3 ends the loop in iteration 4, which the
    // driver never closes.
    EXPECT_EQ(log.updatesPerIteration, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_FALSE(AbsMainLoop::IsRunning());
    EXPECT_EQ(g_systemData, nullptr);
    // The shutdown writes user/keypad.ini into the temporary folder, the working directory.
    EXPECT_TRUE(testsupport::FileExists("user/keypad.ini"));
}

TEST(MainLoopClose, WithoutAHandlerTheCloseButtonEndsTheGameThroughTheNormalShutdown) {
    HeadlessGame h;
    ProbeLog log;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
    ASSERT_TRUE(h.game().Init());
    // The close request arrives at iteration 2's message pump.
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS}, &log, [](int i) {
        if (i == 2) gamelib::headless::RequestClose();
    });
    // The update that takes the request runs no scene update; the next iteration finishes.
    EXPECT_EQ(log.updatesPerIteration, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(log.calls.back(), "A.~");
    // The shutdown clears the request, so CloseRequested reads false afterwards.
    EXPECT_FALSE(gamelib::CloseRequested());
    EXPECT_FALSE(AbsMainLoop::IsRunning());
    EXPECT_TRUE(testsupport::FileExists("user/keypad.ini"));
}

// Each case switches inactivity through a different headless control at each pump. Iterations 2 to
// 4 and 6 run no update yet still present, and iteration 5 runs one. OnDeactivate fires on the
// changes into inactivity at 2 and 6, not on every inactive iteration.
TEST(MainLoopInactive, NoSceneUpdatesWhileInactiveButDrawingGoesOn) {
    struct Case {
        const char* name;
        std::function<void(bool)> setInactive;
    };
    const std::vector<Case> cases = {
        {"unfocused", [](bool inactive) { gamelib::headless::SetActive(!inactive); }},
        {"minimised", [](bool inactive) { gamelib::headless::SetMinimized(inactive); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame h;
        ProbeLog log;
        h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
        ASSERT_TRUE(h.game().Init());
        // Active, inactive for three iterations, active again, inactive again.
        const bool inactiveAt[] = {false, false, true, true, true, false, true};
        h.RunWithReadings(
            {kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS, kT + 5 * kS, kT + 6 * kS}, &log,
            [&](int i) { c.setInactive(inactiveAt[i]); });
        EXPECT_EQ(log.updatesPerIteration, (std::vector<int>{0, 1, 0, 0, 0, 1, 0}));
        EXPECT_EQ(log.presentsPerIteration, (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
        // Once per change from active to inactive.
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.OnDeactivate"), 2);
    }
}

// Readings are one step apart over 25 iterations, with iterations 10 to 14 minimised. The scene
// starts the looping track on its first update with bgmVolume 255.
TEST(MainLoopInactive, MinimisingFadesTheMusicOutSavesAndResumesOnReturn) {
    HeadlessGame h;
    ProbeLog log;
    // The file is written relative to the working directory, the harness's temporary folder.
    testsupport::WriteFile(
        "song.ogg", soundfixtures::MakeOgg(soundfixtures::Tone(5 * 22050, 1, 22050, 220.0, 0.1), 1,
                                           22050, 0.0f));
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [](ProbeScene* self) -> NextScene {
        if (self->updates == 1) g_bgmPlayer->Play(u"song.ogg", true);
        return NextScene::Stay();
    }));
    ASSERT_TRUE(h.game().Init());
    ASSERT_NE(g_bgmPlayer, nullptr);
    g_systemData->Modify().bgmVolume = 255;

    // Ten active iterations, five minimised, ten active again; one update each.
    std::vector<int64_t> readings;
    for (int i = 0; i < 25; ++i) readings.push_back(kT + i * kS);
    // Slot i holds the state after iteration i, read at the next iteration's pump; -1 marks a slot
    // never filled.
    std::vector<int> level(25, -1);
    std::vector<int> playing(25, -1);
    bool savedWhileMinimised = false;
    h.RunWithReadings(readings, &log, [&](int i) {
        // State after iteration i - 1.
        if (i > 0) {
            level[i - 1] = int(g_bgmPlayer->level());
            playing[i - 1] = gamelib::IsSoundPlaying(g_bgmPlayer->soundHandle());
        }
        // Modify at iteration 10 marks a setting unsaved. The test then expects user/system.dat by
        // iteration 12, so the save happens while minimised.
        if (i == 10) g_systemData->Modify();  // a changed setting waits for its save
        if (i == 12) savedWhileMinimised = testsupport::FileExists("user/system.dat");
        gamelib::headless::SetMinimized(i >= 10 && i < 15);
    });
    EXPECT_EQ(level[9], 255);
    EXPECT_EQ(playing[9], 1);
    // A fade of a tenth of a second: three updates at 30 a second, then the music stops.
    EXPECT_EQ(level[10], 170);
    EXPECT_EQ(level[11], 85);
    EXPECT_EQ(level[12], 0);
    EXPECT_EQ(playing[13], 0);
    EXPECT_TRUE(savedWhileMinimised);
    // Back to its former level, playing on.
    EXPECT_EQ(level[23], 255);
    EXPECT_EQ(playing[23], 1);
}

TEST(MainLoopInactive, GraphicsResetFollowsTheRendererGeneration) {
    struct Case {
        int apiLevel;
        bool expectPending;
    };
    // At API level 2, GraphicsResetPending is set while inactive and still set at iteration 3's
    // pump, and one RestoreGraphics(pending) is logged. Level 3 never sets it.
    for (Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.apiLevel);
        HeadlessGame h;
        ProbeLog log;
        h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
        ASSERT_TRUE(h.game().Init());
        // The level is set after Init and before the loop runs.
        gamelib::headless::SetGraphicsApiLevel(c.apiLevel);
        const bool inactiveAt[] = {false, true, true, false, false};
        bool pendingWhileInactive = false;
        h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS}, &log, [&](int i) {
            if (i == 3) pendingWhileInactive = GraphicsResetPending;
            gamelib::headless::SetActive(!inactiveAt[i]);
        });
        // The flag survives the inactive iterations and the first active frame start sees it,
        // then clears it.
        EXPECT_EQ(pendingWhileInactive, c.expectPending);
        EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.RestoreGraphics(pending)"),
                  c.expectPending ? 1 : 0);
        EXPECT_FALSE(GraphicsResetPending);
    }
}

// Before Init there are no settings and GetFps gives 30. Afterwards it returns the fps setting,
// raised to 1 when below it, so 0.2 and -5 both give 1.
TEST(MainLoopGame, GetFpsFollowsTheSettingsAndIsAtLeastOne) {
    HeadlessGame h;
    EXPECT_EQ(h.game().GetFps(), 30.0f);  // no settings yet
    ASSERT_TRUE(h.game().Init());
    ASSERT_NE(g_systemData, nullptr);
    const std::vector<std::pair<float, float>> cases = {
        {30.0f, 30.0f}, {60.0f, 60.0f}, {0.2f, 1.0f}, {-5.0f, 1.0f}};
    for (auto [fps, expected] : cases) {
        g_systemData->fps = fps;
        EXPECT_EQ(h.game().GetFps(), expected) << fps;
    }
}

// The stored window size at start: a large window that the desktop's usable area cannot hold,
// or a size the window cannot take, opens at the normal size and is stored so; a desktop too
// small for the normal window has the window open in the largest that fits, the choice kept.
TEST(MainLoopGame, SavedWindowModeSetsTheBackBufferAndFallsBackWhenTooLarge) {
    // By the table, mode 0 draws 640x480, modes 1 and 2 draw 800x600 and mode 3 draws 1200x900.
    // Only mode 2 is not windowed.
    struct Case {
        int savedMode, desktopW, desktopH;
        int drawingMode;   // what the loop draws with, and the mode in effect
        bool modeChanged;  // the settings record mode 1 and wait for their save
        int backW, backH;
        int usableH = 0;      // the usable area's height below a top panel; 0: the whole desktop
        bool refuse = false;  // the window takes no other size than the one it opened with
    };
    // Mode 3 on 1600x899 lacks the 900 rows and falls back to mode 1, which the settings record
    // unsaved. A usable height of 898 does the same, while 1048 holds 900. With mode 1 stored on a
    // desktop too small for it, the window opens in mode 0, yet the stored mode stays 1 and the
    // settings stay clean.
    const std::vector<Case> cases = {
        {3, 1280, 800, 1, true, 800, 600},
        {3, 1920, 1080, 3, false, 1200, 900},
        {3, 1200, 900, 3, false, 1200, 900},
        {3, 1600, 899, 1, true, 800, 600},
        {0, 1280, 800, 0, false, 640, 480},
        {2, 1280, 800, 2, false, 800, 600},
        {1, 640, 480, 0, false, 640, 480},
        {3, 1600, 930, 1, true, 800, 600, 898},
        {3, 1920, 1080, 3, false, 1200, 900, 1048},
        {2, 1280, 800, 1, true, 800, 600, 0, true},
        {0, 1280, 800, 1, true, 800, 600, 0, true},
        // Desktops too small for the normal window.
        {3, 640, 480, 0, true, 640, 480},
        {0, 640, 480, 0, false, 640, 480},
        {2, 640, 480, 2, false, 800, 600},
        {1, 800, 600, 0, false, 640, 480, 568},
        {1, 800, 600, 1, false, 800, 600},
        {1, 1024, 768, 1, false, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.savedMode) + " on " + std::to_string(c.desktopW) + "x" +
                     std::to_string(c.desktopH) + (c.usableH ? " with a panel" : "") +
                     (c.refuse ? ", refused" : ""));
        HeadlessGame h;
        ProbeLog log;
        h.game().SetScene(std::make_unique<ProbeScene>("A", &log));
        gamelib::headless::SetDesktopSize(c.desktopW, c.desktopH);
        if (c.usableH)
            gamelib::headless::SetDesktopUsableArea(0, c.desktopH - c.usableH, c.desktopW,
                                                    c.usableH);
        gamelib::headless::RefuseWindowChanges(c.refuse);
        ASSERT_TRUE(h.game().Init());
        // Both the mode in effect and the stored mode are set and saved before the run, so clean
        // at iteration 2 shows whether the loop changed them.
        g_systemData->Modify().windowMode = c.savedMode;
        g_systemData->Modify().savedWindowMode = c.savedMode;
        ASSERT_TRUE(g_systemData->Save());
        int mode = -1, savedMode = -1;
        bool clean = true;
        int backW = 0, backH = 0;
        // The values are read at iteration 2's pump, after the start-up choice has been made.
        h.RunWithReadings({kT, kT + kS, kT + 2 * kS}, &log, [&](int i) {
            if (i == 2) {
                mode = g_systemData->values().windowMode;
                savedMode = g_systemData->values().savedWindowMode;
                clean = g_systemData->clean();
                gamelib::GetBackBufferSize(&backW, &backH);
            }
        });
        EXPECT_EQ(h.game().drawingMode(), c.drawingMode);
        EXPECT_EQ(mode, c.drawingMode);
        EXPECT_EQ(savedMode, c.modeChanged ? 1 : c.savedMode);
        EXPECT_EQ(clean, !c.modeChanged);
        EXPECT_EQ(backW, c.backW);
        EXPECT_EQ(backH, c.backH);
        EXPECT_EQ(gamelib::IsWindowed(), c.drawingMode != 2);
    }
}

// The update calls Run on the game that is already running. The inner call returns at once without
// a second loop, and Initialize still runs only once.
TEST(MainLoopGame, SecondRunWhileRunningReturnsAtOnce) {
    HeadlessGame h;
    ProbeLog log;
    MainLoopGame* game = &h.game();
    bool innerReturned = false;
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene*) -> NextScene {
        game->Run();
        innerReturned = true;
        return NextScene::Stay();
    }));
    ASSERT_TRUE(h.game().Init());
    h.RunWithReadings({kT, kT + kS}, &log);
    EXPECT_TRUE(innerReturned);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.Initialize"), 1);
}

}  // namespace
}  // namespace halvenne::testing
