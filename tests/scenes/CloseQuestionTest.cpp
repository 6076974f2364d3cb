// The window-close question over the title, the date and the licence viewer: one question for
// repeated requests, the paused game, the answers, a button lock held when it opens, and a
// request made while the window is inactive.
#include <gtest/gtest.h>

#include "FrontDoorHarness.h"
#include "frame/AbsObjButton.h"
#include "frame/AbsProcessWindowUserClose.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "scenes/SceneADV.h"
#include "scenes/Sceneタイトル.h"

namespace halvenne::fronttest {
namespace {

// Runs another scene and counts its updates.
class CountingScene : public AbsScene {
  public:
    // The wrapper takes the wrapped scene's kind, so the harness sees the same kind as for the
    // bare scene. The inner pointer is dereferenced here, so it must not be null.
    explicit CountingScene(std::unique_ptr<AbsScene> inner)
        : AbsScene(inner->sceneKind), inner(std::move(inner)) {}
    // The count rises before forwarding on every frame-loop call. Comparing two readings of
    // updates shows whether the scene was run between them.
    NextScene Update() override {
        ++updates;
        return inner->Update();
    }
    void Draw() override { inner->Draw(); }
    void OnEnter() override { inner->OnEnter(); }
    void OnLeave() override { inner->OnLeave(); }
    void RestoreGraphics() override { inner->RestoreGraphics(); }

