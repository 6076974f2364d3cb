// The system menu opened from the title, in the real frame loop: its tab column, the volume,
// text-speed and screen panels, the key capture, closing, and an exact picture of the screen
// panel.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <initializer_list>
#include <utility>
#include <filesystem>

#include "TitleMenuHarness.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/MouseState.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace halvenne::menutest {
namespace {

using fronttest::EffectPlaying;
using fronttest::FrontDoorRun;
using fronttest::Press;

constexpr int kKeyF = 0x21;

std::vector<Step> Join(std::vector<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Step Key(int at, int code, bool down) {
    return {at, [code, down] { Press(code, down); }};
}

// The mouse leaves the controls, so the keyboard cursor is not homed on a hovered one.
Step MoveAway(int at) {
    return {at, [] { gamelib::headless::InjectMouseMove(790, 20); }};
}

Step Tap(int at, int code) {
    return {at, [code] { gamelib::headless::InjectKeyTap(code); }};
}

// Whether this update's left clicks are one, landing on the work screen at (x, y).
::testing::AssertionResult OneClickAt(int x, int y) {
    const auto clicks = g_mouseState->GetClicks(gamelib::kMouseLeft);
    if (clicks.size() != 1)
        return ::testing::AssertionFailure() << clicks.size() << " clicks in the update";
    if (clicks[0].x != x || clicks[0].y != y)
        return ::testing::AssertionFailure()
               << "the click landed on (" << clicks[0].x << "," << clicks[0].y << ")";
    return ::testing::AssertionSuccess();
}

std::string Reference(const std::string& name) {
    return testsupport::SourceDir() + "/tests/scenes/reference/" + name;
}

// Where the backdrop and the strips stand: what must not move while the menu is open.
std::pair<float, int> TitleMotion(const Sceneタイトル& t) {
    const auto& p = t.backdrop.particles();
    return {p.empty() ? 0.0f : p[0]->drift,
            t.stripe->strips.empty() ? 0 : t.stripe->strips.back().width};
}

TEST(SystemMenuFromTitle, OneColumnOfSixRowsOverAStillTitle) {
    FrontDoorRun run;
    std::pair<float, int> at0;
    RunTitleMenu(run, {}, 20, [&](int u, Sceneタイトル& t) {
        const MenuSystem& m = t.systemMenu;
        if (u == 0) {
            EXPECT_EQ(m.cursorGrid.columns, 1);
            EXPECT_EQ(std::vector<int>(m.cursorGrid.cells.begin(), m.cursorGrid.cells.end()),
                      (std::vector<int>{0, 1, 2, 3, 4, 5}));
            at0 = TitleMotion(t);
        }
        if (u == 19) {
            EXPECT_TRUE(t.systemMenuOpen);
            EXPECT_EQ(TitleMotion(t), at0);
        }
        return true;
    });
}

TEST(SystemMenuFromTitle, VolumesAreStoredAtOnceAndWrittenOnlyAtTheNextSave) {
    FrontDoorRun run;
    const auto steps =
        Join({ClickSteps(2, kTabX, TabY(0)), ClickSteps(6, kCloseIconX, kCloseIconY)});
    int closedAt = 0;
    RunTitleMenu(run, steps, 12, [&](int u, Sceneタイトル& t) {
        if (u == 4) {
            EXPECT_EQ(t.systemMenu.currentTab, MenuSystem::kTabVolume);
        }
        if (!closedAt && !t.systemMenuOpen) {
            closedAt = u;
            EXPECT_EQ(g_systemData->values().bgmVolume, 199);
            EXPECT_EQ(g_systemData->values().seVolume, 199);
            EXPECT_FALSE(g_systemData->clean());
            EXPECT_TRUE(EffectPlaying("data/se/cansel.wav"));
            EXPECT_FALSE(std::filesystem::exists(run.Path("user/system.dat")));
        }
        return true;
    });
    EXPECT_EQ(closedAt, 7);
}

// Without game music the decide key on the music slider starts and stops the preview piece;
// closing the menu stops it.
TEST(SystemMenuFromTitle, ThePreviewPieceFollowsTheDecideKeyWithoutGameMusic) {
    FrontDoorRun run;
    const auto steps = Join({ClickSteps(2, kTabX, TabY(0)),
                             {MoveAway(4), Tap(6, gamelib::kKeyDown), Tap(8, gamelib::kKeyReturn),
                              Tap(12, gamelib::kKeyReturn), Tap(16, gamelib::kKeyReturn),
                              Tap(20, gamelib::kKeyEscape), Tap(22, gamelib::kKeyEscape)}});
    RunTitleMenu(
        run, steps, 26,
        [&](int u, Sceneタイトル& t) {
            MenuSystemVolume& v = t.systemMenu.volumePanel;
            const bool playing = gamelib::IsSoundPlaying(v.preview) == 1;
            if (u == 9) {
                EXPECT_FALSE(v.gameMusicPlaying);
                EXPECT_TRUE(playing);
                EXPECT_EQ(v.musicSlider.hintText, u"■[Enter]or[Space]");
            }
            if (u == 13) {
                EXPECT_FALSE(playing);
                EXPECT_EQ(v.musicSlider.hintText, u"▶[Enter]or[Space]");
            }
            if (u == 17) {
                EXPECT_TRUE(playing);
            }
            if (u == 25) {
                EXPECT_FALSE(t.systemMenuOpen);
                EXPECT_FALSE(v.preview);
            }
            return true;
        },
        [] { g_bgmPlayer.reset(); });
}

// With the game's music playing there is no hint, and the music's level follows a drag of the
// knob at once; releasing the effect slider gives every cached effect the new level and plays
// "data/se/ok.wav".
TEST(SystemMenuFromTitle, DraggingTheSlidersSetsTheLevels) {
    FrontDoorRun run;
    // The music knob of 78 stands at y 220 + 24 + 224 - 175 = 293; the effect knob too.
    const int musicX = 299 + 42, effectX = 448 + 42, knobY = 300;
    const std::vector<Step> steps = {
        {2, [] { gamelib::headless::InjectMouseMove(kTabX, TabY(0)); }},
        {3, [] { fronttest::Click(kTabX, TabY(0)); }},
        {6, [=] { gamelib::headless::InjectMouseMove(musicX, knobY); }},
        {7, [=] { gamelib::headless::InjectMouseButton(1, musicX, knobY, true); }},
        {8, [=] { gamelib::headless::InjectMouseMove(musicX, knobY + 224); }},
        {10, [=] { gamelib::headless::InjectMouseButton(1, musicX, knobY + 224, false); }},
        {12, [=] { gamelib::headless::InjectMouseMove(effectX, knobY); }},
        {13, [=] { gamelib::headless::InjectMouseButton(1, effectX, knobY, true); }},
        {14, [=] { gamelib::headless::InjectMouseMove(effectX, knobY - 112); }},
        {16, [=] { gamelib::headless::InjectMouseButton(1, effectX, knobY - 112, false); }},
    };
    RunTitleMenu(run, steps, 20, [&](int u, Sceneタイトル& t) {
        MenuSystemVolume& v = t.systemMenu.volumePanel;
        if (u == 5) {
            EXPECT_TRUE(v.gameMusicPlaying);
            EXPECT_EQ(v.musicSlider.hintText, u"");
        }
        if (u == 9) {
            // Dragged to the bottom: stored 0 before the release, and the music follows.
            EXPECT_EQ(g_systemData->values().bgmVolume, 0);
            EXPECT_EQ(gamelib::GetSoundVolume(g_bgmPlayer->soundHandle()), 0);
        }
        if (u == 15) {
            EXPECT_EQ(g_systemData->values().seVolume, 255);
        }
        if (u == 17) {
            EXPECT_TRUE(EffectPlaying("data/se/ok.wav"));
            for (const auto& e : SoundEffectCache::Instance().Entries())
                EXPECT_EQ(gamelib::GetSoundVolume(e.sound), 255) << e.fileName;
        }
        return true;
    });
}

// The menu opens again on the tab it was closed on, with the keyboard cursor on the tab column
// when the last decide came from keys.
TEST(SystemMenuFromTitle, ReopensOnTheTabItWasClosedOn) {
    FrontDoorRun run;
    const auto steps = Join({ClickSteps(2, kTabX, TabY(1)),
                             {Tap(6, gamelib::kKeyDown)},
                             ClickSteps(8, kCloseIconX, kCloseIconY),
                             {MoveAway(10)}});
    int reopenedAt = 0;
    RunTitleMenu(run, steps, 30, [&](int u, Sceneタイトル& t) {
        MenuSystem& m = t.systemMenu;
        if (u == 12) {
            EXPECT_FALSE(t.systemMenuOpen);
            LastDecideByKeys = true;
            t.systemMenuOpen = true;
        }
        if (!reopenedAt && u > 12 && m.armed) {
            reopenedAt = u;
            EXPECT_EQ(m.currentTab, MenuSystem::kTabTextSpeed);
            // The speed and interval columns, then the tab column.
            EXPECT_EQ(m.cursorGrid.columns, 3);
            EXPECT_EQ(m.cursor.column, 2);
            EXPECT_EQ(m.cursor.row, 0);
            EXPECT_TRUE(m.cursor.IsPlaced());
        }
        return true;
    });
    EXPECT_EQ(reopenedAt, 13);
}

TEST(TextSpeedPanel, ThePreviewRevealsAtTheChosenPaceAndPauses) {
    struct Case {
        int speed, interval;
        std::vector<int> revealed;  // after updates 1..n
        int restartAt;              // the first update showing nothing again
    };
    const Case cases[] = {
        {1, 1, {8, 8, 8}, 12},
        {2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 14},
        {3, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {5, 5, {0, 0, 0, 1, 1, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        TextSpeedPreview p;
        int restartAt = 0;
        for (int u = 1; u <= 120; ++u) {
            p.Step(c.speed, c.interval);
            if (u <= int(c.revealed.size())) {
                EXPECT_EQ(p.revealed, c.revealed[u - 1]) << u;
            }
            if (!restartAt && p.revealed == 0 && u > int(c.revealed.size())) restartAt = u;
        }
        if (c.restartAt) {
            EXPECT_EQ(restartAt, c.restartAt);
        }
    }
}

TEST(VolumePanel, ShownAndStoredVolumes) {
    const struct {
        int stored, shown, back;
    } rows[] = {{200, 78, 199}, {255, 100, 255}, {0, 0, 0}, {1, 0, 0}, {128, 50, 128}};
    for (const auto& r : rows) {
        EXPECT_EQ(MenuSystemVolume::ShownVolume(r.stored), r.shown) << r.stored;
        EXPECT_EQ(MenuSystemVolume::StoredVolume(r.shown), r.back) << r.stored;
    }
}

// A held right button closes the menu without asking, even with an unapplied size.
TEST(SystemMenuFromTitle, AHeldRightButtonClosesWithoutAsking) {
    FrontDoorRun run;
    const auto steps =
        Join({ClickSteps(2, kTabX, TabY(2)),
              ClickSteps(6, 400, 347),
              {{10, [] { gamelib::headless::InjectMouseButton(2, 300, 300, true); }},
               {14, [] { gamelib::headless::InjectMouseButton(2, 300, 300, false); }}}});
    int closedAt = 0;
    RunTitleMenu(run, steps, 16, [&](int u, Sceneタイトル& t) {
        if (u == 9) {
            EXPECT_TRUE(t.systemMenu.windowSizePanel.pendingChange);
        }
        if (!closedAt && !t.systemMenuOpen) closedAt = u;
        EXPECT_FALSE(t.systemMenu.sizeQuestionOpen) << u;
        return true;
    });
    EXPECT_EQ(closedAt, 10);
}

// A settings file with a window mode the game does not know: the panel shows 800x600, and the
// menu closes after a visit to it without asking about a change nobody made.
TEST(SystemMenuFromTitle, AnImpossibleStoredSizeLetsTheMenuClose) {
    for (const int stored : {7, -1, INT_MAX}) {
        SCOPED_TRACE("stored window mode " + std::to_string(stored));
        FrontDoorRun run;
        {
            SystemData settings(run.Path("") + "/");
            settings.Modify().windowMode = settings.Modify().savedWindowMode = stored;
            run.File("user/system.dat", settings.Serialize());
        }
        const auto steps =
            Join({ClickSteps(2, kTabX, TabY(2)), ClickSteps(6, kCloseIconX, kCloseIconY)});
        int closedAt = 0;
        bool asked = false;
        RunTitleMenu(run, steps, 20, [&](int u, Sceneタイトル& t) {
            const MenuSystem& m = t.systemMenu;
            if (u == 5) {
                EXPECT_EQ(m.currentTab, MenuSystem::kTabScreen);
                EXPECT_EQ(m.windowSizePanel.ChosenMode(), 1);
                EXPECT_EQ(g_systemData->values().windowMode, 1);
            }
            asked |= m.sizeQuestionOpen;
            if (!closedAt && !t.systemMenuOpen) closedAt = u;
            return true;
        });
        EXPECT_FALSE(asked);
        EXPECT_NE(closedAt, 0) << "the menu stayed open";
    }
}

// Full screen chosen and another tab pressed asks the size question; いいえ checks the saved
// size again and opens that tab, はい applies full screen first.
TEST(SystemMenuFromTitle, LeavingAnUnappliedSizeAsksFirst) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "はい" : "いいえ");
        FrontDoorRun run;
        const auto steps =
            Join({ClickSteps(2, kTabX, TabY(2)), ClickSteps(6, 400, 347),
                  ClickSteps(10, kTabX, TabY(0)), ClickSteps(14, yes ? kYesX : kNoX, kAnswerY)});
        int volumeAt = 0;
        RunTitleMenu(run, steps, 40, [&](int u, Sceneタイトル& t) {
            MenuSystem& m = t.systemMenu;
            if (u == 12) {
                EXPECT_TRUE(m.sizeQuestionOpen);
                EXPECT_EQ(m.currentTab, MenuSystem::kTabScreen);
            }
            if (!volumeAt && m.currentTab == MenuSystem::kTabVolume) {
                volumeAt = u;
                EXPECT_FALSE(m.sizeQuestionOpen);
                EXPECT_EQ(g_systemData->values().windowMode, yes ? 2 : 1);
                EXPECT_EQ(g_systemData->values().savedWindowMode, yes ? 2 : 1);
                EXPECT_EQ(gamelib::IsWindowed(), !yes);
                EXPECT_EQ(m.windowSizePanel.ChosenMode(), yes ? 2 : 1);
            }
            return true;
        });
        EXPECT_GT(volumeAt, 15);
    }
}

// 640x480 applied: the window shrinks and a click at window (400, 300) lands on (500, 375).
TEST(SystemMenuFromTitle, ApplyingTheSmallWindowScalesTheMouse) {
    FrontDoorRun run;
    const auto steps = Join({ClickSteps(2, kTabX, TabY(2)),
                             ClickSteps(6, 400, 251),
                             ClickSteps(10, 490, 379),
                             {{16, [] { fronttest::Click(400, 300); }}}});
    RunTitleMenu(run, steps, 18, [&](int u, Sceneタイトル&) {
        if (u == 12) {
            EXPECT_EQ(g_systemData->values().windowMode, 0);
            EXPECT_EQ(g_systemData->values().savedWindowMode, 0);
        }
        if (u == 16) {
            EXPECT_TRUE(OneClickAt(500, 375));
        }
        return true;
    });
}

// Full screen applied on a 1280x800 desktop: the work screen fills a centred 1067x800 rectangle,
// and a click at the middle of the desktop lands on the middle of the work screen.
TEST(SystemMenuFromTitle, FullScreenMapsTheDesktopsMiddleToTheWorkScreensMiddle) {
    FrontDoorRun run;
    const auto steps = Join({ClickSteps(2, kTabX, TabY(2)),
                             ClickSteps(6, 400, 347),
                             ClickSteps(10, 490, 379),
                             {{16, [] { fronttest::Click(640, 400); }}}});
    bool clicked = false;
    RunTitleMenu(
        run, steps, 18,
        [&](int u, Sceneタイトル&) {
            if (u == 12) {
                EXPECT_EQ(g_systemData->values().windowMode, 2);
                EXPECT_FALSE(gamelib::IsWindowed());
            }
            if (u == 16) {
                EXPECT_TRUE(OneClickAt(400, 300));
                clicked = true;
            }
            return true;
        },
        [] { gamelib::headless::SetDesktopSize(1280, 800); });
    EXPECT_TRUE(clicked);
}

// A window that cannot take the chosen size leaves the mode in effect, the stored settings and
// the mouse's scale as they were, and the panel checks the size in effect again; both through
// 適用 and through はい to the size question.
TEST(SystemMenuFromTitle, ASizeTheWindowRefusesLeavesTheOldMode) {
    for (const bool question : {false, true}) {
        SCOPED_TRACE(question ? "はい to the size question" : "適用");
        FrontDoorRun run;
        const auto steps =
            Join({ClickSteps(2, kTabX, TabY(2)),
                  ClickSteps(6, 400, 251),
                  question ? ClickSteps(10, kTabX, TabY(0)) : ClickSteps(10, 490, 379),
                  question ? ClickSteps(14, kYesX, kAnswerY) : std::vector<Step>{},
                  {{26, [] { fronttest::Click(400, 300); }}}});
        bool checked = false;
        RunTitleMenu(run, steps, 28, [&](int u, Sceneタイトル& t) {
            if (u == 8) {
                EXPECT_EQ(t.systemMenu.windowSizePanel.ChosenMode(), 0);
                gamelib::headless::RefuseWindowChanges(true);
            }
            if (u == 24) {  // the answer's press has played
                EXPECT_EQ(g_systemData->values().windowMode, 1);
                EXPECT_EQ(g_systemData->values().savedWindowMode, 1);
                EXPECT_EQ(t.systemMenu.windowSizePanel.ChosenMode(), 1);
                EXPECT_FALSE(t.systemMenu.windowSizePanel.pendingChange);
                EXPECT_FALSE(t.systemMenu.sizeQuestionOpen);
                int w = 0, h = 0;
                gamelib::GetWindowSize(&w, &h);
                EXPECT_EQ(w, 800);
                EXPECT_EQ(h, 600);
                EXPECT_EQ(run.game().drawingMode(), 1);
            }
            if (u == 26) {
                EXPECT_TRUE(OneClickAt(400, 300));
                checked = true;
            }
            return true;
        });
        EXPECT_TRUE(checked);
    }
}

// On a desktop too small for 1200x900 the panel has three radios, and the keyboard cursor goes
// 640 -> 800 -> full screen -> 適用 -> the check box.
TEST(SystemMenuFromTitle, KeyboardOrderOfTheScreenPanelOnASmallDesktop) {
    FrontDoorRun run;
    std::vector<Step> steps = ClickSteps(2, kTabX, TabY(2));
    steps.push_back(MoveAway(4));
    for (int i = 0; i < 5; ++i) steps.push_back(Tap(6 + 2 * i, gamelib::kKeyDown));
    std::vector<int> visited;
    RunTitleMenu(
        run, steps, 16,
        [&](int u, Sceneタイトル& t) {
            MenuSystem& m = t.systemMenu;
            if (u == 4) {
                EXPECT_FALSE(m.windowSizePanel.largeOffered);
            }
            int id = -1;
            if (u >= 6 && u % 2 == 0 && m.cursor.CellId(&id)) visited.push_back(id);
            return true;
        },
        [] { gamelib::headless::SetDesktopSize(1280, 800); });
    // The first key places the cursor where the mouse left it; each later one moves down the
    // column, round to the top.
    const auto top = std::find(visited.begin(), visited.end(), 7);
    ASSERT_NE(top, visited.end());
    std::rotate(visited.begin(), top, visited.end());
    EXPECT_EQ(visited, (std::vector<int>{7, 8, 10, 11, 12}));
}

// A pad the game has not taken up (here SDL's own virtual pad, whose arrival nobody pumps): the
// pad tab says none is connected until 更新 sets the pads up again, then shows the pad panel.
TEST(SystemMenuFromTitle, RefreshSetsThePadsUpAgain) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.name = "Halvenne Test Pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    bool shown = false;
    {
        FrontDoorRun run;
        const auto steps =
            Join({ClickSteps(2, kTabX, TabY(4)), ClickSteps(8, 334, 342), {MoveAway(10)}});
        RunTitleMenu(run, steps, 14, [&](int u, Sceneタイトル& t) {
            const MenuSystem& m = t.systemMenu;
            if (u == 6) {
                EXPECT_EQ(m.currentTab, MenuSystem::kTabPad);
                EXPECT_FALSE(m.hasController);
                EXPECT_EQ(gamelib::GetPadCount(), 0);
            }
            if (u == 13) {
                EXPECT_TRUE(m.hasController);
                EXPECT_EQ(gamelib::GetPadCount(), 1);
                std::u16string instance, product;
                EXPECT_TRUE(gamelib::GetPadNames(1, &instance, &product));
                EXPECT_EQ(product, u"Halvenne Test Pad");
                shown = m.hasController;
            }
            return true;
        });
    }
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    EXPECT_TRUE(shown);
}

TEST(SystemMenuPictures, TheScreenPanelFromTheTitle) {
    FrontDoorRun run;
    bool compared = false;
    RunTitleMenu(
        run, ClickSteps(2, kTabX, TabY(2)), 8,
        [&](int u, Sceneタイトル&) {
            if (u != 7) return true;
            EXPECT_TRUE(testsupport::ScreenMatchesPng(run.game().workScreen(),
                                                      Reference("system_menu_screen_panel.png")));
            compared = true;
            return false;
        },
        [] { gamelib::SeedRandom(20); });
    EXPECT_TRUE(compared);
}

// 変更 on オート, then F pressed and released: the row reads "F", F leaves every other action,
// and the key table is written at shutdown.
TEST(SystemMenuFromTitle, AKeyCaptureBindsThePressedKey) {
    FrontDoorRun run;
    // オート's 変更 is the fourth row's button at (443 + 48, 339 + 13).
    const auto steps = Join({ClickSteps(2, kTabX, TabY(3)),
                             ClickSteps(6, 491, 352),
                             {Key(10, kKeyF, true), Key(12, kKeyF, false)}});
    RunTitleMenu(run, steps, 16, [&](int u, Sceneタイトル& t) {
        MenuSystem& m = t.systemMenu;
        if (u == 4) {
            std::vector<std::u16string> texts;
            for (auto& row : m.keyPanel.rows) texts.push_back(row->text);
            EXPECT_EQ(texts,
                      (std::vector<std::u16string>{u"Enter↵/Space", u"Esc", u"右Shift/左Shift",
                                                   u"A", u"S", u"D", u"Z", u"X"}));
            g_keyConfig->keyboard[KeyAction::Skip] = kKeyF;
        }
        if (u == 8) {
            EXPECT_TRUE(m.keyCaptureOpen);
        }
        if (u == 15) {
            EXPECT_FALSE(m.keyCaptureOpen);
            EXPECT_EQ(m.keyPanel.rows[3]->text, u"F");
            EXPECT_EQ(g_keyConfig->keyboard.Get(KeyAction::Auto), kKeyF);
            int bound = 0;
            for (int a = 0; a < kKeyActionCount; ++a)
                bound += g_keyConfig->keyboard.Get(static_cast<KeyAction>(a)) == kKeyF;
            EXPECT_EQ(bound, 1);
        }
        return true;
    });
    const std::string file = testsupport::ReadFile(run.Path("user/keypad.ini"));
    EXPECT_NE(file.find("Auto = 33"), std::string::npos) << file;
}

// The cursor check box sets the auto-hide at once, without 適用, every time it is pressed.
TEST(SystemMenuFromTitle, TheCursorCheckBoxSetsTheAutoHideAtOnce) {
    FrontDoorRun run;
    // The check box stands at (271, 467)-(549, 493).
    const auto steps =
        Join({ClickSteps(2, kTabX, TabY(2)), ClickSteps(6, 400, 480), ClickSteps(12, 400, 480)});
    std::vector<bool> hidden;
    RunTitleMenu(run, steps, 18, [&](int u, Sceneタイトル& t) {
        if (u == 5 || u == 9 || u == 17) {
            hidden.push_back(g_systemData->values().hideIdleCursor);
            EXPECT_EQ(t.systemMenu.windowSizePanel.hideCursorBox.checked, hidden.back()) << u;
            EXPECT_FALSE(t.systemMenu.windowSizePanel.pendingChange) << u;
        }
        return true;
    });
    EXPECT_EQ(hidden, (std::vector<bool>{true, false, true}));
    // Kept in the settings written at the end.
    EXPECT_TRUE(SystemData(run.Path("") + "/").values().hideIdleCursor);
}

// The text-speed panel writes 6 - the shown stop of each slider into the settings on its first
// update; a stored setting outside 1..5 shows as the nearest stop and is written back so.
TEST(TextSpeedPanel, WritesSixLessTheStopOfEachSlider) {
    struct Case {
        int storedSpeed, storedInterval;
        int speedStop, intervalStop;  // shown
        int speed, interval;          // written back
    };
    const Case cases[] = {
        {2, 4, 4, 2, 2, 4},
        {5, 1, 1, 5, 5, 1},
        {0, -3, 5, 5, 1, 1},
        {9, 12, 1, 1, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedSpeed) + ", " + std::to_string(c.storedInterval));
        FrontDoorRun run;
        RunTitleMenu(
            run, ClickSteps(2, kTabX, TabY(1)), 8,
            [&](int u, Sceneタイトル& t) {
                const MenuSystemTextSpeed& panel = t.systemMenu.textSpeedPanel;
                if (u == 7) {
                    EXPECT_EQ(t.systemMenu.currentTab, MenuSystem::kTabTextSpeed);
                    EXPECT_EQ(panel.speedSlider.stop, c.speedStop);
                    EXPECT_EQ(panel.intervalSlider.stop, c.intervalStop);
                    EXPECT_EQ(g_systemData->values().textSpeed, c.speed);
                    EXPECT_EQ(g_systemData->values().autoSpeed, c.interval);
                }
                return true;
            },
            [&] {
                g_systemData->Modify().textSpeed = c.storedSpeed;
                g_systemData->Modify().autoSpeed = c.storedInterval;
            });
    }
}

