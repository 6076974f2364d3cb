// The demo date of the data generator played by a clicking player, headless, through the real
// frame loop: every ending is reached by the choices a player would make, through the opening
// and the ending films, nothing stalls on the way, and the routes open one after another over
// successive dates.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "AdvSceneHarness.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "scenes/SceneDream.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneEnding.h"
#include "scenes/SceneEndingPlus.h"
#include "scenes/SceneOpening.h"
#include "scenes/SceneTutorial.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"
#include "script/ADVCommandCode.h"
#include "support/DemoDatePlayer.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"

namespace halvenne::advtest {
namespace {

using testsupport::DemoDateChoices;
using testsupport::DemoDatePlayer;

// Where a date ended.
struct Outcome {
    int sceneKind = -1;  // the scene the date left for; -1 when it never left
    std::u16string kind, title;
    // The records after the ending was recorded.
    uint32_t routeClearBits = 0;
    int endingsSeenBits = 0;
    int counterRecordBits = 0;
    bool peaceRecord = false;
    bool photoLooksUnlocked = false;
    uint32_t chunkReached = 0;
};

// Plays dates one after another in one game, from a new date; between two dates the player
// goes through the end menu's tutorials and notices, leaves it for the title without saving
// the couple, and starts the next date from there, through name entry (and the tutorial the
// first time). The player clicks through the films as they allow, their music moved on to the
// point where a click may leave them.
class DemoPlayer {
  public:
    std::vector<Outcome> Play(const std::vector<DemoDateChoices>& dates,
                              const std::function<void()>& setup) {
        std::vector<Outcome> out(dates.size());
        AdvRun run(testsupport::ReadFile(testsupport::DemoDataPath("data/script.dat")));
        run.LinkDemoData();
        run.Start(false, [&] {
            g_systemData->Modify().textSpeed = 2;
            g_systemData->Modify().heartPoints = 100;
            if (setup) setup();
        });
        size_t date = 0;
        std::vector<DemoDatePlayer> players(dates.begin(), dates.end());
        bool leaving = false;
        bool recorded = false;  // the outcome of the date just left
        int clickPhase = 0;
        run.Run(
            20000 * static_cast<int>(dates.size()),
            [&](int) {
                AbsScene* scene = run.game().scene();
                // A click every few updates. In the date it lands on the choice to take,
                // which also reveals and advances the text anywhere on the screen; in the
                // looks scene on its accept button; in the end menu on the way out, and on
                // the title's はじめから.
                int x = 400, y = 300;
                players[date].Aim(scene, &x, &y);
                if (auto* menu = dynamic_cast<SceneEndMenu*>(scene)) EndMenuTarget(*menu, &x, &y);
                if (dynamic_cast<Sceneタイトル*>(scene)) x = 550, y = 347;  // はじめから
                // Name entry: ＯＫ on both names (the defaults), then はい.
                if (auto* names = dynamic_cast<Scene名前入力*>(scene))
                    x = names->questionOpen ? MenuDialogYesNo::kYesButton.Centre().x : 400,
                    y = names->questionOpen ? MenuDialogYesNo::kYesButton.Centre().y : 356;
                if (dynamic_cast<SceneTutorial*>(scene))  // 次へ, then ＯＫ
                    x = MenuDialogTutorial::kForwardButton.Centre().x,
                    y = MenuDialogTutorial::kForwardButton.Centre().y;
                SkipFilmMusic(scene);
                clickPhase = (clickPhase + 1) % 6;
                if (clickPhase == 2)
                    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, x, y, true);
                if (clickPhase == 4)
                    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, x, y, false);
            },
            [&](int) {
                AbsScene* scene = run.game().scene();
                Outcome& o = out[date];
                // Still in the date: the looks scene and the opening; on the way out: the
                // ending films and the copyright notice.
                switch (scene ? scene->sceneKind : -1) {
                    case kSceneDream:
                    case kSceneOpening:
                    case kSceneEnding:
                    case kSceneEndingPlus:
                    case kSceneCopyright:
                        return;
                }
                if (dynamic_cast<SceneADV*>(scene)) {
                    if (leaving) {  // the next date has begun
                        leaving = false;
                        recorded = false;
                    }
                    players[date].Follow(scene);
                    o.chunkReached = players[date].chunkReached();
                    return;
                }
                if (!leaving) {
                    leaving = true;
                    o.sceneKind = scene ? scene->sceneKind : -1;
                }
                if (auto* menu = dynamic_cast<SceneEndMenu*>(scene)) {
                    o.kind = menu->kindText;
                    o.title = menu->titleText;
                    return;  // the points and the route are recorded by the time it is left
                }
                if (recorded) return;
                recorded = true;
                o.routeClearBits = g_systemData->values().routeClearBits;
                o.endingsSeenBits = g_systemData->values().endingsSeenBits;
                o.counterRecordBits = g_systemData->values().counterRecordBits;
                o.peaceRecord = g_systemData->values().peaceRecord;
                o.photoLooksUnlocked = g_systemData->values().photoLooksUnlocked;
                if (++date == dates.size()) run.Stop();
            });
        return out;
    }

