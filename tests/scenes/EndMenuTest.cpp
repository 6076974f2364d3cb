// The end menu in the real frame loop: the two tutorials before the first award, the earned
// points and their notices, the ending records, the buttons by the EN counter, leaving for the
// title with and without the unsaved question, and a new date with the same couple.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "frame/AbsObjButton.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/Sceneタイトル.h"
#include "script/ADVEngine.h"
#include "support/Screenshot.h"

namespace halvenne::aftertest {
namespace {

// How the date ended, set before the end menu is made.
struct DateEnd {
    // By default a date ends as a NORMAL END with both counters at 0 and intimacy 2. Each test
    // overrides only the fields it checks.
    std::u16string kind = u"NORMAL END";
    std::u16string title = u"第一印象";
    int en = 0;
    int da = 0;
    int actionScore = 0;
    int intimacy = 2;
    int routeClearBits = 0x1;  // the first route cleared: no tutorials
    int heartPoints = 100;
};

// Writes into the engine, couple and settings globals, so it must run after they exist, which is
// why StartEndMenu calls it from its setup callback. The total is set equal to the current heart
// points, so every date starts with the two in step.
void SetDateEnd(const DateEnd& d) {
    g_advEngine->endingKind = d.kind;
    g_advEngine->endingTitle = d.title;
    g_advEngine->counters[kCounterEN] = d.en;
    g_advEngine->counters[kCounterDA] = d.da;
    g_advEngine->actionScore = d.actionScore;
    g_coupleData->intimacy = d.intimacy;
    g_systemData->Modify().routeClearBits = d.routeClearBits;
    g_systemData->Modify().heartPoints = d.heartPoints;
    g_systemData->Modify().totalHeartPoints = d.heartPoints;
}

// Starts the game on an end menu after a date that ended so.
void StartEndMenu(FrontDoorRun& run, const DateEnd& d) {
    run.Start([] { return std::make_unique<SceneEndMenu>(true); },
              [&] {
                  // A fixed seed gives the same random draws on every run, which the picture test
                  // relies on.
                  gamelib::SeedRandom(7);
                  SetDateEnd(d);
              });
}

std::function<bool()> InMenu(FrontDoorRun& run) {
    // Captures run by reference and asks for the scene on each call, so the predicate is simply
    // false while the end menu is not the current scene.
    return [&run] {
        auto* m = run.scene<SceneEndMenu>();
        return m && m->phase == SceneEndMenu::kMenu;
    };
}

int ButtonY(FrontDoorRun& run, int id) {
    // Reads the live button's top, so the end menu must exist when this is called. The tests call
    // it while building their move list, so it sees the layout as it stands right after Start,
    // before any move plays.
    return MenuButtonY(run.scene<SceneEndMenu>()->buttons[id]->top);
}

std::vector<std::u16string> NoticeTexts(const SceneEndMenu& m) {
    std::vector<std::u16string> out;
    // A finished notice becomes an empty string, so the vector keeps one entry per notice and can
    // be compared against a fixed list in which absent lines are empty.
    for (const EndMenuNotice& n : m.notices) out.push_back(n.done() ? u"" : n.text);
    return out;
}

TEST(EndMenu, TheFirstEndMenuTeachesBothTutorialsBeforeItAwards) {
    FrontDoorRun run;
    DateEnd d;
    // No route cleared yet is what brings up the two tutorials.
    d.routeClearBits = 0;
    d.intimacy = 3;
    d.actionScore = 1;
    StartEndMenu(run, d);
    auto menu = [&] { return run.scene<SceneEndMenu>(); };
    auto couplePage = [&](int p) { return [&, p] { return menu()->coupleTutorialPage == p; }; };
    auto heartPage = [&](int p) { return [&, p] { return menu()->heartTutorialPage == p; }; };
    // This check is repeated between the tutorial pages to show that neither the points, the
    // intimacy nor the route bits change until the heart tutorial's OK.
    auto untouched = Check("nothing awarded yet", [&] {
        EXPECT_EQ(g_systemData->values().heartPoints, 100);
        EXPECT_EQ(g_coupleData->intimacy, 3);
        EXPECT_EQ(g_systemData->values().routeClearBits, 0);
        EXPECT_EQ(menu()->alphaStep, 0) << "the menu stays hidden under the tutorials";
    });
    // Going back from page 3 to 2 and forward again checks that the back button moves one page and
    // keeps the tutorial open. The heart tutorial is awaited only after the couple tutorial's OK.
    const std::string stuck = PlayMoves(
        run, {untouched, ClickUntil("couple page 2", kTutorialForwardX, kTutorialY, couplePage(2)),
              ClickUntil("couple page 3", kTutorialForwardX, kTutorialY, couplePage(3)),
              ClickUntil("couple page back to 2", kTutorialBackX, kTutorialY, couplePage(2)),
              ClickUntil("couple page 3 again", kTutorialForwardX, kTutorialY, couplePage(3)),
              ClickUntil("couple OK", kTutorialForwardX, kTutorialY,
                         [&] { return menu()->heartTutorialOpen; }),
              untouched, ClickUntil("heart page 2", kTutorialForwardX, kTutorialY, heartPage(2)),
              ClickUntil("heart page 3", kTutorialForwardX, kTutorialY, heartPage(3)),
              ClickUntil("heart page 4", kTutorialForwardX, kTutorialY, heartPage(4)), untouched,
              ClickUntil("heart OK", kTutorialForwardX, kTutorialY,
                         [&] { return !menu()->heartTutorialOpen; }),
              Check("awarded on OK",
                    [&] {
                        // With intimacy 3 and action 1 the date earns 6 points (2 base, 1
                        // intimacy, 3 action), so 100 becomes 106 in both counts.
                        EXPECT_EQ(g_systemData->values().heartPoints, 106);
                        EXPECT_EQ(g_systemData->values().totalHeartPoints, 106);
                        EXPECT_EQ(g_coupleData->intimacy, 4);
                        EXPECT_EQ(g_systemData->values().routeClearBits, 0x1)
                            << "route 0 (DA 0) cleared";
                        EXPECT_TRUE(g_advEngine->showHeartGauge);
                        // Each line shows half its points: 2 shows as ×1, 1 as ×0.5 and 3 as ×1.5.
                        EXPECT_EQ(NoticeTexts(*menu()),
                                  (std::vector<std::u16string>{u"基本入手ポイント ❤×1",
                                                               u"親密度ボーナス ❤×0.5",
                                                               u"行動ボーナス ❤×1.5"}));
                    }),
              // The lines follow one another once the menu has faded in.
              Wait("the first line gone, the second under way",
                   [&] {
                       const auto& n = menu()->notices;
                       return n[0].done() && n[1].stepCount > 0;
                   }),
              Check("one at a time", [&] {
                  const auto& n = menu()->notices;
                  // The third line has not begun while the second runs, and the first stopped at
                  // 80, the count at which a notice is done.
                  EXPECT_EQ(n[2].stepCount, 0);
                  EXPECT_EQ(n[0].stepCount, 80);
              })});
    EXPECT_EQ(stuck, "");
}

TEST(EndMenu, EarnedPointsFollowTheSinglePrecisionFormula) {
    struct Case {
        int intimacy, action;
        int total, intimacyBonus, actionBonus;
        std::u16string intimacyLine, actionLine;  // empty: no line
        int newIntimacy;
    };
    // In every row the total is 2 plus both bonuses, and the intimacy bonus is the clamped
    // intimacy times 0.35, truncated: 3 gives 1.05, so 1, and 5 gives 1.75, so 1. The new intimacy
    // in every row is intimacy plus action held to 2..10: 10 plus 3 stays 10, and 5 minus 4 is
    // raised to 2.
    const Case cases[] = {
        {2, 0, 2, 0, 0, u"", u"", 2},
        {3, 1, 6, 1, 3, u"親密度ボーナス ❤×0.5", u"行動ボーナス ❤×1.5", 4},
        {2, 6, 22, 0, 20, u"", u"行動ボーナス ❤×10", 8},
        {0, 0, 2, 0, 0, u"", u"", 2},  // intimacy counts as 2 ...
        // ... and as 10 from above; 10 x 0.35 is just below 3.5 in single precision.
        {15, 0, 5, 3, 0, u"親密度ボーナス ❤×1.5", u"", 10},
        {10, 3, 15, 3, 10, u"親密度ボーナス ❤×1.5", u"行動ボーナス ❤×5", 10},
        {2, 10, 36, 0, 34, u"", u"行動ボーナス ❤×17", 10},
        // A negative action score lowers the total and is not announced.
        {2, -1, 0, 0, -2, u"", u"", 2},
        {5, -4, -9, 1, -12, u"親密度ボーナス ❤×0.5", u"", 2},
        // Far beyond any date: held where the sum still fits an int.
        {2, INT_MAX, 1000000000, 0, 999999998, u"", u"行動ボーナス ❤×499999999", 10},
    };
    FrontDoorRun run;
    // The started game only supplies the globals. Each case builds its own menu, which reads the
    // intimacy and action score set just before it.
    run.Start([] { return std::make_unique<SceneEndMenu>(false); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "intimacy " << c.intimacy << ", action " << c.action);
        // Set anew for each case, since the previous menu changed it.
        g_coupleData->intimacy = c.intimacy;
        g_advEngine->actionScore = c.action;
        SceneEndMenu menu(false);
        EXPECT_EQ(menu.CalculateEarnedPoints(), c.total);
        EXPECT_EQ(menu.intimacyBonus, c.intimacyBonus);
        EXPECT_EQ(menu.actionBonus, c.actionBonus);
        EXPECT_EQ(NoticeTexts(menu), (std::vector<std::u16string>{u"基本入手ポイント ❤×1",
                                                                  c.intimacyLine, c.actionLine}));
        // Read after the menu was built and CalculateEarnedPoints ran, so the clamped sum has been
        // written back into the couple data.
        EXPECT_EQ(g_coupleData->intimacy, c.newIntimacy);
    }
}

TEST(EndMenu, ANoticeRisesHoldsAndFallsOverEightyUpdates) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneEndMenu>(false); });
    EndMenuNotice notice;
    EXPECT_TRUE(notice.done()) << "a notice without a text is never shown";
    notice.SetText(u"行動ボーナス ❤×1.5");
    // SetText places the text so that its right edge ends at 790, whatever its width.
    EXPECT_EQ(notice.x + gamelib::GetStringWidth(notice.text, notice.font), 790);
    struct Step {
        int after;  // updates
        int phase;
        int alpha, y;  // truncated
    };
    // 23 rising updates (alpha past 255, 20 pixels up), 45 holding, 12 falling.
    const Step steps[] = {
        {1, EndMenuNotice::kRising, 12, 71},    {22, EndMenuNotice::kRising, 267, 51},
        {23, EndMenuNotice::kHolding, 279, 50}, {67, EndMenuNotice::kHolding, 279, 50},
        {68, EndMenuNotice::kFalling, 279, 50}, {69, EndMenuNotice::kFalling, 258, 49},
        {79, EndMenuNotice::kFalling, 45, 42},  {80, EndMenuNotice::kDone, 24, 42}};
    int done = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.after);
        // done carries over from step to step, so each row's after is a running total of updates,
        // not a count since the previous row.
        for (; done < s.after; ++done) notice.Update();
        EXPECT_EQ(notice.phase, s.phase);
        // Both values are cut to int before comparing, so the table holds truncated levels and
        // positions.
        EXPECT_EQ(static_cast<int>(notice.alpha), s.alpha);
        EXPECT_EQ(static_cast<int>(notice.y), s.y);
    }
    notice.Update();
    // A further update leaves the step count at 80.
    EXPECT_EQ(notice.stepCount, 80) << "a done notice stands still";
}

