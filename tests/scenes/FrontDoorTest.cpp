// The copyright notice and the title screen in the real frame loop: when the notice hands over,
// the title music, the menu's cursor grid and buttons, leaving the game, its questions, the
// unlock notice and the licence viewer opened from the title.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "FrontDoorHarness.h"
#include "frame/AbsObjButton.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "platform/SafeReplace.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneCopyright.h"
#include "scenes/SceneCoupleDataMenu.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"
#include "script/ADVEngine.h"
#include "script/TempData.h"
#include "ui/MenuDialogYesNo.h"

namespace halvenne::fronttest {
namespace {

// The mouse moves onto a point in update k and clicks there in update k + 1, as a player's
// does: the title reads the mouse's place after its buttons.
void ClickAt(int k, int at, int x, int y) {
    if (k == at - 1) gamelib::headless::InjectMouseMove(x, y);
    if (k == at) Click(x, y);
}

std::unique_ptr<AbsScene> NewCopyright() {
    return std::make_unique<SceneCopyright>(true);
}
std::unique_ptr<AbsScene> NewTitle() {
    return std::make_unique<Sceneタイトル>();
}

TEST(Copyright, HandsOverToTheTitleOnInputFromTheThirtiethUpdateOrByItself) {
    struct Case {
        const char* name;
        std::function<void(int)> input;
        int titleAt;
    };
    const Case cases[] = {
        {"no input", nullptr, 59},
        {"a click while wiping",
         [](int u) {
             if (u == 20) Click(400, 300);
         },
         59},
        {"a click once ready",
         [](int u) {
             if (u == 30) Click(400, 300);
         },
         30},
        {"Enter held from the start, then pressed again",
         [](int u) {
             if (u == 1) Press(gamelib::kKeyReturn, true);
             if (u == 41) Press(gamelib::kKeyReturn, false);
             if (u == 45) Press(gamelib::kKeyReturn, true);
         },
         45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        run.Start(NewCopyright);
        int titleAt = 0;
        bool queuedFrom = false;
        run.Run(80, c.input, [&](int u) {
            if (!run.scene<Sceneタイトル>()) {
                EXPECT_NE(run.scene<SceneCopyright>(), nullptr) << u;
                return true;
            }
            if (titleAt == 0) {
                titleAt = u;
                // The title music is asked for 15 seconds into the theme, looping.
                const auto& requests = g_bgmPlayer->requests();
                queuedFrom = !requests.empty() && requests.back().kind == kBgmPlayFrom &&
                             requests.back().startPosition == 661500 && requests.back().loop == 1;
            }
            return u < titleAt + 10;
        });
        Press(gamelib::kKeyReturn, false);
        EXPECT_EQ(titleAt, c.titleAt);
        EXPECT_TRUE(queuedFrom);
    }
}

// The start-up screen shows the notice's background picture before the notice is made: the two
// share one decode of it.
TEST(Copyright, TheStartUpPictureIsDecodedOnceForTheStartUpScreenAndTheNotice) {
    const std::string picture = "data/img/system_bg.png";
    const int64_t before = gamelib::headless::PictureDecodes(picture);
    FrontDoorRun run;
    run.Start(NewCopyright);
    run.Run(10, nullptr, nullptr);
    EXPECT_EQ(gamelib::headless::PictureDecodes(picture) - before, 1);
}

TEST(Copyright, AfterADateHandsOverToTheEndMenu) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneCopyright>(false); });
    int endMenuAt = 0;
    run.Run(80, nullptr, [&](int u) {
        if (run.scene<SceneCopyright>()) return true;
        EXPECT_NE(run.scene<SceneEndMenu>(), nullptr);
        endMenuAt = u;
        return false;
    });
    EXPECT_EQ(endMenuAt, 59);
}