  private:
    // The films' music is moved on to where a click may leave them, once each film has its
    // music playing: waiting for it would only make the dates long.
    static void SkipFilmMusic(AbsScene* scene) {
        int64_t leaveFrom = 0;
        if (auto* opening = dynamic_cast<SceneOpening*>(scene))
            leaveFrom = opening->music.position() > 0 ? SceneOpening::kSkipFrom : 0;
        if (auto* ending = dynamic_cast<SceneEnding*>(scene))
            leaveFrom = ending->music.position() > 0 ? SceneEnding::kFinishedAfter + 1 : 0;
        if (auto* plus = dynamic_cast<SceneEndingPlus*>(scene))
            leaveFrom = plus->music.position() > 0 ? SceneEndingPlus::kMessageFrom : 0;
        const gamelib::SoundRef sound = g_bgmPlayer->soundHandle();
        if (leaveFrom > 0 && gamelib::GetSoundPosition(sound) < leaveFrom)
            gamelib::SetSoundPosition(sound, leaveFrom);
    }

    // Through the tutorials (次へ, ＯＫ) and the notice, then タイトルに戻る and はい.
    static void EndMenuTarget(const SceneEndMenu& menu, int* x, int* y) {
        if (menu.tutorialPending || menu.heartTutorialOpen) {
            *x = MenuDialogTutorial::kForwardButton.Centre().x,
            *y = MenuDialogTutorial::kForwardButton.Centre().y;
        } else if (menu.unlockOpen) {
            *x = MenuDialogOk::kOkButton.Centre().x, *y = MenuDialogOk::kOkButton.Centre().y;
        } else if (menu.unsavedOpen) {
            *x = MenuDialogYesNo::kYesButton.Centre().x,
            *y = MenuDialogYesNo::kYesButton.Centre().y;
        } else {
            *x = 400, *y = menu.buttons[SceneEndMenu::kTitleId]->top + 14;
        }
    }
};

struct EndingCase {
    int end;
    uint32_t routesCleared;  // route bits before the date
    DemoDateChoices date;
    int leavesFor;
    const char16_t* kind;
    const char16_t* title;
    int endingBits;   // what the ending adds to the seen endings
    int counterBits;  // the route's counter records (SH on the cinema route, CA at the aquarium)
    bool peace;       // the aquarium's PEACE and the park record peace
};