TEST(EndMenu, TheAwardKeepsTheHeartPointsWithinZeroToAThousand) {
    struct Case {
        int heartPoints, totalBefore, action;
        int heartAfter, totalAfter;
    };
    // The second row shows that the total is capped at 1000 as well: 995 plus 22 stops there. In
    // the third row the intimacy is not set, and 5 minus 13 is held at 0 while the total keeps its
    // 50.
    const Case cases[] = {
        {990, 10, 6, 1000, 32},  // 22 points: the heart points stop at 1000, the total grows
        {100, 995, 6, 122, 1000},
        {5, 50, -5, 0, 50},  // -13 points lower them, never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heartPoints);
        FrontDoorRun run;
        run.Start([] { return std::make_unique<SceneEndMenu>(true); },
                  [&] {
                      g_systemData->Modify().routeClearBits = 0x1;
                      g_systemData->Modify().heartPoints = c.heartPoints;
                      g_systemData->Modify().totalHeartPoints = c.totalBefore;
                      g_advEngine->actionScore = c.action;
                  });
        EXPECT_EQ(PlayMoves(run, {Check("awarded on entering",
                                        [&] {
                                            EXPECT_EQ(g_systemData->values().heartPoints,
                                                      c.heartAfter);
                                            EXPECT_EQ(g_systemData->values().totalHeartPoints,
                                                      c.totalAfter);
                                            // The award marks the settings as changed.
                                            EXPECT_FALSE(g_systemData->clean());
                                        })}),
                  "");
    }
}

