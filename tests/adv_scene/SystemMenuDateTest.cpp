// The system menu opened from the date, in the real frame loop: its seven tabs, the return to
// the title, the suspend save with its questions and its failure, the pad choice and pad
// capture with connected pads, a quit in the middle of a capture, and an exact picture of the
// key panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "AdvSceneHarness.h"
#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "platform/SafeReplace.h"
#include "scenes/Sceneタイトル.h"
#include "script/TempData.h"
#include "support/Screenshot.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuSystem.h"

namespace halvenne::advtest {
namespace {

using gamelib::headless::InjectKeyTap;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

constexpr char kTwoChunks[] = "#\n[Text]one\n[Click]\n#\n[Text]two\n[Click]\n";
constexpr int kTabX = MenuSystem::TabCentre(0).x;
constexpr int TabY(int id) {
    return MenuSystem::TabCentre(id).y;
}
constexpr int kYesX = MenuDialogYesNo::kYesButton.Centre().x,
              kNoX = MenuDialogYesNo::kNoButton.Centre().x,
              kOkX = MenuDialogOk::kOkButton.Centre().x,
              kAnswerY = MenuDialogYesNo::kYesButton.Centre().y;

// Input just before update u.
using Inputs = std::vector<std::pair<int, std::function<void()>>>;

// A move onto (x, y) at u, the click at u + 1.
void AddClick(Inputs& in, int u, int x, int y) {
    in.push_back({u, [=] { InjectMouseMove(x, y); }});
    in.push_back({u + 1, [=] { InjectMouseClick(gamelib::kMouseLeft, x, y); }});
}

// Opens the menu with the system key at update 2 (it arms in update 3), then plays the inputs.
void RunMenu(AdvRun& run, const Inputs& inputs, int updates,
             const std::function<void(int)>& after) {
    run.Run(
        updates,
        [&](int u) {
            if (u == 2) InjectKeyTap(kKeySystem);
            for (const auto& [at, input] : inputs)
                if (at == u) input();
        },
        after);
}

bool TitleShown(AdvRun& run) {
    return dynamic_cast<Sceneタイトル*>(run.game().scene()) != nullptr;
}

TEST(SystemMenuFromDate, SevenTabsAndTheDateStandsStill) {
    AdvRun run(kTwoChunks);
    run.LinkDemoData();
    run.Start();
    uint32_t chunk = 0;
    Inputs in = {{6, [] { InjectKeyTap(kKeyEnter); }},
                 {7, [] { InjectMouseClick(gamelib::kMouseLeft, 100, 100); }},
                 {10, [] { InjectKeyTap(kKeySystem); }}};
    RunMenu(run, in, 14, [&](int u) {
        SceneADV* s = run.scene();
        const MenuSystem& m = s->systemMenu;
        if (u == 3) {
            EXPECT_TRUE(m.armed);
            EXPECT_EQ(m.cursorGrid.columns, 1);
            EXPECT_EQ(std::vector<int>(m.cursorGrid.cells.begin(), m.cursorGrid.cells.end()),
                      (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
            EXPECT_EQ(m.commandButton.label, u"戻る");
            chunk = AdvRun::engine().currentChunk;
        }
        if (u == 8) {
            EXPECT_EQ(AdvRun::engine().currentChunk, chunk);
        }
        if (u == 10) {
            // The system key closes it; the date's own system button reads its name again.
            EXPECT_FALSE(run.scene()->modes.systemMenuOpen);
            EXPECT_EQ(s->textBox.commandBox.buttons[3].label, u"システム");
        }
    });
}

TEST(SystemMenuFromDate, TheTitleQuestionReturnsWithoutSaving) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "はい" : "いいえ");
        AdvRun run(kTwoChunks);
        run.LinkDemoData();
        run.Start();
        Inputs in;
        AddClick(in, 4, kTabX, TabY(6));
        AddClick(in, 8, yes ? kYesX : kNoX, kAnswerY);
        int titleAt = 0;
        RunMenu(run, in, 24, [&](int u) {
            if (u == 6) {
                ASSERT_NE(run.scene(), nullptr);
                EXPECT_TRUE(run.scene()->systemMenu.titleQuestionOpen);
            }
            if (!titleAt && TitleShown(run)) titleAt = u;
            if (u == 23 && !yes) {
                ASSERT_NE(run.scene(), nullptr);
                const MenuSystem& m = run.scene()->systemMenu;
                EXPECT_FALSE(m.titleQuestionOpen);
                EXPECT_EQ(m.currentTab, MenuSystem::kTabList);
            }
        });
        EXPECT_EQ(titleAt != 0, yes);
        EXPECT_FALSE(std::filesystem::exists(run.Path("user/temp.dat")));
    }
}

TEST(SystemMenuFromDate, TheSuspendSaveWritesAndReturnsToTheTitle) {
    AdvRun run(kTwoChunks);
    run.LinkDemoData();
    run.Start();
    Inputs in;
    AddClick(in, 4, kTabX, TabY(5));
    AddClick(in, 8, kYesX, kAnswerY);
    bool resumeOffered = false;
    RunMenu(run, in, 24, [&](int) {
        if (auto* title = dynamic_cast<Sceneタイトル*>(run.game().scene()))
            resumeOffered = title->menuButtons[Sceneタイトル::kResumeId]->enabled;
    });
    EXPECT_TRUE(resumeOffered);
    const std::string saved = testsupport::ReadFile(run.Path("user/temp.dat"));
    int lines = 0;
    for (char c : saved) lines += c == '\n';
    EXPECT_EQ(lines, 13);
    EXPECT_EQ(saved.rfind("\xEF\xBB\xBFTempData Version 20\r\n", 0), 0u);
}

// With a suspend save already there, はい asks the overwrite question; いいえ keeps the old
// file and goes back to the tab list with the cursor on 中断セーブ's row. (The old files of these
// tests are put in place once the game has started: at start one the script cannot resume is
// set aside.)
TEST(SystemMenuFromDate, AnOldSuspendSaveIsKeptUnlessOverwritten) {
    AdvRun run(kTwoChunks);
    run.LinkDemoData();
    run.Start(false, [&] { run.File("user/temp.dat", "old save"); });
    Inputs in;
    AddClick(in, 4, kTabX, TabY(5));
    AddClick(in, 8, kYesX, kAnswerY);
    AddClick(in, 22, kNoX, kAnswerY);
    RunMenu(run, in, 40, [&](int u) {
        SceneADV* s = run.scene();
        ASSERT_NE(s, nullptr) << u;
        if (u == 20) {
            EXPECT_EQ(s->systemMenu.suspendQuestionState, 2);
        }
        if (u == 39) {
            EXPECT_EQ(s->systemMenu.suspendQuestionState, 0);
            EXPECT_EQ(s->systemMenu.currentTab, MenuSystem::kTabList);
            EXPECT_TRUE(run.scene()->modes.systemMenuOpen);
        }
    });
    EXPECT_EQ(testsupport::ReadFile(run.Path("user/temp.dat")), "old save");
}

// いいえ to the suspend question, to the overwrite question after it, or to the title question
// goes back to the panel whose tab was open when the question was asked; nothing is saved and
// the menu stays open.
TEST(SystemMenuFromDate, NoToAQuestionReturnsToTheTabThatWasOpen) {
    struct Case {
        const char* name;
        int openTab;      // the tab clicked first, by its row
        int questionTab;  // 中断セーブ or タイトルに戻る, by its row
        bool oldSave;
        std::vector<int> answers;  // x of はい or いいえ, in turn
        int tabAfter;
    };
    const Case cases[] = {
        {"中断セーブ from テキストの速さ", 1, 5, false, {kNoX}, MenuSystem::kTabTextSpeed},
        {"中断セーブ over an old save from 画面設定",
         2,
         5,
         true,
         {kYesX, kNoX},
         MenuSystem::kTabScreen},
        {"タイトルに戻る from キー設定", 3, 6, false, {kNoX}, MenuSystem::kTabKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(kTwoChunks);
        run.LinkDemoData();
        run.Start(false, [&] {
            if (c.oldSave) run.File("user/temp.dat", "old save");
        });
        Inputs in;
        AddClick(in, 4, kTabX, TabY(c.openTab));
        AddClick(in, 10, kTabX, TabY(c.questionTab));
        for (size_t i = 0; i < c.answers.size(); ++i)
            AddClick(in, 20 + 14 * int(i), c.answers[i], kAnswerY);
        bool asked = false;
        RunMenu(run, in, 50, [&](int u) {
            SceneADV* s = run.scene();
            ASSERT_NE(s, nullptr) << u;
            const MenuSystem& m = s->systemMenu;
            if (u == 18) asked = m.suspendQuestionState == 1 || m.titleQuestionOpen;
            if (u == 49) {
                EXPECT_EQ(m.suspendQuestionState, 0);
                EXPECT_FALSE(m.titleQuestionOpen);
                EXPECT_EQ(m.currentTab, c.tabAfter);
                EXPECT_TRUE(s->modes.systemMenuOpen);
            }
        });
        EXPECT_TRUE(asked);
        EXPECT_EQ(testsupport::ReadFile(run.Path("user/temp.dat")), c.oldSave ? "old save" : "");
    }
}

// A suspend save that cannot be written is reported; the menu stays open over the date, which
// goes on after ＯＫ. Whatever stood in the file's place stays as it was: a folder, or an old
// save whose replacement fails at its write, its flush or its rename (answered はい to the
// overwrite question) and which keeps every byte. The notice names a full disk (the seam's
// writes fail as one would), which the player can mend; other failures get the usual lines.
TEST(SystemMenuFromDate, AFailedSuspendSaveIsReportedAndTheDateGoesOn) {
    using platform::ReplaceStep;
    const std::string oldSave =
        "\xEF\xBB\xBFTempData Version 20\r\nan older date\r\n\x00\xFF kept as it is\r\n";
    const std::u16string usualLine = u"userフォルダにアクセス権限がないか、";
    const std::u16string fullLine = u"ディスクの空き容量が足りません。";
    struct Case {
        const char* what;
        bool folder;       // a folder where the file would go, else the old save
        ReplaceStep step;  // the step of the replace that fails (old save only)
        std::u16string secondLine;
    };
    const Case cases[] = {{"a folder in the file's place", true, ReplaceStep::Write, usualLine},
                          {"the write fails", false, ReplaceStep::Write, fullLine},
                          {"the flush fails", false, ReplaceStep::Sync, usualLine},
                          {"the rename fails", false, ReplaceStep::Rename, usualLine}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvRun run(kTwoChunks);
        run.LinkDemoData();
        run.Start(false, [&] {
            if (c.folder)
                std::filesystem::create_directories(run.Path("user/temp.dat/x"));
            else
                run.File("user/temp.dat", oldSave);
        });
        Inputs in;
        AddClick(in, 4, kTabX, TabY(5));
        AddClick(in, 8, kYesX, kAnswerY);
        AddClick(in, 16, kYesX, kAnswerY);
        if (!c.folder) in.push_back({16, [&] { platform::FailReplaceStepForTesting(c.step, 1); }});
        AddClick(in, 24, kOkX, kAnswerY);
        // The menu closes by its key; the date then takes the decide key again.
        in.push_back({36, [] { InjectKeyTap(kKeySystem); }});
        in.push_back({40, [] { InjectKeyTap(kKeyEnter); }});
        in.push_back({43, [] { InjectKeyTap(kKeyEnter); }});
        bool reported = false;
        uint32_t chunkAtOpen = 0, chunkAtEnd = 0;
        RunMenu(run, in, 48, [&](int u) {
            SceneADV* s = run.scene();
            ASSERT_NE(s, nullptr) << u;
            const MenuSystem& m = s->systemMenu;
            EXPECT_FALSE(m.returnToTitle) << u;
            if (u == 3) chunkAtOpen = AdvRun::engine().currentChunk;
            if (m.saveFailOpen) {
                reported = true;
                EXPECT_EQ(m.saveFailNotice.lines.text[0], u"セーブに失敗しました。");
                EXPECT_EQ(m.saveFailNotice.lines.text[1], c.secondLine);
                EXPECT_TRUE(run.scene()->modes.systemMenuOpen);
            }
            if (u == 34) {
                EXPECT_FALSE(m.saveFailOpen);
                EXPECT_EQ(m.currentTab, MenuSystem::kTabList);
                EXPECT_TRUE(run.scene()->modes.systemMenuOpen);
                EXPECT_EQ(AdvRun::engine().currentChunk, chunkAtOpen);
            }
            chunkAtEnd = AdvRun::engine().currentChunk;
        });
        platform::FailReplaceStepForTesting(c.step, 0);
        EXPECT_TRUE(reported);
        EXPECT_GT(chunkAtEnd, chunkAtOpen) << "the date did not go on";
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory(run.Path("user/temp.dat")));
        } else {
            EXPECT_EQ(testsupport::ReadFile(run.Path("user/temp.dat")), oldSave);
        }
        for (const auto& entry : std::filesystem::directory_iterator(run.Path("user")))
            EXPECT_FALSE(platform::IsReplaceTemporaryName(entry.path().filename().string()))
                << entry.path();
    }
}

