// The whole game replayed as a player plays it, headless through the real frame loop: from the
// copyright page over the title, name entry, the tutorial, the looks scene and the opening into
// the date, down one route to its ending, through the end menu into a couple-data slot and back
// to the title, with nothing but mouse, key and pad input (and the files a player has).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "frame/AbsProcessWindowUserClose.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextInputState.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/Utf.h"
#include "platform/ScriptedInputMethod.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneCoupleDataMenu.h"
#include "scenes/SceneDream.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneFactory.h"
#include "scenes/SceneTutorial.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"
#include "script/ADVCommandCode.h"
#include "script/ADVEngine.h"
#include "support/DemoDatePlayer.h"
#include "support/FrameTestSupport.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuSystem.h"

namespace halvenne::replaytest {
namespace {

using aftertest::Move;
using fronttest::FrontDoorRun;
using platform::ScriptedInputMethod;

// A brisk player: a click every few updates while waiting for something to happen.
constexpr int kClickEvery = 6;
// The longest a move may take: an ending film runs its music to the end (45 s).
constexpr int kMoveLimit = 2400;

// The controls a player aims at.
constexpr int kScreenX = 400, kScreenY = 300;  // anywhere on the screen
constexpr int kNewGameX = 550, kNewGameY = 347;
constexpr int kNameOkX = 400, kNameOkY = 356;
constexpr int kRestX = 700, kRestY = 580;  // on no control: a name field types from here
constexpr int kYesX = MenuDialogYesNo::kYesButton.Centre().x,
              kNoX = MenuDialogYesNo::kNoButton.Centre().x,
              kAnswerY = MenuDialogYesNo::kYesButton.Centre().y;
constexpr int kPageForwardX = MenuDialogTutorial::kForwardButton.Centre().x,
              kPageY = MenuDialogTutorial::kForwardButton.Centre().y;
constexpr int kSlotX = 590;
constexpr int SlotY(int slot) {
    return 48 + 90 * slot;
}
constexpr int kSlotsBackX = 590, kSlotsBackY = 571;

// The whole game in a folder of its own: the copyright page first, the close handler
// installed, names typed through a scripted input method. Every Start is the program started
// again over the same files.
class Replay {
  public:
    // devices, when given, plugs in what the player has at hand (a pad) as the game starts.
    void Start(const std::function<void()>& devices = nullptr) {
        // A fresh program: no input pending and the process-wide state at its start.
        gamelib::detail::ResetInput();
        testsupport::ResetFrameGlobals();
        run.Start([] { return MakeScene(kSceneCopyright, CopyrightToTitle()); },
                  [this, devices] {
                      auto owned = std::make_unique<ScriptedInputMethod>();
                      ime = owned.get();
                      g_textInputState->source = std::move(owned);
                      if (devices) devices();
                  });
    }

    // Plays the moves to their end in this start of the game, which then ends (its files are
    // written); the scene kinds passed through are added to the trail. Returns "" when every
    // move ended, else the name of the one that did not.
    std::string Play(const std::vector<Move>& moves) {
        return aftertest::PlayMoves(run, moves, kMoveLimit, [this] {
            const AbsScene* s = run.game().scene();
            const int kind = s ? s->sceneKind : -1;
            if (trail.empty() || trail.back() != kind) trail.push_back(kind);
        });
    }

    AbsScene* scene() { return run.game().scene(); }
    int kind() {
        AbsScene* s = scene();
        return s ? s->sceneKind : -1;
    }
    template <typename Scene>
    Scene* As() {
        return dynamic_cast<Scene*>(scene());
    }

    // The settings and progress as the player's file holds them.
    std::unique_ptr<SystemData> Settings() {
        auto s = std::make_unique<SystemData>("/nonexistent/");
        EXPECT_TRUE(s->Parse(testsupport::ReadFile(run.Path("user/system.dat"))));
        return s;
    }

    FrontDoorRun run;
    ScriptedInputMethod* ime = nullptr;
    std::vector<int> trail;