TEST(Copyright, TitleMusicPlaysFromItsStartSampleOnward) {
    FrontDoorRun run;
    run.Start(NewCopyright);
    int64_t position = -1;
    bool playing = false;
    std::u16string file;
    run.Run(75, nullptr, [&](int u) {
        if (u == 75) {
            file = g_bgmPlayer->fileName();
            playing = g_bgmPlayer->MusicPlaying();
            position = gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
        }
        return true;
    });
    EXPECT_TRUE(file == u"data/bgm/quindale.ogg");
    EXPECT_TRUE(playing);
    EXPECT_GE(position, 661500);
}

// Runs the title until its menu stands (phase 2), then the steps of the test.
struct TitleSteps {
    std::function<void(int)> input = nullptr;                  // k: updates since the menu stood
    std::function<bool(Sceneタイトル&, int)> check = nullptr;  // false ends the run
    std::function<void(AbsScene*)> gone = nullptr;             // the scene after the title
};
// Returns the k of the first update after which the title was gone (0 if it stayed).
int RunTitleMenu(FrontDoorRun& run, int limit, const TitleSteps& steps) {
    int menuAt = 0, goneAt = 0;
    run.Run(
        limit,
        [&](int u) {
            if (menuAt && steps.input) steps.input(u - menuAt);
        },
        [&](int u) {
            Sceneタイトル* title = run.scene<Sceneタイトル>();
            if (!menuAt) {
                if (!title || title->phase != Sceneタイトル::kMenu) return true;
                menuAt = u;
            }
            if (!title) {
                if (!goneAt) {
                    goneAt = u - menuAt;
                    if (steps.gone) steps.gone(run.game().scene());
                }
                return u - menuAt < goneAt + 2;
            }
            return steps.check ? steps.check(*title, u - menuAt) : true;
        });
    return goneAt;
}

TEST(Title, CursorGridHoldsTheEnabledButtonsBesideTheIcons) {
    FrontDoorRun run;
    run.Start(NewTitle);
    std::vector<int> ids;
    RunTitleMenu(run, 120,
                 {[](int k) {
                      if (k == 1 || k == 2) gamelib::headless::InjectKeyTap(gamelib::kKeyDown);
                      if (k == 3) gamelib::headless::InjectKeyTap(gamelib::kKeyRight);
                  },
                  [&](Sceneタイトル& title, int k) {
                      if (k == 0) {
                          // No suspend save, no slots, no questionnaire: two rows of three.
                          EXPECT_EQ(title.cursorGrid.columns, 3);
                          EXPECT_EQ(title.cursorGrid.cells, (std::deque<int>{0, 5, 6, 3, 5, 6}));
                      }
                      int id = -1;
                      if (k >= 1 && title.cursor.CellId(&id)) ids.push_back(id);
                      return k < 3;
                  }});
    EXPECT_EQ(ids, (std::vector<int>{Sceneタイトル::kNewGameId, Sceneタイトル::kQuitId,
                                     Sceneタイトル::kSystemMenuId}));
}

TEST(Title, QuestionnaireIconIsOfferedOnlyAfterTheSpecialRoute) {
    gamelib::Pixel iconPixel[2] = {};
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        FrontDoorRun run;
        run.Start(NewTitle, [&] { g_systemData->Modify().routeClearBits = offered ? 0x10 : 0; });
        bool inGrid = !offered;
        RunTitleMenu(run, 120, {nullptr, [&](Sceneタイトル& title, int) {
                                    std::vector<gamelib::Pixel> px;
                                    int w = 0, h = 0;
                                    gamelib::ReadPixels(run.game().workScreen(), &px, &w, &h);
                                    // A corner of the icon's white backing.
                                    iconPixel[offered] = px[size_t(kIconY - 12) * w + 690];
                                    const auto& cells = title.cursorGrid.cells;
                                    inGrid = std::find(cells.begin(), cells.end(),
                                                       int(Sceneタイトル::kQuestionnaireId)) !=
                                             cells.end();
                                    return false;
                                }});
        EXPECT_EQ(inGrid, offered);
    }
    EXPECT_NE(iconPixel[0], iconPixel[1]);
    EXPECT_GT(iconPixel[1].r + iconPixel[1].g + iconPixel[1].b,
              iconPixel[0].r + iconPixel[0].g + iconPixel[0].b);
}