    // This is public so the test can reach the wrapped scene. The ready check still tests it for
    // null before use.
    std::unique_ptr<AbsScene> inner;
    int updates = 0;
};

// make builds the scene for one run. ready is polled each update until it returns true, and that
// update becomes the test's starting point.
struct Case {
    const char* name;
    std::function<std::unique_ptr<AbsScene>()> make;
    // Whether the scene stands where the test begins, and what to open there.
    std::function<bool(AbsScene&)> ready;
};

// Two cases build the same title scene. The licence-viewer case differs only in that its ready
// check opens the viewer, so the question appears over it.
const Case kCases[] = {
    {"title", [] { return std::make_unique<Sceneタイトル>(); },
     [](AbsScene& s) { return static_cast<Sceneタイトル&>(s).phase == Sceneタイトル::kMenu; }},
    {"licence viewer", [] { return std::make_unique<Sceneタイトル>(); },
     [](AbsScene& s) {
         auto& title = static_cast<Sceneタイトル&>(s);
         if (title.phase != Sceneタイトル::kMenu) return false;
         // The viewer is opened inside the check, at the update that is then recorded as ready. No
         // update of the scene passes between opening it and the first close request.
         title.licenseOpen = true;
         return true;
     }},
    {"date", [] { return std::make_unique<SceneADV>(false); }, [](AbsScene&) { return true; }},
};

// This value is stored in LockedButtonId at the first request. After いいえ it must still be there,
// which shows the question gave back the lock it found.
constexpr int kHeldLock = 99;  // a scene button's press animation

TEST(CloseQuestion, PausesTheGameAndAnswersEvenWithASceneLockHeld) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        CountingScene* counting = nullptr;
        // The factory keeps a raw pointer to the wrapper so the checks can read its counter. The
        // second callback starts looping music for the pause checks.
        run.Start(
            [&] {
                auto scene = std::make_unique<CountingScene>(c.make());
                counting = scene.get();
                return scene;
            },
            [] { g_bgmPlayer->Play(u"data/bgm/demo_town.ogg", true); });
        // readyAt stays 0 until the check callback finds the scene ready. Every schedule below
        // counts r as updates since then.
        int readyAt = 0, updatesWhenAsked = 0, updatesAtNo = 0;
        bool openAfterTwoRequests = false, closedAfterNo = false, lockBack = false;
        bool settingsWritten = false, playingAgain = false;
        float levelWhileAsked = -1;
        int64_t positionAtStop = 0, positionAfter = 0;
        // The mouse moves at update at and clicks at at + 1, so the answer button sees the hover
        // first. For example, ask(r, 10, kNoX) hovers いいえ at r = 10 and clicks it at r = 11.
        const auto ask = [](int r, int at, int x) {
            if (r == at) gamelib::headless::InjectMouseMove(x, kAnswerY);
            if (r == at + 1) Click(x, kAnswerY);
        };
        run.Run(
            400,
            [&](int u) {
                // Input waits for the check callback to record readyAt, so the schedule is
                // relative to the scene's starting point.
                if (!readyAt) return;
                const int r = u - readyAt;
                // Three things happen together at the first request. The lock is taken, system
                // data is marked modified so there is something to save, and the music position is
                // noted before the question stops it.
                if (r == 1) {
                    LockedButtonId = kHeldLock;
                    g_systemData->Modify();  // something to save
                    positionAtStop = gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
                }
                // Requests on two consecutive updates must still give one question. After it is
                // answered, the second request must not reopen it.
                if (r == 1 || r == 2) gamelib::headless::RequestClose();
                ask(r, 10, kNoX);
                // A fresh request after the question has closed is answered はい at r = 45 and 46,
                // which ends the run.
                if (r == 40) gamelib::headless::RequestClose();
                ask(r, 45, kYesX);
            },
            [&](int u) {
                if (!readyAt) {
                    // counting->inner is checked before the ready check dereferences it.
                    if (counting->inner && c.ready(*counting->inner)) readyAt = u;
                    return true;
                }
                const int r = u - readyAt;
                AbsProcessWindowUserClose* close = run.game().closeHandler();
                // Both readings come before the いいえ click at r = 11. Equal counts mean the scene
                // was not updated while the question was open.
                if (r == 1) updatesWhenAsked = counting->updates;
                if (r == 3) openAfterTwoRequests = close->QuestionOpen();
                if (r == 5) {
                    // By r = 5 the music level is expected to be zero, and the settings file is
                    // expected to have been written when the question opened.
                    levelWhileAsked = g_bgmPlayer->level();
                    settingsWritten = testsupport::FileExists(run.Path("user/system.dat"));
                }
                if (r == 9) updatesAtNo = counting->updates;
                // This runs well after いいえ. The held lock is checked, then released as the scene's
                // own animation would release it.
                if (r == 30) {
                    closedAfterNo = !close->QuestionOpen();
                    lockBack = LockedButtonId == kHeldLock;
                    LockedButtonId = -1;  // the scene's animation ends
                }
                // The music is checked just before the second request. It must be playing again,
                // and not from a position earlier than where it stopped.
                if (r == 38) {
                    playingAgain = g_bgmPlayer->MusicPlaying();
                    positionAfter = gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
                }
                return true;
            });
        EXPECT_TRUE(openAfterTwoRequests);
        EXPECT_EQ(updatesAtNo, updatesWhenAsked) << "the scene ran while the question was open";
        EXPECT_EQ(levelWhileAsked, 0.0f);
        EXPECT_TRUE(settingsWritten);
        EXPECT_TRUE(closedAfterNo) << "いいえ did not close it, or the second request reopened it";
        EXPECT_TRUE(lockBack);
        EXPECT_TRUE(playingAgain);
        EXPECT_GE(positionAfter, positionAtStop);
        // はい: the normal shutdown, with the player's files written.
        EXPECT_TRUE(run.endedByItself());
        EXPECT_TRUE(testsupport::FileExists(run.Path("user/keypad.ini")));
    }
}

TEST(CloseQuestion, ARequestWhileInactiveOpensItAtTheFirstActiveUpdate) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<Sceneタイトル>(); });
    bool openWhileInactive = true, openOnReturn = false;
    run.Run(
        40,
        [](int u) {
            if (u == 5) gamelib::headless::SetActive(false);
            // The request comes while the window is inactive. The question must stay closed
            // through update 10 and be open at update 12, the update that reactivates the window.
            if (u == 6) gamelib::headless::RequestClose();
            if (u == 12) gamelib::headless::SetActive(true);
        },
        [&](int u) {
            if (u == 10) openWhileInactive = run.game().closeHandler()->QuestionOpen();
            if (u == 12) openOnReturn = run.game().closeHandler()->QuestionOpen();
            // The result turns false from update 12 onward, the update of the last check.
            return u < 12;
        });
    EXPECT_FALSE(openWhileInactive);
    EXPECT_TRUE(openOnReturn);
}

}  // namespace
}  // namespace halvenne::fronttest