  private:
    static SceneArgs CopyrightToTitle() {
        SceneArgs a;
        a.toTitle = true;
        return a;
    }
};

// A click at a point that may move (computed before each click), every few updates, until
// done holds.
Move ClickAt(const std::string& name, std::function<void(int*, int*)> where,
             std::function<bool()> done) {
    return Move{name,
                [where = std::move(where)](int k) {
                    if (k % kClickEvery != 0) return;
                    int x = kScreenX, y = kScreenY;
                    where(&x, &y);
                    fronttest::Click(x, y);
                },
                std::move(done)};
}

Move Clicking(const std::string& name, int x, int y, std::function<bool()> done) {
    return ClickAt(
        name, [x, y](int* px, int* py) { *px = x, *py = y; }, std::move(done));
}

std::vector<Move> Join(std::initializer_list<std::vector<Move>> parts) {
    std::vector<Move> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The names as a player types them: a kana composition converted and committed.
struct Names {
    std::u16string heroKana, hero, girlfriendKana, girlfriend;
};
const Names kNames = {u"たろう", u"太郎", u"はなこ", u"花子"};

// Types a name into the field that is typing: everything selected, a composition opened on
// the kana and committed as the converted name.
Move TypeName(Replay& r, const std::u16string& kana, const std::u16string& name,
              Obj名前入力ボタン& (*field)(Scene名前入力&)) {
    return Move{"type " + gamelib::Utf16ToUtf8(name),
                [&r, kana, name](int k) {
                    if (k == 0) r.ime->PressEditKey(platform::EditKey::SelectAll);
                    if (k == 1) {
                        platform::Composition c;
                        c.text = kana;
                        c.cursor = int(kana.size());
                        c.clauses = {{0, int(kana.size())}};
                        c.selectedClause = 0;
                        c.candidates = {name, kana};
                        c.selectedCandidate = 0;
                        r.ime->Compose(c);
                    }
                    if (k == 3) {
                        r.ime->Compose({});
                        r.ime->Type(name);
                    }
                },
                [&r, name, field] {
                    Scene名前入力* n = r.As<Scene名前入力>();
                    return n && field(*n).GetName() == name;
                }};
}

Obj名前入力ボタン& HeroField(Scene名前入力& n) {
    return n.heroField;
}
Obj名前入力ボタン& GirlfriendField(Scene名前入力& n) {
    return n.girlfriendField;
}

// From the copyright page to the title's menu.
std::vector<Move> ToTitle(Replay& r) {
    return {
        Clicking("copyright page", kScreenX, kScreenY, [&r] { return r.kind() == kSceneTitle; }),
        aftertest::Wait("title menu", [&r] {
            auto* t = r.As<Sceneタイトル>();
            return t && t->phase == Sceneタイトル::kMenu;
        })};
}

// はじめから, both names typed and accepted, and the tutorial when it comes: into the date.
std::vector<Move> NewGame(Replay& r, const Names& names = kNames) {
    auto state = [&r](int s) {
        return [&r, s] {
            auto* n = r.As<Scene名前入力>();
            return n && n->state == s;
        };
    };
    auto typing = [&r, state](int s) {
        return [&r, ready = state(s)] { return ready() && r.ime->IsActive(); };
    };
    auto rest = [](int) { gamelib::headless::InjectMouseMove(kRestX, kRestY); };
    return {
        Clicking("はじめから", kNewGameX, kNewGameY, [&r] { return r.kind() == kSceneNameEntry; }),
        Move{"hero field typing", rest, typing(Scene名前入力::kHeroName)},
        TypeName(r, names.heroKana, names.hero, HeroField),
        Clicking("hero ＯＫ", kNameOkX, kNameOkY,
                 [state] { return !state(Scene名前入力::kHeroName)(); }),
        Move{"girlfriend field typing", rest, typing(Scene名前入力::kGirlfriendName)},
        TypeName(r, names.girlfriendKana, names.girlfriend, GirlfriendField),
        Clicking("girlfriend ＯＫ", kNameOkX, kNameOkY, state(Scene名前入力::kQuestion)),
        Clicking("はい to the names", kYesX, kAnswerY,
                 [&r] { return r.kind() != kSceneNameEntry; }),
        Clicking("tutorial pages", kPageForwardX, kPageY,
                 [&r] { return r.kind() != kSceneTutorial; }),
    };
}

// The date played with a date player until it leaves for what follows the date, or until
// `until` holds.
Move PlayDate(Replay& r, std::shared_ptr<testsupport::DemoDatePlayer> player,
              std::function<bool()> until = nullptr) {
    return Move{"the date",
                [&r, player](int k) {
                    if (k % kClickEvery != 0) return;
                    int x = kScreenX, y = kScreenY;
                    player->Aim(r.scene(), &x, &y);
                    fronttest::Click(x, y);
                },
                [&r, player, until] {
                    player->Follow(r.scene());
                    if (until && until()) return true;
                    switch (r.kind()) {
                        case kSceneADV:
                        case kSceneDream:
                        case kSceneOpening:
                            return false;
                    }
                    return true;
                }};
}

// The end menu's tutorials and notices, 保存, the couple stored in a slot (over an older one
// after a question, noted in asked when given), 戻る, and タイトルに戻る.
std::vector<Move> SaveAndLeave(Replay& r, int slot, bool* asked = nullptr) {
    auto inSlots = [&r] { return r.kind() == kSceneCoupleDataSave; };
    auto menuButton = [&r](int id) {
        return [&r, id](int* x, int* y) {
            auto* m = r.As<SceneEndMenu>();
            if (!m) return;
            if (m->tutorialPending || m->heartTutorialOpen) {
                *x = kPageForwardX, *y = kPageY;
            } else if (m->unlockOpen) {
                *x = 400, *y = kAnswerY;
            } else if (m->buttons[id]) {
                *x = 400, *y = m->buttons[id]->top + 14;
            }
        };
    };
    return {
        ClickAt("保存", menuButton(SceneEndMenu::kSaveId), inSlots),
        ClickAt(
            "a slot",
            [&r, slot](int* x, int* y) {
                auto* s = r.As<SceneCoupleDataMenu>();
                *x = s && s->overwriteOpen ? kYesX : kSlotX;
                *y = s && s->overwriteOpen ? kAnswerY : SlotY(slot);
            },
            [&r, asked] {
                auto* s = r.As<SceneCoupleDataMenu>();
                if (s && s->overwriteOpen && asked) *asked = true;
                return s && s->coupleSaved;
            }),
        Clicking("戻る", kSlotsBackX, kSlotsBackY, [&r] { return r.kind() == kSceneEndMenu; }),
        ClickAt("タイトルに戻る", menuButton(SceneEndMenu::kTitleId),
                [&r] { return r.kind() == kSceneTitle; }),
    };
}

// ---- One replay per ending -------------------------------------------------------------------

struct Ending {
    int end;
    testsupport::DemoDateChoices date;
    int film;  // the scene between the date and the end menu; -1 for none
    const char16_t* kind;
    const char16_t* title;
    int endingBits;  // what the ending adds to the endings seen
    // What the date does to the heart points: earned at the end menu, less what its choices
    // and the looks scene cost (the demo hearts add 20).
    int heartPointChange;
};

// c03 picks: 0 go out, 2 take the demo hearts. The destination: 0 cinema, 1 café (route 0
// cleared), 2 aquarium (route 1), 3 park (route 2). The special route (the photo's look) opens
// once all four are cleared; the photo costs 10 points.
const Ending kEndings[] = {
    {0, {{0, 0, 0}}, kSceneCopyright, u"NORMAL END", u"第一印象", 0x1, 6},
    {1, {{0, 0, 1}}, -1, u"BAD END", u"都合のいいATM", 0x2, 6},
    {2, {{0, 0, 2}}, -1, u"BAD END", u"鬱陶しい問答", 0x4, 6},
    {3, {{0, 1, 0}}, kSceneCopyright, u"NORMAL END", u"お人好し", 0x8, 2},
    {4, {{0, 0, 3}}, -1, u"BAD END", u"退屈な時間", 0x10, 6},
    {5, {{0, 1, 1}}, -1, u"BAD END", u"破滅", 0x20, 2},
    {6, {{2, 1, 2}}, kSceneEnding, u"HAPPY END", u"見出した絆", 0x40, 29},
    {7, {{0, 2, 0}}, kSceneEnding, u"HAPPY END", u"彼女の本音", 0x80, 12},
    {8, {{0, 3, 0}}, kSceneEnding, u"TRUE END", u"最高の彼女", 0x100, 12},
    {9, {{0}, true}, kSceneEndingPlus, u"HAPPY END+", u"スタートライン", 0x400 | 0x200, -8},
};

// The endings replayed one after another in one test, each from the copyright page over the
// files the ones before left: each route needs the routes before it cleared. Every ending is
// replayed once.
const std::vector<int> kPlays[] = {{0, 6, 7, 8, 9}, {1, 3}, {2, 5}, {4}};

const Ending& EndingRow(int end) {
    for (const Ending& e : kEndings)
        if (e.end == end) return e;
    return kEndings[0];
}

std::string KindsText(const std::vector<int>& kinds) {
    std::string s;
    for (int k : kinds) s += (s.empty() ? "" : " ") + std::to_string(k);
    return s;
}

// One replay of an ending from the copyright page, with its checks; the n-th of its test
// (the first sees the tutorial). It saves into slot `slot`.
void ReplayEnding(Replay& r, const Ending& e, int n, int slot) {
    SCOPED_TRACE("END " + std::to_string(e.end));
    // A girlfriend of another name each time, so a slot saved over shows whose it is.
    Names names = kNames;
    names.girlfriend += char16_t(u'０' + e.end);
    auto player = std::make_shared<testsupport::DemoDatePlayer>(e.date);
    std::u16string kind, title;
    // What the files said before (nothing before the first replay).
    SystemData before("/nonexistent/");
    if (n > 0) before.Parse(testsupport::ReadFile(r.run.Path("user/system.dat")));
    const std::string slotFile = r.run.Path("user/slot" + std::to_string(slot) + ".dat");
    const bool savingOver = std::filesystem::exists(slotFile);
    bool asked = false;
    r.trail.clear();
    r.Start();
    const std::string stuck = r.Play(Join({ToTitle(r),
                                           NewGame(r, names),
                                           {PlayDate(r, player)},
                                           {Clicking("to the end menu", kScreenX, kScreenY,
                                                     [&] {
                                                         auto* m = r.As<SceneEndMenu>();
                                                         if (!m) return false;
                                                         kind = m->kindText;
                                                         title = m->titleText;
                                                         return true;
                                                     })},
                                           SaveAndLeave(r, slot, &asked)}));
    ASSERT_EQ(stuck, "") << "in chunk " << player->chunkReached() << ", scenes "
                         << KindsText(r.trail);

    std::vector<int> expected = {kSceneCopyright, kSceneTitle, kSceneNameEntry};
    if (n == 0) expected.push_back(kSceneTutorial);
    expected.insert(expected.end(), {kSceneADV, kSceneDream, kSceneADV});
    if (!e.date.photoLook) expected.insert(expected.end(), {kSceneOpening, kSceneADV});
    if (e.film >= 0) expected.push_back(e.film);
    expected.insert(expected.end(),
                    {kSceneEndMenu, kSceneCoupleDataSave, kSceneEndMenu, kSceneTitle});
    EXPECT_EQ(KindsText(r.trail), KindsText(expected));
    EXPECT_TRUE(kind == e.kind) << gamelib::Utf16ToUtf8(kind);
    EXPECT_TRUE(title == e.title) << gamelib::Utf16ToUtf8(title);

    const auto s = r.Settings();
    EXPECT_EQ(s->values().endingsSeenBits, before.values().endingsSeenBits | e.endingBits);
    EXPECT_EQ(s->values().heartPoints, before.values().heartPoints + e.heartPointChange);
    EXPECT_TRUE(s->values().tutorialSeen);
    EXPECT_EQ(asked, savingOver);
    CoupleSlotRecord slotRecord;
    ASSERT_TRUE(
        ParseCoupleSlot(testsupport::ReadFile(slotFile), static_cast<unsigned>(slot), slotRecord));
    EXPECT_TRUE(slotRecord.heroName == names.hero);
    EXPECT_TRUE(slotRecord.girlfriendName == names.girlfriend)
        << gamelib::Utf16ToUtf8(slotRecord.girlfriendName);
}

std::string PlayName(const std::vector<int>& ends) {
    std::string name;
    for (int end : ends) name += (name.empty() ? "END" : "_") + std::to_string(end);
    return name;
}

class ReplayedEndings : public ::testing::TestWithParam<std::vector<int>> {};

TEST_P(ReplayedEndings, FromTheCopyrightPageToASavedCouple) {
    Replay r;
    int n = 0;
    for (int end : GetParam()) {
        // Two slots in turn: from the third replay on, each saves over an older couple.
        ReplayEnding(r, EndingRow(end), n, n % 2);
        if (HasFatalFailure()) return;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(Replay, ReplayedEndings, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<std::vector<int>>& info) {
                             return PlayName(info.param);
                         });

// Every ending is replayed, once.
TEST(ReplayTable, ReplaysEveryEndingOnce) {
    std::vector<int> seen;
    for (const auto& play : kPlays) seen.insert(seen.end(), play.begin(), play.end());
    std::sort(seen.begin(), seen.end());
    std::vector<int> all;
    for (const Ending& e : kEndings) all.push_back(e.end);
    EXPECT_EQ(seen, all);
}

// ---- Journeys between the endings -----------------------------------------------------------

// The system menu's tabs and its close icon (the title's system icon), from the title and the
// date alike.
constexpr int kTabX = MenuSystem::TabCentre(0).x;
constexpr int TabY(int id) {
    return MenuSystem::TabCentre(id).y;
}
constexpr int kSystemIconX = 739, kSystemIconY = 536;
constexpr int kTabTextSpeed = 1, kTabKeys = 3, kTabPad = 4, kTabSuspend = 5, kTabBackToTitle = 6;
constexpr int kResumeY = 387, kLoadY = 427;
// The key that opens the system menu in the date, and a key of the player's own choice.
constexpr int kKeyZ = 0x2C, kKeyF = 0x21;
// 決定's 変更 in the key panel.
constexpr int kDecideChangeX = 491, kDecideChangeY = 243 + 13;
// The pad panel's 変更 of the pad in use.
constexpr int kPadChangeY = 178;

// In the date: the system menu opened by its key (whenOpen then runs, when given), a tab
// clicked, and はい to its question.
std::vector<Move> DateMenuQuestion(Replay& r, int tab, std::function<bool()> done,
                                   std::function<void()> whenOpen = nullptr) {
    return {Move{"system key",
                 [](int k) {
                     if (k % kClickEvery == 0) gamelib::headless::InjectKeyTap(kKeyZ);
                 },
                 [&r, whenOpen] {
                     auto* d = r.As<SceneADV>();
                     if (!d || !d->systemMenu.armed) return false;
                     if (whenOpen) whenOpen();
                     return true;
                 }},
            Clicking("tab " + std::to_string(tab), kTabX, TabY(tab),
                     [&r] {
                         auto* d = r.As<SceneADV>();
                         return d && (d->systemMenu.currentTab == MenuSystem::kTabSuspend ||
                                      d->systemMenu.currentTab == MenuSystem::kTabBackToTitle);
                     }),
            Clicking("はい", kYesX, kAnswerY, std::move(done))};
}

// Whether the date's text stands whole, waiting for a click.
bool TextShownWhole(Replay& r) {
    auto* d = r.As<SceneADV>();
    return d && d->textBox.revealedChars > 0 && g_advEngine->CurrentCode() == kAdvClick;
}

TEST(ReplayJourney, ASuspendSaveIsResumedWhereTheDateStood) {
    struct Case {
        const char* name;
        size_t choicesBefore;          // taken before the suspend save
        std::vector<int> scenesAfter;  // from the resumed date to the end menu
    };
    const Case cases[] = {
        {"before the looks scene",
         1,
         {kSceneADV, kSceneDream, kSceneADV, kSceneOpening, kSceneADV, kSceneEndMenu}},
        {"at the cinema, after the opening", 2, {kSceneADV, kSceneEndMenu}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Replay r;
        auto player = std::make_shared<testsupport::DemoDatePlayer>(EndingRow(1).date);
        uint32_t suspendedIn = 0, resumedIn = 0;
        r.Start();
        // Into the date, past the choices to a text waiting for a click, then the suspend save.
        ASSERT_EQ(r.Play(Join({ToTitle(r),
                               NewGame(r),
                               {PlayDate(r, player,
                                         [&] {
                                             return player->choicesTaken() >= c.choicesBefore &&
                                                    r.As<SceneADV>() &&
                                                    g_advEngine->CurrentCode() == kAdvClick;
                                         })},
                               DateMenuQuestion(
                                   r, kTabSuspend, [&r] { return r.kind() == kSceneTitle; },
                                   [&] { suspendedIn = g_advEngine->currentChunk; })})),
                  "");
        ASSERT_TRUE(std::filesystem::exists(r.run.Path("user/temp.dat")));

        // The game started again: 中断したところから, はい to losing the save, and the date
        // goes on from the chunk it stood in, down the same route.
        r.trail.clear();
        r.Start();
        const std::string stuck =
            r.Play(Join({ToTitle(r),
                         {ClickAt(
                              "中断したところから",
                              [&r](int* x, int* y) {
                                  auto* t = r.As<Sceneタイトル>();
                                  *x = t && t->resumeOpen ? kYesX : kNewGameX;
                                  *y = t && t->resumeOpen ? kAnswerY : kResumeY;
                              },
                              [&] {
                                  if (r.kind() != kSceneADV) return false;
                                  resumedIn = g_advEngine->currentChunk;
                                  return true;
                              }),
                          PlayDate(r, player),
                          Clicking("to the end menu", kScreenX, kScreenY,
                                   [&r] { return r.kind() == kSceneEndMenu; })},
                         SaveAndLeave(r, 0)}));
        ASSERT_EQ(stuck, "") << "scenes " << KindsText(r.trail);
        EXPECT_EQ(resumedIn, suspendedIn);
        std::vector<int> scenes = {kSceneCopyright, kSceneTitle};
        scenes.insert(scenes.end(), c.scenesAfter.begin(), c.scenesAfter.end());
        scenes.insert(scenes.end(), {kSceneCoupleDataSave, kSceneEndMenu, kSceneTitle});
        EXPECT_EQ(KindsText(r.trail), KindsText(scenes));
        EXPECT_EQ(r.Settings()->values().endingsSeenBits, EndingRow(1).endingBits);
        // The resumed couple is the one named before the suspend; the save is used up.
        CoupleSlotRecord slot;
        ASSERT_TRUE(ParseCoupleSlot(testsupport::ReadFile(r.run.Path("user/slot0.dat")), 0, slot));
        EXPECT_TRUE(slot.heroName == kNames.hero);
        EXPECT_TRUE(slot.girlfriendName == kNames.girlfriend);
        EXPECT_FALSE(std::filesystem::exists(r.run.Path("user/temp.dat")));
    }
}

TEST(ReplayJourney, ASavedCoupleIsLoadedAndDatesAgain) {
    Replay r;
    ReplayEnding(r, EndingRow(0), 0, 0);
    if (HasFatalFailure()) return;
    // ロード, the couple of slot 0, and the café route it has opened, saved into slot 1.
    auto player = std::make_shared<testsupport::DemoDatePlayer>(EndingRow(3).date);
    r.trail.clear();
    r.Start();
    const std::string stuck = r.Play(Join(
        {ToTitle(r),
         {Clicking("ロード", kNewGameX, kLoadY, [&r] { return r.kind() == kSceneCoupleDataLoad; }),
          Clicking("slot 0", kSlotX, SlotY(0), [&r] { return r.kind() != kSceneCoupleDataLoad; }),
          PlayDate(r, player),
          Clicking("to the end menu", kScreenX, kScreenY,
                   [&r] { return r.kind() == kSceneEndMenu; })},
         SaveAndLeave(r, 1)}));
    ASSERT_EQ(stuck, "") << "scenes " << KindsText(r.trail);
    EXPECT_EQ(KindsText(r.trail),
              KindsText({kSceneCopyright, kSceneTitle, kSceneCoupleDataLoad, kSceneADV, kSceneDream,
                         kSceneADV, kSceneOpening, kSceneADV, kSceneCopyright, kSceneEndMenu,
                         kSceneCoupleDataSave, kSceneEndMenu, kSceneTitle}));
    EXPECT_EQ(r.Settings()->values().endingsSeenBits,
              EndingRow(0).endingBits | EndingRow(3).endingBits);
    CoupleSlotRecord first, second;
    ASSERT_TRUE(ParseCoupleSlot(testsupport::ReadFile(r.run.Path("user/slot0.dat")), 0, first));
    ASSERT_TRUE(ParseCoupleSlot(testsupport::ReadFile(r.run.Path("user/slot1.dat")), 1, second));
    EXPECT_TRUE(second.heroName == first.heroName);
    EXPECT_TRUE(second.girlfriendName == first.girlfriendName);
    // The second date went on from the couple's intimacy (a new couple starts at 2).
    EXPECT_GE(second.intimacy, first.intimacy);
}

TEST(ReplayJourney, TheWindowCloseQuestionInTheMiddleOfAFilm) {
    Replay r;
    auto player = std::make_shared<testsupport::DemoDatePlayer>(EndingRow(1).date);
    int64_t stoodAt = -1;
    bool filmWentOn = false;
    r.Start();
    auto question = [&r] {
        AbsProcessWindowUserClose* c = r.run.game().closeHandler();
        return c && c->QuestionOpen();
    };
    const std::string stuck = r.Play(Join(
        {ToTitle(r),
         NewGame(r),
         {PlayDate(r, player, [&r] { return r.kind() == kSceneOpening; }),
          Move{"close request",
               [](int k) {
                   if (k == 30) gamelib::headless::RequestClose();
               },
               question},
          Clicking("いいえ", kNoX, kAnswerY,
                   [&] {
                       if (question()) {
                           stoodAt = gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
                           return false;
                       }
                       return true;
                   }),
          Move{"the film goes on", nullptr,
               [&] {
                   filmWentOn = r.kind() == kSceneOpening &&
                                gamelib::GetSoundPosition(g_bgmPlayer->soundHandle()) > stoodAt;
                   return filmWentOn;
               }},
          Move{"close request again",
               [](int k) {
                   if (k == 0) gamelib::headless::RequestClose();
               },
               question},
          Clicking("はい", kYesX, kAnswerY, [] { return false; })}}));
    EXPECT_EQ(stuck, "はい (the game ended)");
    EXPECT_TRUE(r.run.endedByItself());
    EXPECT_TRUE(filmWentOn);
    // The settings were written on the way out.
    EXPECT_TRUE(r.Settings()->values().tutorialSeen);
}

TEST(ReplayJourney, TheSystemMenuChangesTheNextDate) {
    Replay r;
    // How many updates the date's first line takes to show whole.
    auto revealTime = [&r](int* updates) {
        return Move{"the first line", nullptr, [&r, updates] {
                        if (r.As<SceneADV>() && r.As<SceneADV>()->textBox.revealedChars > 0)
                            ++*updates;
                        return TextShownWhole(r);
                    }};
    };
    int before = 0, after = 0;
    int pad = 0, hand = 0;
    r.Start([&pad] { pad = gamelib::headless::InjectPadConnect(false, "a pad", "guid-pad"); });
    // A first date, left for the title from its system menu; at the title the text speed goes
    // to its fast end, 決定 to F, and the pad is chosen; the next date goes on with F alone to
    // its first choice, which the pad takes.
    auto menu = [&r]() -> MenuSystem* {
        auto* t = r.As<Sceneタイトル>();
        return t && t->systemMenuOpen && t->systemMenu.armed ? &t->systemMenu : nullptr;
    };
    auto knob = [menu](int* x, int* y) {
        if (MenuSystem* m = menu()) {
            const ScreenRect& k = m->textSpeedPanel.speedSlider.knob;
            *x = (k.left + k.right) / 2, *y = (k.top + k.bottom) / 2;
        }
    };
    int knobX = 0, knobY = 0;
    ASSERT_EQ(
        r.Play(Join(
            {ToTitle(r),
             NewGame(r),
             {revealTime(&before)},
             DateMenuQuestion(r, kTabBackToTitle, [&r] { return r.kind() == kSceneTitle; }),
             {Clicking("system icon", kSystemIconX, kSystemIconY,
                       [menu] { return menu() != nullptr; }),
              Clicking(
                  "text speed", kTabX, TabY(kTabTextSpeed),
                  [menu] { return menu() && menu()->currentTab == MenuSystem::kTabTextSpeed; }),
              Move{"knob dragged to 速い",
                   [&](int k) {
                       if (k == 0) knob(&knobX, &knobY);
                       if (k == 1)
                           gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, knobX, knobY,
                                                                true);
                       if (k == 2)
                           gamelib::headless::InjectMouseMove(
                               knobX, knobY - 3 * ObjTextSpeedBar::kStopDistance);
                       if (k == 4)
                           gamelib::headless::InjectMouseButton(
                               gamelib::kMouseLeft, knobX,
                               knobY - 3 * ObjTextSpeedBar::kStopDistance, false);
                   },
                   [menu] { return menu() && menu()->textSpeedPanel.speedSlider.stop == 5; }},
              Clicking("keys", kTabX, TabY(kTabKeys),
                       [menu] { return menu() && menu()->currentTab == MenuSystem::kTabKeys; }),
              Clicking("決定's 変更", kDecideChangeX, kDecideChangeY,
                       [menu] { return menu() && menu()->keyCaptureOpen; }),
              Move{"F pressed",
                   [](int k) {
                       if (k == 2) gamelib::headless::InjectKey(kKeyF, true);
                       if (k == 4) gamelib::headless::InjectKey(kKeyF, false);
                   },
                   [menu] {
                       return menu() && !menu()->keyCaptureOpen &&
                              menu()->keyPanel.rows[0]->text.find(u"F") == 0;
                   }},
              Clicking("pad tab", kTabX, TabY(kTabPad),
                       [menu] { return menu() && menu()->currentTab == MenuSystem::kTabPad; }),
              Clicking("the pad's 変更", kDecideChangeX, kPadChangeY,
                       [menu] { return menu() && menu()->padChoiceOpen; }),
              Move{"a pad button",
                   [&pad](int k) {
                       if (k == 2) gamelib::headless::InjectPadButton(pad, 3, true);
                       if (k == 4) gamelib::headless::InjectPadButton(pad, 3, false);
                   },
                   [menu] { return menu() && !menu()->padChoiceOpen; }},
              Clicking("close icon", kSystemIconX, kSystemIconY,
                       [&r] {
                           const auto* t = r.As<Sceneタイトル>();
                           return !t || !t->systemMenuOpen;
                       })},
             NewGame(r),
             {revealTime(&after),
              Move{"F through the text",
                   [](int k) {
                       if (k % kClickEvery == 0) gamelib::headless::InjectKeyTap(kKeyF);
                   },
                   [&r] {
                       return r.As<SceneADV>() &&
                              g_advEngine->CurrentCode() == kAdvSelectionStandby;
                   }},
              // The pad's direction down to the demo hearts (they hold her hand), and its
              // decide button.
              Move{"pad down to the third choice",
                   [&pad](int k) {
                       if (k % kClickEvery == 0)
                           gamelib::headless::InjectPadDirection(pad, gamelib::kPadDown, true);
                       if (k % kClickEvery == 2)
                           gamelib::headless::InjectPadDirection(pad, gamelib::kPadDown, false);
                   },
                   [&r] {
                       auto* d = r.As<SceneADV>();
                       return d && d->choiceButtons[2] && d->choiceButtons[2]->state == 1;
                   }},
              Move{"pad decide",
                   [&pad](int k) {
                       if (k % kClickEvery == 0) gamelib::headless::InjectPadButton(pad, 2, true);
                       if (k % kClickEvery == 2) gamelib::headless::InjectPadButton(pad, 2, false);
                   },
                   [&r, &hand] {
                       if (!r.As<SceneADV>() || g_advEngine->CurrentCode() == kAdvSelectionStandby)
                           return false;
                       hand = g_coupleData->hand;
                       return true;
                   }}}})),
        "");
    EXPECT_EQ(hand, 1);
    EXPECT_LT(after, before);
    // The second date skipped the tutorial.
    EXPECT_EQ(KindsText(r.trail),
              KindsText({kSceneCopyright, kSceneTitle, kSceneNameEntry, kSceneTutorial, kSceneADV,
                         kSceneTitle, kSceneNameEntry, kSceneADV}));
    const auto s = r.Settings();
    EXPECT_EQ(s->values().textSpeed, 1);
    EXPECT_EQ(s->values().padNumber, pad);
    const std::string keys = testsupport::ReadFile(r.run.Path("user/keypad.ini"));
    EXPECT_NE(keys.find("Enter = 33"), std::string::npos) << keys;
}

}  // namespace
}  // namespace halvenne::replaytest
