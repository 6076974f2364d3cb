// The couple-data slots in the real frame loop: saving from the end menu (at once into an empty
// slot, after a question over a used one, an honest failure), loading a couple from the title
// into a new date, slots that cannot be read, and the slots scene as the player sees it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "adv/MenuADVバックログ.h"
#include "frame/AbsObjButton.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "platform/SafeReplace.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneCoupleDataMenu.h"
#include "scenes/SceneDream.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/Sceneタイトル.h"
#include "script/ADVEngine.h"
#include "support/Screenshot.h"

namespace halvenne::aftertest {
namespace {

// A slot file as the game writes it.
std::string SlotFile(const std::string& date, const std::string& hero, const std::string& girl,
                     std::vector<int> numbers) {
    // Each line ends in CRLF: the header, the date, two names, then one line per number. Nine
    // numbers give the 13 lines the save test expects, and an extra CRLF appended by a caller
    // makes a 14th line, which the tests treat as unreadable.
    std::string out =
        "\xEF\xBB\xBFPlayData Version 10\r\n" + date + "\r\n" + hero + "\r\n" + girl + "\r\n";
    for (int n : numbers) out += std::to_string(n) + "\r\n";
    return out;
}

void SetCouple() {
    CoupleData& c = *g_coupleData;
    c.heroName = u"ゆうき";
    c.girlfriendName = u"さくら";
    c.hair = 3, c.body = 8, c.nose = 1, c.mouth = 6, c.frontHair = 2, c.eye = 9;
    c.intimacy = 5, c.hand = 1, c.horb = 2;
}

// The predicate holds run by reference, so the run must outlive it. It is false while any other
// scene is current.
std::function<bool()> SlotsChoosing(FrontDoorRun& run) {
    return [&run] {
        auto* s = run.scene<SceneCoupleDataMenu>();
        return s && s->phase == SceneCoupleDataMenu::kChoosing;
    };
}

std::function<bool()> EndMenuReady(FrontDoorRun& run) {
    return [&run] {
        auto* m = run.scene<SceneEndMenu>();
        return m && m->phase == SceneEndMenu::kMenu;
    };
}

std::unique_ptr<AbsScene> EndMenuAfterADate() {
    return std::make_unique<SceneEndMenu>(true);
}

// The second callback fixes the random seed, a cleared route, 100 heart points and the couple that
// the saves write.
void StartAfterADate(FrontDoorRun& run) {
    run.Start(EndMenuAfterADate, [] {
        gamelib::SeedRandom(3);
        g_systemData->Modify().routeClearBits = 0x1;
        g_systemData->Modify().heartPoints = 100;
        SetCouple();
    });
}

// This reads the button from the current scene, so it is only valid while the end menu is current.
// The tests call it right after Start, while building the move list.
int SaveButtonY(FrontDoorRun& run) {
    return MenuButtonY(run.scene<SceneEndMenu>()->buttons[SceneEndMenu::kSaveId]->top);
}

TEST(CoupleDataSlots, SavingFromTheEndMenuAndComingBack) {
    FrontDoorRun run;
    StartAfterADate(run);
    auto slots = [&] { return run.scene<SceneCoupleDataMenu>(); };
    // The title button's height is taken now, while the end menu is current, for use after
    // returning from the slots scene.
    const int titleY = MenuButtonY(run.scene<SceneEndMenu>()->buttons[SceneEndMenu::kTitleId]->top);
    std::string saved;
    int heartPoints = 0;
    bool asked = false;
    const std::string stuck = PlayMoves(
        run,
        {Wait("end menu", EndMenuReady(run)),
         Check("awarded once", [&] { heartPoints = g_systemData->values().heartPoints; }),
         ClickUntil("カップルデータをセーブ", kMenuButtonX, SaveButtonY(run), SlotsChoosing(run)),
         Check("save mode",
               [&] {
                   EXPECT_EQ(slots()->sceneKind, kSceneCoupleDataSave);
                   EXPECT_FALSE(slots()->coupleSaved);
               }),
         ClickUntil("empty slot 0", kSlotX, SlotY(0),
                    [&] { return testsupport::FileExists(run.Path("user/slot0.dat")); }),
         Check("saved at once",
               [&] {
                   EXPECT_FALSE(slots()->overwriteOpen);
                   EXPECT_TRUE(slots()->coupleSaved);
                   saved = testsupport::ReadFile(run.Path("user/slot0.dat"));
                   // The file must begin with the same three bytes SlotFile writes.
                   ASSERT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
                   const std::vector<std::u16string> lines = SplitTextLines(saved);
                   // There are 13 lines, with exactly 13 LF and 13 CR characters. That means every
                   // line ends in CRLF and no stray line break sits inside a field.
                   ASSERT_EQ(lines.size(), 13u);
                   EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 13);
                   EXPECT_EQ(std::count(saved.begin(), saved.end(), '\r'), 13);
                   EXPECT_EQ(lines[0], u"PlayData Version 10");
                   EXPECT_TRUE(std::regex_match(WideToUtf8(lines[1]),
                                                std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)")));
                   const std::vector<std::u16string> rest(lines.begin() + 2, lines.end());
                   EXPECT_EQ(rest,
                             (std::vector<std::u16string>{u"ゆうき", u"さくら", u"3", u"8", u"1",
                                                          u"6", u"2", u"9", u"5", u"1", u"2"}));
                   // The card shows the new couple at once.
                   const ObjCoupleDataButton& card = *slots()->slotButtons[0];
                   // The card takes its date from the file's second line.
                   EXPECT_EQ(card.record.savedAt, lines[1]);
                   EXPECT_EQ(card.NamesLine(), u"ゆうき♥さくら");
                   EXPECT_TRUE(card.HasData());
                   EXPECT_TRUE(slots()->bodyPictures[0]);
               }),
         ClickUntil("slot 0 again", kSlotX, SlotY(0), [&] { return slots()->overwriteOpen; }),
         Check("the overwrite question",
               [&] {
                   EXPECT_EQ(slots()->overwriteQuestion.lines.text[0],
                             u"このスロットには既にデータが存在します");
                   EXPECT_EQ(slots()->overwriteQuestion.lines.text[1], u"上書きしますか？");
               }),
         ClickUntil("いいえ", kNoX, kAnswerY, [&] { return !slots()->overwriteOpen; }),
         Check("the slot untouched",
               [&] { EXPECT_EQ(testsupport::ReadFile(run.Path("user/slot0.dat")), saved); }),
         ClickUntil("戻る", kSlotsBackX, kSlotsBackY, EndMenuReady(run)),
         Check("back without an award",
               [&] {
                   // Returning carries the saved flag back. No points are awarded again, and the
                   // heart points match the reading taken when the end menu first showed.
                   const SceneEndMenu& m = *run.scene<SceneEndMenu>();
                   EXPECT_TRUE(m.coupleSaved);
                   EXPECT_FALSE(m.awardPoints);
                   for (const EndMenuNotice& n : m.notices) EXPECT_TRUE(n.done());
                   EXPECT_EQ(g_systemData->values().heartPoints, heartPoints);
               }),
         ClickUntil("タイトルに戻る", kMenuButtonX, titleY, [&] {
             // asked latches any moment the unsaved-couple question shows during the clicks. A
             // saved couple must reach the title without it.
             if (auto* m = run.scene<SceneEndMenu>()) asked |= m->unsavedOpen;
             return run.scene<Sceneタイトル>() != nullptr;
         })});
    EXPECT_EQ(stuck, "");
    EXPECT_FALSE(asked) << "a saved couple leaves without the question";
}

// A failed save says why where it can: a full disk (the seam's writes fail as one would) is
// named, as the player can mend it; any other failure gets the usual lines.
TEST(CoupleDataSlots, AFailedSaveIsReportedAndKeepsTheOldSlot) {
    // Each case fails one step of the file replacement and names the three lines the failure
    // notice must show.
    struct Case {
        const char* name;
        platform::ReplaceStep step;
        std::u16string lines[3];
    };
    const Case cases[] = {
        {"the disk fills up",
         platform::ReplaceStep::Write,
         {u"セーブに失敗しました。", u"ディスクの空き容量が足りません。",
          u"空き容量を増やしてから、もう一度お試しください。"}},
        {"the rename fails",
         platform::ReplaceStep::Rename,
         {u"セーブに失敗しました。", u"userフォルダにアクセス権限がないか、",
          u"他のアプリケーションが使用中または不明のエラーです。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        const std::string old =
            SlotFile("2024/05/01 10:00:00", "たろう", "はなこ", {0, 0, 0, 0, 0, 0, 2, 0, 0});
        run.File("user/slot1.dat", old);
        StartAfterADate(run);
        auto slots = [&] { return run.scene<SceneCoupleDataMenu>(); };
        const int titleY =
            MenuButtonY(run.scene<SceneEndMenu>()->buttons[SceneEndMenu::kTitleId]->top);
        const std::string stuck = PlayMoves(
            run,
            {Wait("end menu", EndMenuReady(run)),
             ClickUntil("カップルデータをセーブ", kMenuButtonX, SaveButtonY(run),
                        SlotsChoosing(run)),
             ClickUntil("used slot 1", kSlotX, SlotY(1), [&] { return slots()->overwriteOpen; }),
             Check(c.name, [&] { platform::FailReplaceStepForTesting(c.step, 1); }),
             ClickUntil("はい", kYesX, kAnswerY, [&] { return slots()->failureOpen; }),
             Check("the failure notice",
                   [&] {
                       // The failure is disarmed before the checks, so that later writes in this
                       // run succeed.
                       platform::FailReplaceStepForTesting(c.step, 0);
                       const auto& text = slots()->failureNotice.lines.text;
                       for (int i = 0; i < 3; ++i) EXPECT_EQ(text[i], c.lines[i]) << i;
                       EXPECT_FALSE(slots()->coupleSaved);
                       // The old file and its card must be left exactly as before the failed save.
                       EXPECT_EQ(testsupport::ReadFile(run.Path("user/slot1.dat")), old);
                       EXPECT_EQ(slots()->slotButtons[1]->NamesLine(), u"たろう♥はなこ");
                   }),
             ClickUntil("ＯＫ", kOkX, kOkY, [&] { return !slots()->failureOpen; }),
             ClickUntil("戻る", kSlotsBackX, kSlotsBackY, EndMenuReady(run)),
             ClickUntil("タイトルに戻る still asks", kMenuButtonX, titleY,
                        [&] { return run.scene<SceneEndMenu>()->unsavedOpen; })});
        // The failure is disarmed again in case a move got stuck before the check that disarms it.
        // Otherwise the next case would start with the failure still armed.
        platform::FailReplaceStepForTesting(c.step, 0);
        EXPECT_EQ(stuck, "");
    }
}

// A slot whose file cannot be read shows as empty and is saved into at once; the player keeps
// the old file beside the new one.
TEST(CoupleDataSlots, SavingIntoASlotThatCannotBeReadKeepsItsFileAside) {
    FrontDoorRun run;
    // The extra CRLF gives the file 14 lines, so it cannot be read as a slot.
    const std::string damaged =
        SlotFile("2024/05/02 11:00:00", "じろう", "ゆき", {0, 0, 0, 0, 0, 0, 2, 0, 0}) + "\r\n";
    run.File("user/slot3.dat", damaged);
    StartAfterADate(run);
    auto slots = [&] { return run.scene<SceneCoupleDataMenu>(); };
    const std::string stuck = PlayMoves(
        run,
        {Wait("end menu", EndMenuReady(run)),
         ClickUntil("カップルデータをセーブ", kMenuButtonX, SaveButtonY(run), SlotsChoosing(run)),
         Check("slot 3 shows as empty",
               [&] { EXPECT_FALSE(slots()->HasData(slots()->records[3])); }),
         ClickUntil("slot 3", kSlotX, SlotY(3), [&] { return slots()->coupleSaved; }),
         Check("saved, the old file kept", [&] {
             EXPECT_FALSE(slots()->overwriteOpen);
             EXPECT_FALSE(slots()->failureOpen);
             EXPECT_EQ(slots()->records[3].heroName, u"ゆうき");
             // The unreadable content must survive byte for byte under the .bad name beside the
             // new slot file.
             EXPECT_EQ(testsupport::ReadFile(run.Path("user/slot3.dat.bad")), damaged);
         })});
    EXPECT_EQ(stuck, "");
}

// The slots scene's work screen.
std::vector<gamelib::Pixel> SlotsScreen(FrontDoorRun& run) {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    // The width is checked so that callers can index pixels as y times the work-screen width plus
    // x.
    EXPECT_TRUE(gamelib::ReadPixels(run.game().workScreen(), &px, &w, &h));
    EXPECT_EQ(w, gamelib::kWorkScreenWidth);
    return px;
}

// The backdrop's lights wait in the dark from now on, so that two frames far apart can be
// compared pixel for pixel.
void DarkenBackdrop(SceneCoupleDataMenu& slots) {
    // A start delay of 1 << 30 updates and zero alpha keep every light invisible for the rest of
    // any test. That way, frames taken far apart differ only in what the slots draw.
    for (Particle* p : slots.backdrop.particles()) {
        p->startDelay = 1 << 30;
        p->alpha = 0.0f;
    }
}

// The mouse rests on an empty slot, off its text, long enough for every button to settle.
Move RestOn(const std::string& name, int slot) {
    // The mouse moves once, on the move's first update. The counter lives in the mutable lambda
    // and reaches 60 on the sixtieth poll, which ends the move.
    return {name,
            [slot](int k) {
                if (k == 0) gamelib::headless::InjectMouseMove(770, SlotY(slot));
            },
            [k = 0]() mutable { return ++k >= 60; }};
}

// A save into an empty slot that fails leaves that slot looking as it did: no girl, no card.
TEST(CoupleDataSlots, AFailedSaveIntoAnEmptySlotShowsNoOne) {
    FrontDoorRun run;
    StartAfterADate(run);
    auto slots = [&] { return run.scene<SceneCoupleDataMenu>(); };
    std::vector<gamelib::Pixel> before, after;
    const std::string stuck = PlayMoves(
        run,
        {Wait("end menu", EndMenuReady(run)),
         ClickUntil("カップルデータをセーブ", kMenuButtonX, SaveButtonY(run), SlotsChoosing(run)),
         Check("lights out", [&] { DarkenBackdrop(*slots()); }), RestOn("on empty slot 2", 2),
         Check("as entered", [&] { before = SlotsScreen(run); }),
         Check("the disk fills up",
               [] { platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 1); }),
         ClickUntil("empty slot 2", kSlotX, SlotY(2), [&] { return slots()->failureOpen; }),
         Check("still empty",
               [&] {
                   platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 0);
                   EXPECT_FALSE(slots()->HasData(slots()->records[2]));
               }),
         ClickUntil("ＯＫ", kOkX, kOkY, [&] { return !slots()->failureOpen; }),
         RestOn("on slot 2 again", 2), Check("after the failure", [&] {
             // After a failed save no slot is previewed, and the whole work screen must match the
             // capture taken before it.
             EXPECT_EQ(slots()->PreviewedSlot(), -1);
             after = SlotsScreen(run);
         })});
    platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 0);
    ASSERT_EQ(stuck, "");
    EXPECT_TRUE(testsupport::ImagesEqual("slots_failed_save_into_empty", after, before,
                                         gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight));
}

TEST(CoupleDataSlots, LoadingACoupleStartsANewDateWithIt) {
    FrontDoorRun run;
    // The nose value 99 and the eye value -3 are out of range. The slot is still loadable and its
    // values are kept as stored.
    run.File("user/slot2.dat",
             SlotFile("2024/05/01 10:00:00", "たろう", "はなこ", {7, 4, 99, 2, 5, -3, 6, 1, 3}));
    run.File("user/slot4.dat",
             SlotFile("2024/05/02 11:00:00", "じろう", "ゆき", {0, 0, 0, 0, 0, 0, 2, 0, 0}) +
                 "\r\n");  // a 14th line: not a slot file
    // A header line with a trailing space and nothing more is not a readable slot.
    run.File("user/slot0.dat", "PlayData Version 10 \r\n");
    run.Start([] {
        ParticleBackdrop backdrop;
        return std::make_unique<SceneCoupleDataMenu>(backdrop, true, false);
    });
    auto slots = [&] { return run.scene<SceneCoupleDataMenu>(); };
    const std::string stuck = PlayMoves(
        run, {Wait("slots", SlotsChoosing(run)),
              Check("only slot 2 can be loaded",
                    [&] {
                        EXPECT_EQ(slots()->sceneKind, kSceneCoupleDataLoad);
                        for (int s = 0; s < 6; ++s) {
                            const ObjCoupleDataButton& b = *slots()->slotButtons[s];
                            // Of the six slots, only slot 2 is enabled. Slot 0 has a bad header,
                            // slot 4 an extra line, and the rest have no files.
                            EXPECT_EQ(b.state == kButtonDisabled, s != 2) << s;
                        }
                        // The keyboard cursor visits only the loadable slot and the back button.
                        const auto& cells = slots()->cursorGrid.cells;
                        EXPECT_EQ(std::vector<int>(cells.begin(), cells.end()),
                                  (std::vector<int>{2, SceneCoupleDataMenu::kBackId}));
                        // Out-of-range parts are kept, and drawn clamped.
                        EXPECT_TRUE(slots()->bodyPictures[2]);
                        EXPECT_EQ(slots()->records[2].nose, 99);
                    }),
              ClickUntil("slot 2", kSlotX, SlotY(2), [&] { return run.scene<SceneADV>(); }),
              Check("the loaded couple", [&] {
                  const CoupleData& c = *g_coupleData;
                  EXPECT_EQ(c.heroName, u"たろう");
                  EXPECT_EQ(c.girlfriendName, u"はなこ");
                  const std::vector<int> fields = {c.hair, c.body,     c.nose, c.mouth, c.frontHair,
                                                   c.eye,  c.intimacy, c.hand, c.horb};
                  // The nine numbers arrive in file order, with the out-of-range ones unchanged.
                  EXPECT_EQ(fields, (std::vector<int>{7, 4, 99, 2, 5, -3, 6, 1, 3}));
                  // The looks scene keeps chosen parts, the impossible ones included.
                  SceneDream looks(std::make_unique<MenuADVバックログ>());
                  const std::vector<int> after = {c.hair,  c.body,      c.nose,
                                                  c.mouth, c.frontHair, c.eye};
                  EXPECT_EQ(after, (std::vector<int>{7, 4, 99, 2, 5, -3}));
              })});
    EXPECT_EQ(stuck, "");
}

TEST(CoupleDataSlots, AnUnreadableSlotOnlyCountsOnTheTitleAndEscapeGoesBack) {
    FrontDoorRun run;
    run.File(
        "user/slot4.dat",
        SlotFile("2024/05/02 11:00:00", "じろう", "ゆき", {0, 0, 0, 0, 0, 0, 2, 0, 0}) + "\r\n");
    run.Start([] { return std::make_unique<Sceneタイトル>(); });
    auto slots = [&] { return run.scene<SceneCoupleDataMenu>(); };
    const std::string stuck = PlayMoves(
        run, {Wait("title menu",
                   [&] {
                       auto* t = run.scene<Sceneタイトル>();
                       return t && t->phase == Sceneタイトル::kMenu;
                   }),
              Check("the load button counts the file",
                    [&] { EXPECT_TRUE(run.scene<Sceneタイトル>()->menuButtons[2]->enabled); }),
              ClickUntil("カップルデータをロード", fronttest::kMenuX, fronttest::MenuY(2),
                         SlotsChoosing(run)),
              Check("but it cannot be read",
                    [&] {
                        // Inside the slots scene the same file is unreadable. Its slot is disabled
                        // and the cursor can only reach the back button.
                        const ObjCoupleDataButton& b = *slots()->slotButtons[4];
                        EXPECT_EQ(b.state, kButtonDisabled);
                        EXPECT_FALSE(b.HasData());
                        const auto& cells = slots()->cursorGrid.cells;
                        EXPECT_EQ(std::vector<int>(cells.begin(), cells.end()),
                                  (std::vector<int>{SceneCoupleDataMenu::kBackId}));
                    }),
              KeyUntil("Esc", gamelib::kKeyEscape,
                       [&] { return run.scene<Sceneタイトル>() != nullptr; })});
    EXPECT_EQ(stuck, "");
}

// Save mode with two stored couples, the mouse on the second: her preview (parts out of
// range drawn clamped) and her card.
TEST(CoupleDataSlotsPictures, SaveModeWithTwoFilledCards) {
    FrontDoorRun run;
    run.File("user/slot0.dat",
             SlotFile("2024/05/01 10:00:00", "たろう", "はなこ", {1, 2, 3, 4, 1, 5, 4, 0, 0}));
    run.File("user/slot3.dat",
             SlotFile("2024/06/15 21:30:05", "ゆうき", "さくら", {99, 6, 0, 1, 3, -5, 8, 0, 0}));
    run.Start(
        [] {
            ParticleBackdrop backdrop;
            return std::make_unique<SceneCoupleDataMenu>(backdrop, false, false);
        },
        [] { gamelib::SeedRandom(11); });
    bool compared = false;
    const std::string stuck = PlayMoves(
        run, {Wait("slots", SlotsChoosing(run)),
              {"hover slot 3",
               [](int k) {
                   if (k == 0) gamelib::headless::InjectMouseMove(770, SlotY(3));  // off the text
               },
               [&] { return run.scene<SceneCoupleDataMenu>()->PreviewedSlot() == 3; }},
              Check("picture", [&] {
                  EXPECT_TRUE(testsupport::ScreenMatchesPng(
                      run.game().workScreen(),
                      testsupport::SourceDir() + "/tests/scenes/reference/slots_save_mode.png"));
                  // compared proves the picture check ran, since a stuck move would skip it.
                  compared = true;
              })});
    EXPECT_EQ(stuck, "");
    EXPECT_TRUE(compared);
}

// The save-mode slots with slot 3 under the mouse, holding a couple with this date and these
// names; the work screen as her preview and card first show.
std::vector<gamelib::Pixel> SlotsWithSlot3(const std::string& date, const std::string& hero,
                                           const std::string& girl) {
    // Each call uses a fresh run with the same seed, so two calls differ only in slot 3's date and
    // names.
    FrontDoorRun run;
    run.File("user/slot3.dat", SlotFile(date, hero, girl, {1, 2, 3, 4, 1, 5, 4, 0, 0}));
    run.Start(
        [] {
            ParticleBackdrop backdrop;
            return std::make_unique<SceneCoupleDataMenu>(backdrop, false, false);
        },
        [] { gamelib::SeedRandom(11); });
    std::vector<gamelib::Pixel> screen;
    const std::string stuck =
        PlayMoves(run, {Wait("slots", SlotsChoosing(run)),
                        {"hover slot 3",
                         [](int k) {
                             if (k == 0) gamelib::headless::InjectMouseMove(770, SlotY(3));
                         },
                         [&] { return run.scene<SceneCoupleDataMenu>()->PreviewedSlot() == 3; }},
                        Check("picture", [&] { screen = SlotsScreen(run); })});
    EXPECT_EQ(stuck, "");
    return screen;
}

// A slot file whose date and names run to a thousand characters draws nothing outside the
// slot's card: the preview, her card and the other slots look as with a couple the name field
// could have made, whose names are what the card and her card show of the long ones.
TEST(CoupleDataSlotsPictures, LongTextsOfASlotFileStayOnItsCard) {
    std::string date, hero, girl;
    // Each string is built as a thousand repetitions of one character.
    for (int i = 0; i < 1000; ++i) {
        date += "9";
        hero += "あ";
        girl += "い";
    }
    struct Case {
        const char* what;
        std::string date, hero, girl;
    };
    const Case cases[] = {
        {"a long date", date, "あああああああああ", "いいいいいいいいい"},
        {"long names", "2024/06/15 21:30:05", hero, girl},
    };
    // The expected screen uses nine-character names and a normal date, as the name field could
    // have produced.
    const std::vector<gamelib::Pixel> expected =
        SlotsWithSlot3("2024/06/15 21:30:05", "あああああああああ", "いいいいいいいいい");
    ASSERT_FALSE(expected.empty());
    // Slot 3's card.
    const int x1 = 394, y1 = 8 + 90 * 3, x2 = x1 + 396, y2 = y1 + 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gamelib::Pixel> hostile = SlotsWithSlot3(c.date, c.hero, c.girl);
        ASSERT_EQ(hostile.size(), expected.size());
        // Pixels inside the card are overwritten with the expected ones, so the comparison judges
        // only what lies outside slot 3's card.
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) {
                const size_t i = size_t(y) * gamelib::kWorkScreenWidth + size_t(x);
                hostile[i] = expected[i];
            }
        EXPECT_TRUE(testsupport::ImagesEqual("slot_texts_outside_the_card", hostile, expected,
                                             gamelib::kWorkScreenWidth,
                                             gamelib::kWorkScreenHeight));
    }
}

}  // namespace
}  // namespace halvenne::aftertest