TEST(EndMenu, TheEndingIsRecordedOnEntering) {
    struct Case {
        std::u16string kind, title;
        int eye, da, sh, ca, peace;
        int endingBits, eyeBits, counterBits;
        bool trueEnd, peaceRecord;
    };
    const Case cases[] = {
        {u"HAPPY END+", u"スタートライン", 0, 4, 0, 0, 0, 0x400, 0, 0, false, false},
        {u"NORMAL END", u"第一印象", 0, 0, 2, 0, 0, 0x1, 0, 1 << 2, false, false},
        {u"NORMAL END", u"知らない結末", 0, 1, 0, 0, 0, 0, 0, 0, false, false},
        {u"TRUE END", u"最高の彼女", 0, 1, 0, 0, 0, 0x100, 0, 0, true, false},
        {u"BAD END", u"破滅", 8, 1, 0, 0, 0, 0x20, 0x1, 0, false, false},
        {u"BAD END", u"破滅", 9, 1, 0, 0, 0, 0x20, 0x2, 0, false, false},
        // Route 0 records SH unless it is 3; route 2 records CA from -3 and PEACE.
        {u"BAD END", u"退屈な時間", 0, 0, 3, 0, 0, 0x10, 0, 0, false, false},
        {u"BAD END", u"退屈な時間", 0, 0, 6, 0, 0, 0x10, 0, 0, false, false},
        {u"HAPPY END", u"彼女の本音", 0, 2, 0, -3, 1, 0x80, 0, 1 << 0, false, true},
        {u"HAPPY END", u"彼女の本音", 0, 2, 0, INT_MAX, 0, 0x80, 0, 0, false, false},
        {u"NORMAL END", u"お人好し", 0, 3, 0, 0, 0, 0x8, 0, 0, false, true},
    };
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneEndMenu>(false); });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endingBits << " " << c.eye << " " << c.da);
        SystemData& sys = *g_systemData;
        // Every record is cleared before each case, so one case's bits cannot show up in the next.
        sys.Modify().endingsSeenBits = sys.Modify().eyeEndingBits = sys.Modify().counterRecordBits =
            0;
        sys.Modify().trueEndSeen = sys.Modify().peaceRecord = sys.Modify().photoLooksUnlocked =
            false;
        g_coupleData->eye = c.eye;
        g_advEngine->endingKind = c.kind;
        g_advEngine->endingTitle = c.title;
        g_advEngine->counters[kCounterDA] = c.da;
        g_advEngine->counters[kCounterSH] = c.sh;
        g_advEngine->counters[kCounterCA] = c.ca;
        g_advEngine->counters[kCounterPEACE] = c.peace;
        // Recording happens in OnEnter, so the menu is built and entered directly, without the
        // frame loop.
        SceneEndMenu menu(false);
        menu.OnEnter();
        EXPECT_EQ(g_systemData->values().endingsSeenBits, c.endingBits);
        EXPECT_EQ(g_systemData->values().eyeEndingBits, c.eyeBits);
        EXPECT_EQ(g_systemData->values().counterRecordBits, c.counterBits);
        EXPECT_EQ(g_systemData->values().trueEndSeen, c.trueEnd);
        EXPECT_EQ(g_systemData->values().peaceRecord, c.peaceRecord);
        // Because photoLooksUnlocked is reset before each case, only a TRUE END opens the unlock
        // notice here.
        EXPECT_EQ(menu.unlockOpen, c.trueEnd);
    }
}