// c03 picks: 0 go out, 2 take the demo hearts (holds hands, intimacy 1). The destination:
// 0 cinema, 1 café (route 0 cleared), 2 aquarium (route 1), 3 park (route 2).
const EndingCase kEndings[] = {
    {0, 0, {{0, 0, 0}}, kSceneEndMenu, u"NORMAL END", u"第一印象", 0x1, 1 << 0, false},
    {1, 0, {{0, 0, 1}}, kSceneEndMenu, u"BAD END", u"都合のいいATM", 0x2, 1 << 1, false},
    {2, 0, {{0, 0, 2}}, kSceneEndMenu, u"BAD END", u"鬱陶しい問答", 0x4, 1 << 2, false},
    {3, 1, {{0, 1, 0}}, kSceneEndMenu, u"NORMAL END", u"お人好し", 0x8, 0, false},
    {4, 0, {{0, 0, 3}}, kSceneEndMenu, u"BAD END", u"退屈な時間", 0x10, 1 << 4, false},
    {5, 1, {{0, 1, 1}}, kSceneEndMenu, u"BAD END", u"破滅", 0x20, 0, false},
    {6, 1, {{2, 1, 2}}, kSceneEndMenu, u"HAPPY END", u"見出した絆", 0x40, 0, false},
    {7, 3, {{0, 2, 0}}, kSceneEndMenu, u"HAPPY END", u"彼女の本音", 0x80, 1 << 2, true},
    {8, 7, {{0, 3, 0}}, kSceneEndMenu, u"TRUE END", u"最高の彼女", 0x100, 0, true},
    {9, 15, {{0}, true}, kSceneEndMenu, u"HAPPY END+", u"スタートライン", 0x400 | 0x200, 0, false},
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << "END " << c.end;
}

// One date per ending, each its own test: every date passes the looks scene, which takes a while.
class DemoEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(DemoEnding, IsReachedByAPlayersChoices) {
    const EndingCase& c = GetParam();
    // The looks scene offers the photo's look once every route is cleared (END 9's row).
    const std::vector<Outcome> out = DemoPlayer().Play(
        {c.date}, [&] { g_systemData->Modify().routeClearBits = c.routesCleared; });
    const Outcome& o = out[0];
    ASSERT_EQ(o.sceneKind, c.leavesFor) << "stopped in chunk " << o.chunkReached;
    EXPECT_TRUE(o.kind == c.kind);
    EXPECT_TRUE(o.title == c.title);
    // The end menu records the route of the date (DA: the destination, 4 for the special one).
    const int route = c.date.photoLook ? 4 : c.date.picks.size() > 1 ? c.date.picks[1] : 0;
    EXPECT_EQ(o.routeClearBits, c.routesCleared | (1u << route));
    EXPECT_EQ(o.endingsSeenBits, c.endingBits);
    EXPECT_EQ(o.counterRecordBits, c.counterBits);
    EXPECT_EQ(o.peaceRecord, c.peace);
    // Only the first TRUE END unlocks the looks of the photo.
    EXPECT_EQ(o.photoLooksUnlocked, c.end == 8);
}

INSTANTIATE_TEST_SUITE_P(DemoDate, DemoEnding, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             return "END" + std::to_string(info.param.end);
                         });

TEST(DemoDate, TheRoutesOpenOverSuccessiveDates) {
    // From a fresh start: the cinema, then the café, the aquarium and the park as each route
    // is cleared; the last date goes home, which ends at the title without an end menu.
    const std::vector<Outcome> out =
        DemoPlayer().Play({{{0, 0, 0}}, {{2, 1, 2}}, {{0, 2, 0}}, {{0, 3, 3}}}, nullptr);
    ASSERT_EQ(out.size(), 4u);
    const char16_t* titles[] = {u"第一印象", u"見出した絆", u"彼女の本音"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("date " + std::to_string(i));
        ASSERT_EQ(out[i].sceneKind, kSceneEndMenu) << "stopped in chunk " << out[i].chunkReached;
        EXPECT_TRUE(out[i].title == titles[i]);
        EXPECT_EQ(out[i].routeClearBits, (2u << i) - 1);
    }
    ASSERT_EQ(out[3].sceneKind, kSceneTitle) << "stopped in chunk " << out[3].chunkReached;
    EXPECT_EQ(out[3].routeClearBits, 15u);
}

TEST(DemoDate, AnImpossibleLookTakesTheCheatBranchWithoutClearingTheRoute) {
    const std::vector<Outcome> out = DemoPlayer().Play({{{0}}}, [] { g_coupleData->eye = 12; });
    ASSERT_EQ(out[0].sceneKind, kSceneTitle) << "stopped in chunk " << out[0].chunkReached;
    EXPECT_EQ(out[0].routeClearBits, 0u);
}

}  // namespace
}  // namespace halvenne::advtest