// Esc on the screen panel with an unapplied size asks first; いいえ by the keys checks the saved
// size again and goes back to the tab list with the cursor on 画面設定's row.
TEST(SystemMenuFromTitle, EscapeFromAnUnappliedSizeAsksThenGoesBackToTheList) {
    FrontDoorRun run;
    const auto steps =
        Join({ClickSteps(2, kTabX, TabY(2)),
              ClickSteps(6, 400, 347),
              {MoveAway(9), Tap(10, gamelib::kKeyEscape), Tap(14, gamelib::kKeyRight),
               Tap(16, gamelib::kKeyRight), Tap(18, gamelib::kKeyReturn)}});
    bool asked = false, back = false;
    RunTitleMenu(run, steps, 32, [&](int u, Sceneタイトル& t) {
        MenuSystem& m = t.systemMenu;
        if (u == 9) {
            EXPECT_TRUE(m.windowSizePanel.pendingChange);
        }
        if (u == 12) {
            asked = m.sizeQuestionOpen;
            EXPECT_EQ(m.currentTab, MenuSystem::kTabScreen);
        }
        if (u == 31) {
            back = true;
            EXPECT_FALSE(m.sizeQuestionOpen);
            EXPECT_TRUE(t.systemMenuOpen);
            EXPECT_EQ(m.currentTab, MenuSystem::kTabList);
            EXPECT_EQ(m.windowSizePanel.ChosenMode(), 1);
            EXPECT_EQ(g_systemData->values().windowMode, SystemData::kWindow800);
            EXPECT_TRUE(m.cursor.IsPlaced());
            EXPECT_EQ(m.cursor.column, 0);
            EXPECT_EQ(m.cursor.row, 2);
        }
        return true;
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(back);
}

// A pad unplugged while its tab is open turns the tab into the no-pad panel in the same update,
// with the cursor grid the tab has when it is entered without a pad.
TEST(SystemMenuFromTitle, APadUnpluggedOnItsTabLeavesTheNoPadPanel) {
    std::vector<int> cells[2];
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged at update 10" : "never a pad");
        FrontDoorRun run;
        int pad = 0;
        auto steps = ClickSteps(2, kTabX, TabY(4));
        if (unplugged) steps.push_back({10, [&] { gamelib::headless::InjectPadDisconnect(pad); }});
        RunTitleMenu(
            run, steps, 12,
            [&](int u, Sceneタイトル& t) {
                const MenuSystem& m = t.systemMenu;
                if (u == 9) {
                    EXPECT_EQ(m.currentTab, MenuSystem::kTabPad);
                    EXPECT_EQ(m.hasController, unplugged);
                }
                if (u == 10) {
                    EXPECT_FALSE(m.hasController);
                    cells[unplugged].assign(m.cursorGrid.cells.begin(), m.cursorGrid.cells.end());
                }
                return true;
            },
            [&] {
                if (!unplugged) return;
                pad = gamelib::headless::InjectPadConnect(false, "pad", "guid-1");
                g_systemData->SetJoypad(pad);
            });
    }
    EXPECT_FALSE(cells[0].empty());
    EXPECT_EQ(cells[1], cells[0]);
}

// Key captures beyond one key: the keys and buttons pressed after 変更 on a row, and the whole
// keyboard set once everything is up again.
TEST(SystemMenuFromTitle, KeyCapturesTakeTheKeysTheirActionMayHave) {
    constexpr int kKeyG = 0x22, kKeyH = 0x23, kKeyA = 0x1E, kKeyC = 0x2E, kKeyZ = 0x2C;
    // Enter, Enter2, Cansel, Cansel2, Hide, Highspeed, Highspeed2, Auto, Skip, Backlog, System.
    using Keys = std::array<int, kKeyActionCount>;
    const Keys defaults = {0x1C, 0x39, 0x01, 0, 0x2D, 0x36, 0x2A, 0x1E, 0x1F, 0x20, 0x2C};
    auto with = [&](std::initializer_list<std::pair<KeyAction, int>> changes) {
        Keys keys = defaults;
        for (const auto& [action, code] : changes) keys[size_t(action)] = code;
        return keys;
    };
    struct Case {
        const char* name;
        int row;  // of the key panel, top to bottom
        std::vector<std::pair<KeyAction, int>> before;
        std::vector<Step> input;  // from update 10 on
        Keys after;
    };
    const Case cases[] = {
        {"two keys held in turn for 決定",
         0,
         {},
         {Key(10, kKeyG, true), Key(12, kKeyH, true), Key(14, kKeyG, false), Key(16, kKeyH, false)},
         with({{KeyAction::Enter, kKeyG}, {KeyAction::Enter2, kKeyH}})},
        {"an arrow refused for 決定",
         0,
         {},
         {Key(10, gamelib::kKeyUp, true), Key(12, kKeyF, true), Key(14, gamelib::kKeyUp, false),
          Key(16, kKeyF, false)},
         with({{KeyAction::Enter, kKeyF}, {KeyAction::Enter2, 0}})},
        {"an arrow taken for オート",
         3,
         {},
         {Key(10, gamelib::kKeyUp, true), Key(12, gamelib::kKeyUp, false)},
         with({{KeyAction::Auto, gamelib::kKeyUp}})},
        {"numpad Enter never bound",
         3,
         {},
         {Key(10, gamelib::kKeyNumpadEnter, true), Key(12, gamelib::kKeyNumpadEnter, false)},
         defaults},
        {"a mouse click ends the capture unchanged",
         0,
         {},
         {{10, [] { fronttest::Click(300, 300); }}},
         defaults},
        {"Esc alone for キャンセル clears the second key",
         1,
         {{KeyAction::Cansel2, kKeyC}},
         {Key(10, gamelib::kKeyEscape, true), Key(12, gamelib::kKeyEscape, false)},
         with({{KeyAction::Cansel, gamelib::kKeyEscape}, {KeyAction::Cansel2, 0}})},
        {"オート's key taken for バックログ",
         5,
         {},
         {Key(10, kKeyA, true), Key(12, kKeyA, false)},
         with({{KeyAction::Backlog, kKeyA}, {KeyAction::Auto, 0}})},
        {"システムメニュー's key taken for 決定",
         0,
         {},
         {Key(10, kKeyZ, true), Key(12, kKeyZ, false)},
         with({{KeyAction::Enter, kKeyZ}, {KeyAction::Enter2, 0}, {KeyAction::System, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDoorRun run;
        // 変更 of row r stands at (443 + 48, 243 + 32 r + 13).
        const auto steps =
            Join({ClickSteps(2, kTabX, TabY(3)), ClickSteps(6, 491, 256 + 32 * c.row), c.input});
        bool opened = false, closed = false;
        Keys keys{};
        RunTitleMenu(
            run, steps, 30,
            [&](int u, Sceneタイトル& t) {
                const MenuSystem& m = t.systemMenu;
                if (u == 8) opened = m.keyCaptureOpen;
                if (u == 29) {
                    closed = !m.keyCaptureOpen;
                    for (int a = 0; a < kKeyActionCount; ++a)
                        keys[size_t(a)] = g_keyConfig->keyboard.Get(static_cast<KeyAction>(a));
                }
                return true;
            },
            [&] {
                for (const auto& [action, code] : c.before) g_keyConfig->keyboard[action] = code;
            });
        EXPECT_TRUE(opened);
        EXPECT_TRUE(closed);
        EXPECT_EQ(keys, c.after);
    }
}

}  // namespace
}  // namespace halvenne::menutest