TEST(EndMenu, TheFirstTrueEndUnlocksThePhotosLooksOnce) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneEndMenu>(false); });
    g_advEngine->endingKind = u"TRUE END";
    // Both passes share one game. The first pass sets photoLooksUnlocked, so the second, finding
    // it set, does not open the notice again.
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        SceneEndMenu menu(false);
        menu.OnEnter();
        EXPECT_EQ(menu.unlockOpen, first);
        EXPECT_TRUE(g_systemData->values().photoLooksUnlocked);
    }
    // The title has nothing more to announce.
    Sceneタイトル title;
    title.OnEnter();
    EXPECT_FALSE(title.unlockOpen);
}

TEST(EndMenu, ThePhotoButtonsArePresentOnlyWhenENIsOne) {
    struct Case {
        int en;
        std::vector<int> ids;   // the grid, top to bottom
        std::vector<int> tops;  // of those buttons
    };
    // Without the photo buttons, ids 1 and 2 leave the grid and the rest move up to fill the
    // 40-pixel rows from 260.
    const Case cases[] = {
        {0, {0, 3, 4}, {260, 300, 340}},
        {2, {0, 3, 4}, {260, 300, 340}},
        {1, {0, 1, 2, 3, 4}, {260, 300, 340, 380, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.en);
        FrontDoorRun run;
        DateEnd d;
        d.en = c.en;
        StartEndMenu(run, d);
        std::vector<int> visited;
        auto menu = [&] { return run.scene<SceneEndMenu>(); };
        // Records each newly focused cell id only when it differs from the last one recorded, so a
        // cursor resting on a button over several updates counts once. The predicate holds once n
        // distinct ids are recorded.
        auto cursorOn = [&](size_t n) {
            return [&, n] {
                int id = -1;
                if (!menu()->cursor.CellId(&id)) return false;
                if (visited.empty() || visited.back() != id) visited.push_back(id);
                return visited.size() == n;
            };
        };
        std::vector<Move> moves = {Wait("menu", InMenu(run)), Check("layout", [&] {
                                       EXPECT_EQ(menu()->PhotoButtonsPresent(), c.en == 1);
                                       const CursorGrid& g = menu()->cursorGrid;
                                       EXPECT_EQ(g.columns, 1);
                                       EXPECT_EQ(std::vector<int>(g.cells.begin(), g.cells.end()),
                                                 c.ids);
                                       for (size_t i = 0; i < c.ids.size(); ++i)
                                           EXPECT_EQ(menu()->buttons[c.ids[i]]->top, c.tops[i]);
                                   })};
        // Down places the cursor on the top button, then walks the column and wraps around.
        for (size_t n = 1; n <= c.ids.size() + 1; ++n)
            moves.push_back(KeyUntil("down " + std::to_string(n), gamelib::kKeyDown, cursorOn(n)));
        EXPECT_EQ(PlayMoves(run, moves), "");
        std::vector<int> expected = c.ids;
        expected.push_back(c.ids[0]);
        EXPECT_EQ(visited, expected);
    }
}

TEST(EndMenu, LeavingUnsavedAsksFirstAndYesGoesToTheTitleAtOnce) {
    FrontDoorRun run;
    DateEnd d;
    d.title = u"スタートライン";
    StartEndMenu(run, d);
    auto menu = [&] { return run.scene<SceneEndMenu>(); };
    bool fadedOut = false;
    bool savedBeforeTheTitle = false;
    const std::string stuck = PlayMoves(
        run, {Wait("menu", InMenu(run)),
              ClickUntil("タイトルに戻る", kMenuButtonX, ButtonY(run, SceneEndMenu::kTitleId),
                         [&] { return menu()->unsavedOpen; }),
              Check("the question",
                    [&] {
                        EXPECT_EQ(menu()->unsavedQuestion.lines.text[0],
                                  u"セーブされていないデータは失われますが");
                        EXPECT_EQ(menu()->unsavedQuestion.lines.text[1], u"よろしいですか？");
                        EXPECT_EQ(menu()->unsavedQuestion.lines.text[2], u"");
                    }),
              ClickUntil("いいえ", kNoX, kAnswerY, [&] { return !menu()->unsavedOpen; }),
              Check("every button re-armed",
                    [&] {
                        EXPECT_EQ(menu()->phase, SceneEndMenu::kMenu);
                        EXPECT_EQ(LockedButtonId, -1);
                        for (int id : {0, 3, 4}) {
                            EXPECT_FALSE(menu()->buttons[id]->finished) << id;
                            EXPECT_FALSE(menu()->buttons[id]->animating) << id;
                        }
                    }),
              ClickUntil("タイトルに戻る again", kMenuButtonX, ButtonY(run, SceneEndMenu::kTitleId),
                         [&] { return menu()->unsavedOpen; }),
              ClickUntil("はい", kYesX, kAnswerY, [&] {
                  // While the menu still exists, only note whether it ever entered the fade-out.
                  // Once it is gone, the settings file is read afresh from disk on each update
                  // until the title appears.
                  if (auto* m = menu()) {
                      fadedOut |= m->phase == SceneEndMenu::kFadeOut;
                      return false;
                  }
                  // The settings file holds the ending the moment the title is there.
                  SystemData onDisk(run.Path("") + "/");
                  // 0x400 is the bit the ending table records for this title, as the HAPPY END+
                  // row shows.
                  savedBeforeTheTitle = (onDisk.values().endingsSeenBits & 0x400) != 0;
                  return run.scene<Sceneタイトル>() != nullptr;
              })});
    EXPECT_EQ(stuck, "");
    EXPECT_FALSE(fadedOut) << "はい leaves without the fade-out";
    EXPECT_TRUE(savedBeforeTheTitle);
}

TEST(EndMenu, SameCoupleStartsANewDateWithTheRaisedIntimacy) {
    FrontDoorRun run;
    DateEnd d;
    d.intimacy = 3;
    d.actionScore = 1;
    run.Start([] { return std::make_unique<SceneEndMenu>(true); },
              [&] {
                  SetDateEnd(d);
                  CoupleData& c = *g_coupleData;
                  c.heroName = u"ゆうき";
                  c.girlfriendName = u"さくら";
                  c.hair = 3, c.body = 8, c.nose = 1, c.mouth = 6, c.frontHair = 2, c.eye = 9;
              });
    auto menu = [&] { return run.scene<SceneEndMenu>(); };
    const std::string stuck = PlayMoves(
        run,
        {Wait("menu", InMenu(run)),
         ClickUntil("同じカップルではじめから", kMenuButtonX,
                    ButtonY(run, SceneEndMenu::kSameCoupleId), [&] { return menu()->unsavedOpen; }),
         ClickUntil("はい", kYesX, kAnswerY, [&] { return run.scene<SceneADV>() != nullptr; }),
         Check("the same couple", [&] {
             const CoupleData& c = *g_coupleData;
             EXPECT_EQ(c.heroName, u"ゆうき");
             EXPECT_EQ(c.girlfriendName, u"さくら");
             EXPECT_EQ(std::vector<int>({c.hair, c.body, c.nose, c.mouth, c.frontHair, c.eye}),
                       std::vector<int>({3, 8, 1, 6, 2, 9}));
             // The award still runs on this path: 3 plus an action score of 1 gives 4, and the new
             // date keeps it.
             EXPECT_EQ(c.intimacy, 4);
             // The award turns the gauge on, as the tutorial test shows, so it being off here
             // shows the new date reset it.
             EXPECT_FALSE(g_advEngine->showHeartGauge);
         })});
    EXPECT_EQ(stuck, "");
}

// The menu after a date that earned three lines, with the photo buttons, while the first line
// holds at full level.
TEST(EndMenuPictures, TheMenuWithItsFirstNotice) {
    FrontDoorRun run;
    DateEnd d;
    d.en = 1;
    d.kind = u"HAPPY END";
    d.title = u"見出した絆";
    d.intimacy = 3;
    d.actionScore = 1;
    StartEndMenu(run, d);
    bool compared = false;
    EXPECT_EQ(PlayMoves(run, {{"away",
                               [](int k) {
                                   // Puts the pointer at 790,590 on the move's first step. The
                                   // move's predicate is always true, so it completes at once.
                                   if (k == 0) gamelib::headless::InjectMouseMove(790, 590);
                               },
                               [] { return true; }},
                              Wait("the first line holding",
                                   [&] {
                                       auto* m = run.scene<SceneEndMenu>();
                                       // Step 40 lies within the holding phase (updates 23 to 67
                                       // in the notice test), so the first line is at its full
                                       // level when the picture is taken.
                                       return m->notices[0].stepCount == 40;
                                   }),
                              Check("picture",
                                    [&] {
                                        EXPECT_TRUE(testsupport::ScreenMatchesPng(
                                            run.game().workScreen(),
                                            testsupport::SourceDir() +
                                                "/tests/scenes/reference/end_menu_notice.png"));
                                        compared = true;
                                    })}),
              "");
    EXPECT_TRUE(compared);
}

}  // namespace
}  // namespace halvenne::aftertest