// A suspend save the script can resume, written once it is loaded.
void WriteResumableSave() {
    ASSERT_TRUE(TempData::WriteCurrent());
}

TEST(Title, ResumeButtonAsksFirstAndResumesOnYes) {
    FrontDoorRun run;
    run.Start(NewTitle, WriteResumableSave);
    bool enabled = false, reopened = false, resumed = false;
    int questions = 0;
    RunTitleMenu(run, 200,
                 {[](int k) {
                      ClickAt(k, 2, kMenuX, MenuY(1));
                      ClickAt(k, 10, kNoX, kAnswerY);
                      ClickAt(k, 20, kMenuX, MenuY(1));
                      ClickAt(k, 30, kYesX, kAnswerY);
                  },
                  [&](Sceneタイトル& title, int k) {
                      if (k == 0) enabled = title.menuButtons[1]->enabled;
                      if (k == 2 && title.resumeOpen) ++questions;
                      if (k == 20 && title.resumeOpen) reopened = true;
                      return true;
                  },
                  // The game goes on into the date resumed from the suspend save.
                  [&](AbsScene* next) { resumed = dynamic_cast<SceneADV*>(next) != nullptr; }});
    EXPECT_TRUE(enabled);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(reopened);
    EXPECT_TRUE(resumed);
}

// A suspend save the script cannot resume, found at start, is set aside as temp.dat.bad, as it
// is, and the title offers no resume; one that cannot be set aside stays, and is not offered
// either. A save the script can resume is offered.
TEST(Title, ASuspendSaveThatCannotBeResumedIsSetAsideAtStartAndNotOffered) {
    enum class Kept { Resumable, SetAside, Stays };
    struct Case {
        const char* what;
        std::function<void(FrontDoorRun&, const std::string& resumable)> install;
        Kept kept;
    };
    const auto noise = [] {
        std::string bytes(4096, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
        return bytes;
    };
    const Case cases[] = {
        {"a save of the script",
         [](FrontDoorRun& run, const std::string& resumable) {
             run.File("user/temp.dat", resumable);
         },
         Kept::Resumable},
        {"random bytes",
         [&](FrontDoorRun& run, const std::string&) { run.File("user/temp.dat", noise()); },
         Kept::SetAside},
        {"a header of no version",
         [](FrontDoorRun& run, const std::string& resumable) {
             std::string bytes = resumable;
             const size_t at = bytes.find("Version 20");
             ASSERT_NE(at, std::string::npos);
             run.File("user/temp.dat", bytes.replace(at, 10, "Version 99"));
         },
         Kept::SetAside},
        {"larger than a player's file",
         [](FrontDoorRun& run, const std::string& resumable) {
             run.File("user/temp.dat", resumable);
             ASSERT_EQ(truncate(run.Path("user/temp.dat").c_str(),
                                off_t(platform::kMaxPlayerFileBytes) + 1),
                       0);
         },
         Kept::SetAside},
        {"a FIFO",
         [](FrontDoorRun& run, const std::string&) {
             ASSERT_EQ(mkfifo(run.Path("user/temp.dat").c_str(), 0644), 0);
         },
         Kept::SetAside},
        {"a folder",
         [](FrontDoorRun& run, const std::string&) {
             std::filesystem::create_directories(run.Path("user/temp.dat/inside"));
         },
         Kept::SetAside},
        // Three copies kept already, the oldest a folder with something in it that is never
        // removed to make room: the save cannot be moved aside.
        {"random bytes that cannot be set aside",
         [&](FrontDoorRun& run, const std::string&) {
             run.File("user/temp.dat", noise());
             run.File("user/temp.dat.bad", "");
             run.File("user/temp.dat.bad.1", "");
             run.File("user/temp.dat.bad.2/kept", "");
         },
         Kept::Stays},
    };
    // A save of the demo script, as the game writes it.
    ADVEngine engine;
    std::string resumable;
    {
        FrontDoorRun scratch;
        ASSERT_TRUE(engine.LoadScript(scratch.Path("")));
        resumable = TempData::Serialize(CoupleData(), engine);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrontDoorRun run;
        c.install(run, resumable);
        if (HasFatalFailure()) return;
        const auto kind = [&run](const std::string& path) {
            return std::filesystem::symlink_status(run.Path(path)).type();
        };
        const auto placed = kind("user/temp.dat");
        run.Start(NewTitle);
        Sceneタイトル* title = run.scene<Sceneタイトル>();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->menuButtons[Sceneタイトル::kResumeId]->enabled, c.kept == Kept::Resumable);
        switch (c.kept) {
            case Kept::Resumable:
            case Kept::Stays:
                EXPECT_EQ(kind("user/temp.dat"), placed);
                break;
            case Kept::SetAside:
                EXPECT_EQ(kind("user/temp.dat"), std::filesystem::file_type::not_found);
                EXPECT_EQ(kind("user/temp.dat.bad"), placed);
                break;
        }
    }
}

