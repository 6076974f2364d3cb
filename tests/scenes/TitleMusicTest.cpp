// The title's music through every way into the title, in the real frame loop: it is always the
// main theme from its fifteenth second on, and it loops, whatever played before.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AftermathSupport.h"
#include "FilmHarness.h"
#include "adv/MenuADVバックログ.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextInputState.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "platform/ScriptedInputMethod.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneCopyright.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneEnding.h"
#include "scenes/SceneEndingPlus.h"
#include "scenes/SceneOpening.h"
#include "scenes/Sceneタイトル.h"
#include "ui/MenuSystem.h"

namespace halvenne::aftertest {
namespace {

using fronttest::JumpMusic;
using fronttest::kSamplesPerUpdate;

const std::u16string kTheme = u"data/bgm/quindale.ogg";
constexpr int64_t kTitleStart = 661500;
constexpr int kKeySystem = 0x2C;  // the date's system-menu key
constexpr int kSystemTabX = MenuSystem::TabCentre(6).x,
              kBackToTitleTabY = MenuSystem::TabCentre(6).y;

// The scene the run stands in, by kind.
std::function<bool()> In(FrontDoorRun& run, int kind) {
    return [&run, kind] { return run.game().scene() && run.game().scene()->sceneKind == kind; };
}

std::function<bool()> TitleMenu(FrontDoorRun& run) {
    return [&run] {
        auto* t = run.scene<Sceneタイトル>();
        return t && t->phase == Sceneタイトル::kMenu;
    };
}

// The end menu's タイトルに戻る, and はい to leaving the couple unsaved.
std::vector<Move> EndMenuToTitle(FrontDoorRun& run) {
    auto menu = [&run] { return run.scene<SceneEndMenu>(); };
    return {Wait("end menu", [menu] { return menu() && menu()->phase == SceneEndMenu::kMenu; }),
            {"タイトルに戻る",
             [menu](int k) {
                 const int y = MenuButtonY(menu()->buttons[SceneEndMenu::kTitleId]->top);
                 if (k % 20 == 0) gamelib::headless::InjectMouseMove(kMenuButtonX, y);
                 if (k % 20 == 1) fronttest::Click(kMenuButtonX, y);
             },
             [menu] { return menu() && menu()->unsavedOpen; }},
            ClickUntil("はい", kYesX, kAnswerY, In(run, kSceneTitle))};
}

// The date's system menu, its タイトルに戻る tab and はい.
std::vector<Move> DateToTitle(FrontDoorRun& run) {
    auto date = [&run] { return run.scene<SceneADV>(); };
    return {
        KeyUntil("system key", kKeySystem, [date] { return date() && date()->systemMenu.armed; }),
        ClickUntil("タイトルに戻る tab", kSystemTabX, kBackToTitleTabY,
                   [date] { return date() && date()->systemMenu.titleQuestionOpen; }),
        ClickUntil("はい", kYesX, kAnswerY, In(run, kSceneTitle))};
}

// The copyright page and the title's intro, up to its menu.
std::vector<Move> CopyrightToTitleMenu(FrontDoorRun& run) {
    return {ClickUntil("copyright page", 400, 300, In(run, kSceneTitle)),
            Wait("title menu", TitleMenu(run))};
}

std::vector<Move> Join(std::vector<std::vector<Move>> parts) {
    std::vector<Move> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Whether the music player holds the theme, playing, with nothing queued.
bool ThemeSettled() {
    return g_bgmPlayer && g_bgmPlayer->requests().empty() && g_bgmPlayer->fileName() == kTheme &&
           g_bgmPlayer->MusicPlaying();
}

int64_t Position() {
    return gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
}

TEST(TitleMusic, EveryWayIntoTheTitlePlaysTheThemeFromItsLoopStartAndKeepsItLooping) {
    struct Way {
        const char* name;
        std::function<std::unique_ptr<AbsScene>()> first;
        std::function<void(FrontDoorRun&)> files;  // the player's files before the start
        std::function<void()> settings;            // once the settings are loaded
        std::function<std::vector<Move>(FrontDoorRun&)> moves;
    };
    const auto ending = [] { return std::make_unique<SceneEnding>(); };
    const Way ways[] = {
        {"the first start", [] { return std::make_unique<SceneCopyright>(true); }, nullptr, nullptr,
         [](FrontDoorRun& run) {
             return std::vector<Move>{ClickUntil("copyright page", 400, 300, In(run, kSceneTitle))};
         }},
        // A later viewing is left at once, its music (the same theme, once) barely begun.
        {"the ending, a later viewing left at once", ending, nullptr,
         [] { g_systemData->Modify().endingSeen = true; },
         [](FrontDoorRun& run) {
             return Join({{ClickUntil("leave the film", 400, 300, In(run, kSceneEndMenu))},
                          EndMenuToTitle(run)});
         }},
        // A first viewing left the moment it lets go, with seconds of its music still to play.
        {"the ending, a first viewing left in its last seconds", ending, nullptr,
         [] { g_systemData->Modify().endingSeen = false; },
         [](FrontDoorRun& run) {
             return Join(
                 {{Wait("film music", ThemeSettled),
                   Check("near the film's end",
                         [] { JumpMusic(SceneEnding::kFinishedAfter - 30 * kSamplesPerUpdate); }),
                   ClickUntil("leave the film", 400, 300, In(run, kSceneEndMenu))},
                  EndMenuToTitle(run)});
         }},
        {"the extra ending", [] { return std::make_unique<SceneEndingPlus>(); }, nullptr,
         [] { g_systemData->Modify().endingPlusSeen = true; },
         [](FrontDoorRun& run) {
             return Join({{ClickUntil("leave the film", 400, 300, In(run, kSceneEndMenu))},
                          EndMenuToTitle(run)});
         }},
        {"the opening, then the date's タイトルに戻る",
         [] { return std::make_unique<SceneOpening>(std::make_unique<MenuADVバックログ>()); },
         nullptr, nullptr,
         [](FrontDoorRun& run) {
             return Join({{ClickUntil("skip the opening", 400, 300, In(run, kSceneADV))},
                          DateToTitle(run)});
         }},
        {"the date's タイトルに戻る", [] { return std::make_unique<SceneADV>(false); }, nullptr,
         nullptr, [](FrontDoorRun& run) { return DateToTitle(run); }},
        {"the end menu after the copyright page",
         [] { return std::make_unique<SceneEndMenu>(true); }, nullptr, nullptr,
         [](FrontDoorRun& run) { return EndMenuToTitle(run); }},
        // The title's own music goes on through name entry and back.
        {"name entry's 戻る", [] { return std::make_unique<SceneCopyright>(true); }, nullptr,
         nullptr,
         [](FrontDoorRun& run) {
             return Join({CopyrightToTitleMenu(run),
                          {ClickUntil("はじめから", fronttest::kMenuX, fronttest::MenuY(0),
                                      In(run, kSceneNameEntry)),
                           KeyUntil("Esc", gamelib::kKeyEscape, In(run, kSceneTitle))}});
         }},
        {"the couple-data slots' 戻る", [] { return std::make_unique<SceneCopyright>(true); },
         [](FrontDoorRun& run) {
             run.File("user/slot2.dat",
                      "\xEF\xBB\xBFPlayData Version 10\r\n2024/05/01 10:00:00\r\nたろう\r\n"
                      "はなこ\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n0\r\n0\r\n");
         },
         nullptr,
         [](FrontDoorRun& run) {
             return Join({CopyrightToTitleMenu(run),
                          {ClickUntil("カップルデータをロード", fronttest::kMenuX,
                                      fronttest::MenuY(2), In(run, kSceneCoupleDataLoad)),
                           ClickUntil("戻る", kSlotsBackX, kSlotsBackY, In(run, kSceneTitle))}});
         }},
        // The title made again by a date whose suspend save cannot be read, after its notice: one
        // damaged while the game runs (one damaged before is set aside at start).
        {"a suspend save that fails to load", [] { return std::make_unique<SceneCopyright>(true); },
         nullptr, [] { testsupport::WriteFile("user/temp.dat", "not a suspend save"); },
         [](FrontDoorRun& run) {
             auto title = [&run] { return run.scene<Sceneタイトル>(); };
             return Join({CopyrightToTitleMenu(run),
                          {ClickUntil("中断したところから", fronttest::kMenuX, fronttest::MenuY(1),
                                      [title] { return title() && title()->resumeOpen; }),
                           ClickUntil("はい", kYesX, kAnswerY, In(run, kSceneADV)),
                           ClickUntil("ＯＫ to the failure", kOkX, kOkY, In(run, kSceneTitle))}});
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FrontDoorRun run;
        if (way.files) way.files(run);
        run.Start(way.first, [&] {
            gamelib::SeedRandom(5);
            g_systemData->Modify().routeClearBits =
                0x1;  // no end-menu tutorials; a click skips a film
            g_textInputState->source = std::make_unique<platform::ScriptedInputMethod>();
            if (way.settings) way.settings();
        });
        int64_t settledAt = -1, length = 0, beforeEnd = 0, afterEnd = -1;
        bool playedOn = false;
        std::vector<Move> moves = way.moves(run);
        moves.push_back(Wait("the title's music", [&] {
            if (!run.scene<Sceneタイトル>() || !ThemeSettled()) return false;
            settledAt = Position();
            length = gamelib::GetSoundLength(g_bgmPlayer->soundHandle());
            return true;
        }));
        // Past its own end: a loop goes on from the file's start.
        moves.push_back(Check("to its end", [&] {
            beforeEnd = length - 10 * kSamplesPerUpdate;
            JumpMusic(beforeEnd);
        }));
        moves.push_back({"past its end", nullptr, [&, k = 0]() mutable {
                             if (++k < 30) return false;
                             playedOn = g_bgmPlayer->MusicPlaying();
                             afterEnd = Position();
                             return true;
                         }});
        ASSERT_EQ(PlayMoves(run, moves, 900), "");
        // Fresh from the loop start (a title made again) or the loop the title began before.
        EXPECT_GE(settledAt, kTitleStart);
        EXPECT_LT(settledAt, kTitleStart + 600 * kSamplesPerUpdate);
        EXPECT_TRUE(playedOn) << "silent after the music's end";
        EXPECT_LT(afterEnd, beforeEnd) << "it did not start over";
    }
}

}  // namespace
}  // namespace halvenne::aftertest