// The pad choice waits for everything to be released, then takes the first pad with input;
// the pad capture binds the first button bit from 2^4 up. A key or a direction instead ends
// either without a change.
TEST(SystemMenuFromDate, PadChoiceAndPadCaptureWithConnectedPads) {
    struct Case {
        const char* name;
        int row;  // 0 the device row, 1.. the action rows
        std::function<void()> press, release;
        int padAfter;
        int enterMask;  // the chosen pad's Enter binding afterwards
    };
    static int second = 0;
    const Case cases[] = {
        {"a button on the second pad chooses it", 0,
         [] { gamelib::headless::InjectPadButton(second, 3, true); },
         [] { gamelib::headless::InjectPadButton(second, 3, false); }, 2, PadButtonMask(2)},
        {"a key keeps the pad", 0, [] { gamelib::headless::InjectKey(0x21, true); },
         [] { gamelib::headless::InjectKey(0x21, false); }, 1, PadButtonMask(2)},
        {"a button binds 決定", 1, [] { gamelib::headless::InjectPadButton(1, 3, true); },
         [] { gamelib::headless::InjectPadButton(1, 3, false); }, 1, PadButtonMask(3)},
        {"a direction binds nothing", 1,
         [] { gamelib::headless::InjectPadDirection(1, gamelib::kPadUp, true); },
         [] { gamelib::headless::InjectPadDirection(1, gamelib::kPadUp, false); }, 1,
         PadButtonMask(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(kTwoChunks);
        run.LinkDemoData();
        run.Start(false, [] {
            gamelib::headless::InjectPadConnect(false, "first pad", "guid-1");
            second = gamelib::headless::InjectPadConnect(false, "second pad", "guid-2");
            g_systemData->SetJoypad(1);
        });
        Inputs in;
        AddClick(in, 4, kTabX, TabY(4));
        // 変更 of the device row, or of the first action row.
        AddClick(in, 8, 120 + 323 + 48, c.row == 0 ? 178 : 275 + 13);
        // The click is still held when the capture starts: it waits for the release first.
        in.push_back({12, c.press});
        in.push_back({16, c.release});
        bool open = false;
        RunMenu(run, in, 24, [&](int u) {
            SceneADV* s = run.scene();
            ASSERT_NE(s, nullptr);
            const MenuSystem& m = s->systemMenu;
            if (u == 10) {
                open = m.padChoiceOpen || m.padCaptureOpen;
                EXPECT_EQ(g_systemData->values().padNumber, -1);
            }
            if (u == 23) {
                EXPECT_FALSE(m.padChoiceOpen || m.padCaptureOpen);
                EXPECT_EQ(g_systemData->values().padNumber, c.padAfter);
                EXPECT_EQ(g_keyConfig->GetPadSet(c.padAfter).Get(KeyAction::Enter), c.enterMask);
            }
        });
        EXPECT_TRUE(open);
    }
}

// The game ending in the middle of a pad capture gives the chosen pad back before the settings
// are written, so the file does not store "no pad".
TEST(SystemMenuFromDate, QuittingDuringAPadCaptureKeepsThePad) {
    AdvRun run(kTwoChunks);
    run.LinkDemoData();
    run.Start(false, [] {
        gamelib::headless::InjectPadConnect(true, "pad", "guid-1");
        g_systemData->SetJoypad(1);
    });
    Inputs in;
    AddClick(in, 4, kTabX, TabY(4));
    AddClick(in, 8, 120 + 323 + 48, 275 + 13);
    RunMenu(run, in, 12, [&](int u) {
        if (u == 11) {
            EXPECT_TRUE(run.scene()->systemMenu.padCaptureOpen);
            EXPECT_EQ(g_systemData->values().padNumber, -1);
        }
    });
    const auto lines = SplitTextLines(testsupport::ReadFile(run.Path("user/system.dat")));
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[11], u"1");
}

TEST(SystemMenuPictures, TheKeyPanelOverTheDate) {
    AdvRun run("#\n[Name]ミナ\n[Text]こんにちは\n[Click]\n");
    run.LinkDemoData();
    run.Start();
    Inputs in;
    AddClick(in, 4, kTabX, TabY(3));
    in.push_back({7, [] { InjectMouseMove(820, 20); }});  // no cursor drawn
    bool compared = false;
    RunMenu(run, in, 10, [&](int u) {
        if (u != 9) return;
        EXPECT_TRUE(testsupport::ScreenMatchesPng(
            run.game().workScreen(),
            testsupport::SourceDir() + "/tests/adv_scene/data/system_menu_key_panel.png"));
        compared = true;
    });
    EXPECT_TRUE(compared);
}

}  // namespace
}  // namespace halvenne::advtest