// The question's first line ends in "が" on a title made fresh, in "。" on one that carries on
// another scene's backdrop.
TEST(Title, TheResumeQuestionReadsAsTheTitleWasMade) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<AbsScene>()> title;
        std::array<std::u16string, 3> lines;
    };
    const Case cases[] = {
        {"made fresh",
         NewTitle,
         {u"中断セーブデータはロードすると消えてしまいますが", u"よろしいですか？", u""}},
        {"with a backdrop",
         [] { return std::make_unique<Sceneタイトル>(ParticleBackdrop()); },
         {u"中断セーブデータはロードすると消えてしまいます。", u"よろしいですか？", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        run.Start(c.title, WriteResumableSave);
        bool asked = false;
        RunTitleMenu(run, 200,
                     {[](int k) { ClickAt(k, 2, kMenuX, MenuY(1)); },
                      [&](Sceneタイトル& title, int) {
                          if (!title.resumeOpen) return true;
                          asked = true;
                          EXPECT_EQ(title.resumeQuestion.lines.text, c.lines);
                          return false;
                      }});
        EXPECT_TRUE(asked);
    }
}

// The questionnaire's question thanks the player and asks for a short multiple-choice survey;
// its answers are 協力する and 後で, not the usual はい and いいえ.
TEST(Title, TheQuestionnaireIsAskedWithItsOwnAnswers) {
    FrontDoorRun run;
    run.Start(NewTitle, [] { g_systemData->Modify().routeClearBits = 0x10; });
    bool asked = false;
    RunTitleMenu(
        run, 200,
        {[](int k) { ClickAt(k, 2, kQuestionnaireIconX, kIconY); },
         [&](Sceneタイトル& title, int) {
             if (!title.questionnaireOpen) return true;
             asked = true;
             const MenuDialogYesNo& q = title.questionnaireQuestion;
             EXPECT_EQ(q.lines.text,
                       (std::array<std::u16string, 3>{
                           u"ゲームをプレイしていただき誠にありがとうございます。",
                           u"簡単な選択式のアンケートにてご感想をいただけますと幸いです。", u""}));
             EXPECT_TRUE(q.yesButton.label == u"協力する");
             EXPECT_TRUE(q.noButton.label == u"後で");
             return false;
         }});
    EXPECT_TRUE(asked);
}

// Once the first route is cleared the heart gauge comes up as the menu stands, and every way
// out of the title hides it again as the fade-out starts; before that it never shows.
TEST(Title, TheHeartGaugeStandsWithTheMenuOnceTheFirstRouteIsCleared) {
    struct Case {
        const char* name;
        int routeClearBits;
        int button;
        bool resume;  // はい to the resume question after the button
    };
    const Case cases[] = {
        {"first route open, はじめから", 0x0, 0, false},
        {"はじめから", 0x1, 0, false},
        {"中断したところから and はい", 0x1, 1, true},
        {"カップルデータをロード", 0x1, 2, false},
        {"ゲーム終了", 0x1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        run.File(CoupleSlotPath(0), "");
        run.Start(NewTitle, [&] {
            WriteResumableSave();
            g_systemData->Modify().routeClearBits = c.routeClearBits;
        });
        // Shown before the menu stood, with it, and as the fade-out began.
        std::vector<bool> shown;
        int menuAt = 0;
        run.Run(
            300,
            [&](int u) {
                if (!menuAt) return;
                ClickAt(u - menuAt, 2, kMenuX, MenuY(c.button));
                if (c.resume) ClickAt(u - menuAt, 12, kYesX, kAnswerY);
            },
            [&](int u) {
                const Sceneタイトル* title = run.scene<Sceneタイトル>();
                if (!title) return false;
                if (u == 1) shown.push_back(g_advEngine->showHeartGauge);
                if (!menuAt && title->phase == Sceneタイトル::kMenu) {
                    menuAt = u;
                    shown.push_back(g_advEngine->showHeartGauge);
                }
                if (title->phase != Sceneタイトル::kFadeOut) return true;
                shown.push_back(g_advEngine->showHeartGauge);
                return false;
            });
        const bool cleared = c.routeClearBits & 1;
        EXPECT_EQ(shown, (std::vector<bool>{false, cleared, false}));
    }
}

TEST(Title, NewGameLeadsToNameEntryAndCoupleLoadToTheSlots) {
    struct Case {
        const char* name;
        int button;
        std::function<void(AbsScene* next, AbsScene* title)> check;
    };
    const Case cases[] = {
        // Name entry, with the title's particles and a fresh couple even after one was loaded.
        {"はじめから", 0,
         [](AbsScene* next, AbsScene*) {
             EXPECT_NE(dynamic_cast<Scene名前入力*>(next), nullptr);
             EXPECT_EQ(ParticleBackdrop::LiveCount(), 1);
             EXPECT_TRUE(g_coupleData->heroName == CoupleData().heroName);
         }},
        // The couple-data slots in load mode.
        {"カップルデータをロード", 2,
         [](AbsScene* next, AbsScene*) {
             ASSERT_NE(dynamic_cast<SceneCoupleDataMenu*>(next), nullptr);
             EXPECT_EQ(next->sceneKind, kSceneCoupleDataLoad);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        run.File(CoupleSlotPath(0), "");
        run.Start(NewTitle, [] { g_coupleData->heroName = u"たろう"; });
        AbsScene* title = nullptr;
        bool checked = false;
        int menuAt = 0;
        run.Run(
            200,
            [&](int u) {
                if (menuAt) ClickAt(u - menuAt, 2, kMenuX, MenuY(c.button));
            },
            [&](int u) {
                AbsScene* scene = run.game().scene();
                if (!menuAt) {
                    auto* t = dynamic_cast<Sceneタイトル*>(scene);
                    if (!t || t->phase != Sceneタイトル::kMenu) return true;
                    menuAt = u;
                    title = scene;
                }
                if (scene == title) return true;
                c.check(scene, title);
                checked = true;
                return false;
            });
        EXPECT_TRUE(checked);
    }
}

// The buttons keep running while the title fades out: one pressed then starts a press that the
// next scene must not inherit, or its own buttons would never take a press.
TEST(Title, APressWhileItFadesOutLeavesTheNextScenesButtonsFree) {
    FrontDoorRun run;
    run.Start(NewTitle);
    int fadeAt = 0, lockedInFade = -1, lockedAfter = -2;
    RunTitleMenu(run, 200,
                 {[&](int k) {
                      ClickAt(k, 2, kMenuX, MenuY(Sceneタイトル::kNewGameId));
                      // ゲーム終了, late in the fade, once はじめから's own press has ended.
                      if (fadeAt && k >= fadeAt + 4) Click(kMenuX, MenuY(Sceneタイトル::kQuitId));
                  },
                  [&](Sceneタイトル& title, int k) {
                      if (!fadeAt && title.phase == Sceneタイトル::kFadeOut) fadeAt = k;
                      if (fadeAt) lockedInFade = std::max(lockedInFade, LockedButtonId);
                      return true;
                  },
                  [&](AbsScene* next) {
                      EXPECT_NE(dynamic_cast<Scene名前入力*>(next), nullptr);
                      lockedAfter = LockedButtonId;
                  }});
    EXPECT_EQ(lockedInFade, Sceneタイトル::kQuitId);  // the press did start
    EXPECT_EQ(lockedAfter, -1);
}

TEST(Title, QuitFadesOutAndEndsTheGameThroughTheNormalShutdown) {
    FrontDoorRun run;
    run.Start(NewTitle);
    bool fading = false;
    const int goneAt = RunTitleMenu(run, 200,
                                    {[&](int k) { ClickAt(k, 2, kMenuX, MenuY(3)); },
                                     [&](Sceneタイトル& title, int k) {
                                         if (k == 2)
                                             fading = title.phase == Sceneタイトル::kFadeOut;
                                         return true;
                                     }});
    EXPECT_TRUE(fading);
    // No scene on the tenth update after the click; the loop ended on its own and wrote the
    // player's files on the way out.
    EXPECT_EQ(goneAt, 2 + 10);
    EXPECT_TRUE(run.endedByItself());
    EXPECT_TRUE(testsupport::FileExists(run.Path("user/keypad.ini")));
}

TEST(Title, UnlockNoticeOpensOnceAfterATrueEnd) {
    FrontDoorRun run;
    run.Start(NewTitle, [] {
        g_systemData->Modify().trueEndSeen = true;
        g_systemData->Modify().photoLooksUnlocked = false;
    });
    bool openAtStart = false;
    run.Run(3, nullptr, [&](int u) {
        if (u == 1) openAtStart = run.scene<Sceneタイトル>()->unlockOpen;
        return true;
    });
    EXPECT_TRUE(openAtStart);
    // The next save wrote it down; a later title does not ask again.
    EXPECT_TRUE(SystemData(run.Path("") + "/").values().photoLooksUnlocked);
}

TEST(Title, UnlockNoticeHaltsTheIntroUntilOk) {
    FrontDoorRun run;
    run.Start(NewTitle, [] { g_systemData->Modify().trueEndSeen = true; });
    int introWhileOpen = -1, phaseAfter = 0;
    run.Run(
        80,
        [](int u) {
            if (u == 10) Click(400, 340);
        },
        [&](int u) {
            Sceneタイトル* title = run.scene<Sceneタイトル>();
            if (u == 5) introWhileOpen = title->introAlpha;
            if (u == 80) phaseAfter = title->phase;
            return true;
        });
    EXPECT_EQ(introWhileOpen, 0);
    EXPECT_EQ(phaseAfter, Sceneタイトル::kMenu);
}

TEST(Title, LicenceIconOpensTheViewerAndEscapeClosesIt) {
    FrontDoorRun run;
    run.Start(NewTitle);
    bool opened = false, closed = false, cancelSound = false;
    RunTitleMenu(run, 200,
                 {[](int k) {
                      ClickAt(k, 2, kLicenseIconX, kIconY);
                      if (k == 5) Press(gamelib::kKeyEscape, true);
                      if (k == 6) Press(gamelib::kKeyEscape, false);
                  },
                  [&](Sceneタイトル& title, int k) {
                      if (k == 2) opened = title.licenseOpen;
                      if (k == 5) {
                          closed = !title.licenseOpen;
                          cancelSound = EffectPlaying("data/se/cansel.wav");
                      }
                      return k < 6;
                  }});
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(cancelSound);
}

TEST(Title, EasedAlphaFollowsTheDegreeSine) {
    const int expected[] = {0, 44, 87, 127, 163, 195, 220, 239, 251, 254};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Sceneタイトル::EasedAlpha(10 * i), expected[i]) << i;
    EXPECT_EQ(Sceneタイトル::EasedAlpha(-5), 0);
    EXPECT_EQ(Sceneタイトル::EasedAlpha(120), 254);
}

}  // namespace
}  // namespace halvenne::fronttest
