// Scene-level commands in the running date: fades and scene switches, the route record of End,
// the forced "チート" branch, batches, choices, chunks that open with a jump, and the extreme
// numbers a script may hold in any command.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>

#include "AdvSceneHarness.h"
#include "adv/PartsADV背景.h"
#include "adv/PartsADV背景カーテンイン.h"
#include "adv/PartsADV背景フェードイン.h"
#include "adv/PartsADV背景ブラインドイン.h"
#include "adv/PartsADV背景ホワイトイン.h"
#include "adv/PartsADV背景下スクロールからホワイトイン.h"
#include "adv/PartsADV背景横揺れ.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "scenes/SceneCopyright.h"
#include "scenes/SceneDream.h"
#include "scenes/SceneEndMenu.h"
#include "scenes/SceneOpening.h"

namespace halvenne::advtest {
namespace {

TEST(SceneCommands, FadeOutThenSwitchToTheNextScene) {
    // The endings play their films; Copyright and End show the copyright notice, on to the end
    // menu or the title.
    const std::vector<std::pair<const char*, int>> commands = {{"EndMenu", kSceneEndMenu},
                                                               {"Ending", kSceneEnding},
                                                               {"Copyright", kSceneCopyright},
                                                               {"End", kSceneCopyright},
                                                               {"EndingPlus", kSceneEndingPlus}};
    for (const auto& [command, kindExpected] : commands) {
        SCOPED_TRACE(command);
        AdvRun run(std::string("#\n[Text]a\n[") + command + "]\n");
        std::vector<int> alphas;
        int switchedAt = 0, kindAfter = -1;
        run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
        run.Run(90, nullptr, [&](int u) {
            if (SceneADV* s = run.scene()) {
                alphas.push_back(s->fadeAlpha);
            } else if (switchedAt == 0) {
                switchedAt = u;
                kindAfter = run.game().scene()->sceneKind;
            }
        });
        // The Text ends at update 2 and the fade starts in that update: 85 steps of 3, then the
        // switch in the next update.
        ASSERT_EQ(alphas.size(), 86u);
        EXPECT_EQ(alphas[1], 3);
        EXPECT_EQ(alphas[2], 6);
        EXPECT_EQ(alphas[84], 252);
        EXPECT_EQ(alphas[85], 255);
        EXPECT_EQ(switchedAt, 87);
        EXPECT_EQ(kindAfter, kindExpected);
    }
}

TEST(SceneCommands, HerPicturesStayThroughTheDatesSideScenesAndGoOnceItIsOver) {
    // The looks scene and the opening hand the date back, so her pictures stay registered; an
    // ending, the end menu or the copyright notice leave it for good, and nothing after them
    // draws her from these pictures: they leave the process at that scene change.
    struct Case {
        const char* command;
        bool kept;
    };
    const Case cases[] = {{"Dream", true},      {"Opening", true}, {"EndMenu", false},
                          {"Ending", false},    {"End", false},    {"Copyright", false},
                          {"EndingPlus", false}};
    const char16_t* const keys[] = {u"OBJGIRLFRIENDIMAGE", u"OBJGIRLFRIENDEXPIMAGE",
                                    u"OBJGIRLFRIENDPSEXPIMAGE"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        AdvRun run(std::string("#\n[Text]a\n[") + c.command + "]\n#\n[Click]\n");
        run.LinkDemoData();
        std::vector<int> handles;
        run.Start(false, [&] {
            g_systemData->Modify().textSpeed = 1;
            for (const char16_t* key : keys) {
                const gamelib::SharedScreen her =
                    gamelib::Share(gamelib::ScreenHandle(gamelib::CreateScreen(48, 60, true)));
                handles.push_back(her->get());
                RegisterNamedScreen(key, her, NamedScreenLife::Kept);
            }
        });
        bool left = false;
        run.Run(200, nullptr, [&](int) {
            if (run.scene()) return;
            left = true;
            for (size_t k = 0; k < std::size(keys); ++k) {
                const gamelib::SharedScreen registered = FindNamedScreen(keys[k]);
                EXPECT_EQ(bool(registered), c.kept) << k;
                if (registered) {
                    EXPECT_EQ(registered->get(), handles[k]) << k;
                }
                EXPECT_EQ(gamelib::IsPicture(handles[k]), c.kept) << k;
            }
            run.Stop();
        });
        EXPECT_TRUE(left);
    }
}

TEST(SceneCommands, EndRecordsTheRouteUnlessTheCheatBranchWasTaken) {
    struct Case {
        const char* name;
        bool cheat;
        int routeBits;
    };
    const std::vector<Case> cases = {{"route 2 cleared", false, 1 << 2},
                                     {"after the cheat branch", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run("#\n[Click]\n#\n[Label]チート\n[End]\n");
        int bits = -1;
        bool cheatHandled = false;
        int hair = -1;
        run.Start();
        run.Run(
            90,
            [&](int u) {
                if (u != 1) return;
                ADVEngine& e = AdvRun::engine();
                e.counters[kCounterDA] = 2;
                if (c.cheat) {
                    e.dreamDone = true;
                    g_coupleData->hair = 42;  // not a look the looks scene offers
                } else {
                    e.currentChunk = 1;  // straight to the ending chunk
                    e.currentCommand = 1;
                    e.EnterChunk();
                }
            },
            [&](int) {
                if (SceneADV* s = run.scene()) {
                    cheatHandled = s->cheatHandled;
                    hair = g_coupleData->hair;
                } else if (bits == -1) {
                    bits = g_systemData->values().routeClearBits;
                }
            });
        EXPECT_EQ(cheatHandled, c.cheat);
        if (c.cheat) {
            EXPECT_EQ(hair, 0);
        }
        EXPECT_EQ(bits, c.routeBits);
    }
}

TEST(SceneCommands, EndAndCopyrightLeaveThroughTheCopyrightNotice) {
    struct Case {
        const char* command;
        bool toTitle;
        int after;  // the scene the notice hands over to
    };
    const Case cases[] = {{"End", true, kSceneTitle}, {"Copyright", false, kSceneEndMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        AdvRun run(std::string("#\n[") + c.command + "]\n");
        std::vector<int> kinds;
        bool toTitle = !c.toTitle, award = false;
        run.Start();
        // The fade, the notice's wipe and its wait.
        run.Run(90 + 70, nullptr, [&](int) {
            AbsScene* scene = run.game().scene();
            if (kinds.empty() || kinds.back() != scene->sceneKind)
                kinds.push_back(scene->sceneKind);
            if (auto* notice = dynamic_cast<SceneCopyright*>(scene)) toTitle = notice->toTitle;
            if (auto* menu = dynamic_cast<SceneEndMenu*>(scene)) award = menu->awardPoints;
        });
        EXPECT_EQ(kinds, (std::vector<int>{kSceneADV, kSceneCopyright, c.after}));
        EXPECT_EQ(toTitle, c.toTitle);
        // The end menu after a date awards its points.
        EXPECT_EQ(award, !c.toTitle);
    }
}

TEST(Batch, EverythingUpToBatchEndRunsInOneUpdate) {
    AdvRun run(
        "#\n[BatchStart]\n[BG]0,0,800,600,1,1000,data/img/a.png\n[Text]abcdef\n[Wait]1000\n"
        "[BatchEnd]\n[Click]\n");
    int code = 0;
    std::vector<std::u16string> lines;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 5; });
    run.Run(1, nullptr, [&](int) {
        code = AdvRun::engine().CurrentCode();
        lines = run.scene()->textBox.lines;
    });
    EXPECT_EQ(code, kAdvClick);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"abcdef"}));
}

TEST(Batch, AClickInsideABatchWaitsAndAnUnendedBatchDoesNotSpin) {
    AdvRun run("#\n[BatchStart]\n[Text]a\n[Click]\n[Text]b\n[Wait]100\n[Click]\n");
    std::vector<uint32_t> commands;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 3; });
    run.Run(
        4,
        [&](int u) {
            if (u == 3) gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 400, 300);
        },
        [&](int) { commands.push_back(AdvRun::engine().currentCommand); });
    // Update 1 stops at the first Click; the click of update 3 lets the batch run on to the
    // second Click within that update.
    EXPECT_EQ(commands, (std::vector<uint32_t>{2, 2, 5, 5}));
}

TEST(Choices, ClickPicksAChoiceAndTheButtonsGo) {
    AdvRun run(
        "#\n[SelectionAdd]Yes,,,Y\n[SelectionAdd]No,,,N\n[SelectionStandby]\n"
        "#\n[Label]N\n[Text]no\n[Click]\n#\n[Label]Y\n[Text]yes\n[Click]\n");
    std::vector<std::u16string> lines;
    int choicesLeft = -1;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    // Button 1 stands at (175, 161)-(625, 216).
    // The press plays its push and hands the choice over six updates later.
    run.Run(
        16,
        [&](int u) {
            if (u == 4) gamelib::headless::InjectMouseMove(400, 190);
            if (u == 5) gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 190, true);
            if (u == 6) gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 190, false);
        },
        [&](int) {
            lines = run.scene()->textBox.lines;
            choicesLeft = run.scene()->choiceCount;
        });
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"no"}));
    EXPECT_EQ(choicesLeft, 0);
}

TEST(Choices, AFifthChoiceIsUsedUpWithoutAButton) {
    std::string script = "#\n";
    for (int k = 0; k < 5; ++k) script += "[SelectionAdd]c" + std::to_string(k) + ",,,L\n";
    script += "[SelectionStandby]\n[Label]L\n[Text]x\n";
    AdvRun run(script);
    int code = 0, count = 0;
    run.Start();
    run.Run(6, nullptr, [&](int) {
        code = AdvRun::engine().CurrentCode();
        count = run.scene()->choiceCount;
    });
    EXPECT_EQ(code, kAdvSelectionStandby);
    EXPECT_EQ(count, 4);
}

// Whether loading the script said something that holds this text.
bool LoadWarns(const std::string& script, const std::string& part) {
    ADVEngine probe;
    for (const std::string& w : probe.LoadScriptBytes(script))
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// A cost that is no number read as 0: "HP>=99999999999" made the choice free. Such a cost is
// reported when the script is read and the choice can never be taken.
TEST(Choices, ACostThatIsNoNumberIsReportedAndNeverAffordable) {
    struct Case {
        const char* conditions;
        bool warns;
        bool affordable;  // with 10 heart points
    };
    const std::vector<Case> cases = {
        {"", false, true},
        {"HP>=4", false, true},
        {"HP>=12", false, false},          // a real cost beyond the points
        {"HP>=2147483647", false, false},  // the largest cost there is
        {"HP>=-3", false, true},           // met by any points, as it reads
        {"LV>=0|HP>=4", false, true},
        {"HP>5x", false, true},  // a condition, not a cost: it reads as the engine reads it
        {"HP>=99999999999", true, false},
        {"HP>=2147483648", true, false},
        {"HP>=-2147483649", true, false},
        {"HP>=abc", true, false},
        {"HP>=5x", true, false},
        {"HP>=5 ", true, false},
        {"HP>=", true, false},
        {"HP>=-", true, false},
        {"HP>=4|HP>=4-", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        const std::string script = std::string("#\n[SelectionAdd]Go,") + c.conditions +
                                   ",,L\n[SelectionStandby]\n[Label]L\n[Text]x\n[Click]\n";
        EXPECT_EQ(LoadWarns(script, ":2: the cost in"), c.warns);
        AdvRun run(script);
        bool enabled = false;
        size_t rows = 0;
        run.Start(false, [] { g_systemData->Modify().heartPoints = 10; });
        run.Run(3, nullptr, [&](int) {
            enabled = run.scene()->choiceButtons[0]->enabled;
            rows = run.scene()->cursorGrid.cells.size();
        });
        EXPECT_EQ(enabled, c.affordable);
        EXPECT_EQ(rows, c.affordable ? 1u : 0u);
    }
}

// A SelectionStandby with no SelectionAdd before it left the date with nothing to press: it is
// reported when the script is read and passed over; a choice with options still waits.
TEST(Choices, AStandbyWithNoChoiceIsPassedOverAndAChoiceStillWaits) {
    struct Case {
        const char* script;
        bool warns;
        int32_t codeAfter;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"#\n[SelectionStandby]\n[Text]after\n[Click]\n[Click]\n", true, kAdvClick, u"after"},
        {"#\n[Text]a\n[Click]\n#\n[TextDel]\n[SelectionStandby]\n[Text]after\n[Click]\n", true,
         kAdvClick, u"after"},
        {"#\n[SelectionAdd]Go,,,L\n[SelectionStandby]\n[Label]L\n[Text]after\n[Click]\n", false,
         kAdvSelectionStandby, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(LoadWarns(c.script, "[SelectionStandby] with no [SelectionAdd]"), c.warns);
        AdvRun run(c.script);
        int32_t code = 0;
        std::vector<std::u16string> lines;
        run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
        run.Run(
            12,
            [](int u) {
                if (u == 4) gamelib::headless::InjectKeyTap(kKeyEnter);
            },
            [&](int) {
                code = AdvRun::engine().CurrentCode();
                lines = run.scene()->textBox.lines;
            });
        EXPECT_EQ(code, c.codeAfter);
        EXPECT_EQ(lines, c.text.empty() ? std::vector<std::u16string>{}
                                        : std::vector<std::u16string>{c.text});
    }
}

TEST(SceneCommands, DreamInTheStartingChunkDoesNotSwitch) {
    struct Case {
        const char* script;
        bool switches;
    };
    const std::vector<Case> cases = {
        {"#\n[Dream]\n[Click]\n", false},  // still in chunk 0
        {"#\n[Dream]\n#\n[Click]\n", true},
        {"#\n[Opening]\n[Click]\n", false},
        {"#\n[Opening]\n#\n[Click]\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        AdvRun run(c.script);
        // The looks scene and the opening are entered at once.
        bool switched = false;
        run.Start();
        AbsScene* const first = run.game().scene();
        ASSERT_NE(first, nullptr);
        run.Run(2, nullptr, [&](int) { switched = switched || run.game().scene() != first; });
        EXPECT_EQ(switched, c.switches);
    }
}

TEST(SceneCommands, TheDatesModesGoThroughItsSideScenes) {
    // Auto runs as the date leaves: the opening hands it back running; the girlfriend's looks
    // stop it (and skip) before they hand the date back.
    struct Case {
        const char* command;
        bool autoInTheSideScene;
    };
    const Case cases[] = {{"Opening", true}, {"Dream", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        AdvRun run(std::string("#\n[Click]\n#\n[") + c.command + "]\n#\n[Click]\n");
        run.LinkDemoData();
        int sideAt = 0, backAt = 0;
        bool autoInSide = !c.autoInTheSideScene, autoBack = false;
        run.Start(false, [] {
            g_systemData->Modify().autoSpeed = 1;
            g_systemData->Modify().routeClearBits = 1;  // a click skips the opening
        });
        run.Run(
            60,
            [&](int u) {
                if (u == 1) gamelib::headless::InjectKeyTap(kKeyAuto);
                if (sideAt != 0 && u == sideAt + 2)
                    gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 400, 300);
            },
            [&](int u) {
                AbsScene* scene = run.game().scene();
                if (sideAt == 0 && scene->sceneKind != kSceneADV) {
                    sideAt = u;
                    if (auto* looks = dynamic_cast<SceneDream*>(scene)) {
                        autoInSide = looks->dateModes.autoMode;
                        run.Stop();
                    } else if (auto* opening = dynamic_cast<SceneOpening*>(scene)) {
                        autoInSide = opening->dateModes.autoMode;
                    }
                } else if (sideAt != 0 && backAt == 0 && run.scene()) {
                    backAt = u;
                    autoBack = run.scene()->modes.autoMode;
                    run.Stop();
                }
            });
        ASSERT_NE(sideAt, 0);
        EXPECT_EQ(autoInSide, c.autoInTheSideScene);
        if (c.autoInTheSideScene) {
            EXPECT_NE(backAt, 0);
            EXPECT_TRUE(autoBack);
        }
    }
}

TEST(SceneCommands, DreamOpensTheLooksSceneWithTheDatesBacklogAndHerFirstLook) {
    for (int seed = 1; seed <= 20; ++seed) {
        AdvRun run("#\n[Dream]\n#\n[Click]\n");
        run.Start(false, [&] {
            gamelib::SeedRandom(static_cast<uint32_t>(seed));
            g_coupleData->hair = 0;  // a part already chosen stays, even the photo's
        });
        const MenuADVバックログ* backlog = run.scene()->backlogWindow.get();
        bool checked = false;
        run.Run(1, nullptr, [&](int) {
            auto* looks = dynamic_cast<SceneDream*>(run.game().scene());
            ASSERT_NE(looks, nullptr);
            EXPECT_EQ(looks->sceneKind, kSceneDream);
            EXPECT_EQ(looks->backlogWindow.get(), backlog);
            const CoupleData& c = *g_coupleData;
            EXPECT_EQ(c.hair, 0);
            // The random first look never takes the photo's index 0 nor the bodies 5 to 8.
            const std::pair<int, int> drawn[] = {
                {c.body, 4}, {c.nose, 7}, {c.mouth, 6}, {c.eye, 9}, {c.frontHair, 5}};
            for (auto [index, last] : drawn) {
                EXPECT_GE(index, 1);
                EXPECT_LE(index, last);
            }
            // She is seen in the heroine's style until she is accepted.
            EXPECT_TRUE(g_advEngine->heroineStyle);
            EXPECT_FALSE(g_advEngine->dreamDone);
            checked = true;
        });
        EXPECT_TRUE(checked);
    }
}

TEST(SceneCommands, AChunkOpeningWithAJumpDoesNotStall) {
    AdvRun run("#\n[Jump],,There\n[Text]skipped\n#\n[Label]There\n[Text]here\n[Click]\n");
    std::vector<std::u16string> lines;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    run.Run(3, nullptr, [&](int) { lines = run.scene()->textBox.lines; });
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"here"}));
}

// What a run of the extreme-number table leaves after its last update.
struct Seen {
    std::u16string text;  // the text box's lines, joined
    ADVDisplayState display;
    int bgType = -1;  // the class of the newest background part, as its transition type
    int girlfriendFace = -1;
    std::u16string music;  // the music player's file
    bool waitRunning = false;
};

int BackgroundType(const PartsADV背景* part) {
    if (!part) return -1;
    if (dynamic_cast<const PartsADV背景フェードイン*>(part)) return 1;
    if (dynamic_cast<const PartsADV背景カーテンイン*>(part)) return 2;
    if (dynamic_cast<const PartsADV背景ブラインドイン*>(part)) return 3;
    if (dynamic_cast<const PartsADV背景ホワイトイン*>(part)) return 4;
    if (dynamic_cast<const PartsADV背景下スクロールからホワイトイン*>(part)) return 5;
    if (dynamic_cast<const PartsADV背景横揺れ*>(part)) return 6;
    return 0;
}

// The slots shown, slot 0 in bit 0.
int ShownSlots(const ADVDisplayState& d) {
    int mask = 0;
    for (int i = 0; i < ADVDisplayState::kSlots; ++i) mask |= d.slotShown[size_t(i)] ? 1 << i : 0;
    return mask;
}

// Any number a script holds must leave the date running without undefined behaviour (the
// sanitizer build stops at the first overflow or bad index), and each must leave what its
// command makes of it: each numeric field of each command gets the extreme values in turn,
// after a set-up that gives the command something to act on, and the text after it is clicked
// through. Where a number has no meaning for its command the run ends as with any other.
TEST(ScriptNumbers, ExtremeValuesInEveryNumericFieldRunCleanly) {
    using Check = std::function<void(size_t field, int64_t value, const Seen&)>;
    struct Command {
        std::string setUp;  // lines before the command
        const char* keyword;
        std::vector<std::string> fields;
        std::vector<size_t> numeric;  // the fields to sweep
        Check check;
    };
    const std::string bg = "data/img/bg_room.png";
    const std::string chara = "data/img/chara_friend.png";
    const std::string music = "data/bgm/demo_town.ogg";
    const std::u16string bothTexts = u"ab", held = u"";
    // The BG command's rectangle is booked as the script gives it, whatever it is.
    auto bookedRect = [](const std::vector<int>& rect, size_t field, int64_t value) {
        std::array<int32_t, 4> r = {rect[0], rect[1], rect[2], rect[3]};
        if (field < 4) r[field] = int32_t(value);
        return r;
    };
    const Check fade = [&](size_t field, int64_t value, const Seen& s) {
        EXPECT_EQ(s.display.bgRect, bookedRect({0, 0, 800, 600}, field, value));
        if (field == 4) {
            // Types below 0 count as 0, above 6 as 6; only 4 to 6 hold the script.
            const int type = int(std::clamp<int64_t>(value, 0, 6));
            EXPECT_EQ(s.bgType, type);
            if (type <= 3) {
                EXPECT_EQ(s.text, bothTexts);
            }
        } else {
            // A fade never holds the script, whatever its duration.
            EXPECT_EQ(s.bgType, 1);
            EXPECT_EQ(s.text, bothTexts);
        }
    };
    const Check scrollWhite = [&](size_t field, int64_t value, const Seen& s) {
        EXPECT_EQ(s.display.bgRect, bookedRect({0, 0, 800, 600}, field, value));
        EXPECT_EQ(s.bgType, 5);
        // Half a second or more of scrolling holds the script past the run.
        EXPECT_EQ(s.text, held);
    };
    const Check charaShow = [&](size_t field, int64_t value, const Seen& s) {
        // Slots outside 0..4 are taken by the nearest slot.
        EXPECT_EQ(ShownSlots(s.display), field == 0 ? 1 << std::clamp<int64_t>(value, 0, 4) : 1);
        EXPECT_EQ(s.text, bothTexts);
    };
    const Check charaFace = [&](size_t, int64_t, const Seen& s) {
        EXPECT_EQ(ShownSlots(s.display), 1);
        EXPECT_EQ(s.text, bothTexts);
    };
    const Check charaDel = [&](size_t field, int64_t value, const Seen& s) {
        // Slot 4, the nearest to a number above 4, shows nothing to delete.
        EXPECT_EQ(ShownSlots(s.display), field == 0 && value > 4 ? 1 : 0);
        EXPECT_EQ(s.text, bothTexts);
    };
    const auto girlfriend = [&](bool shown) -> Check {
        return [&, shown](size_t, int64_t, const Seen& s) {
            EXPECT_EQ(s.display.girlfriendShown, shown ? 1 : 0);
            // Her face picture has one column: every face number shows it.
            EXPECT_EQ(s.girlfriendFace, 0);
            EXPECT_EQ(s.text, bothTexts);
        };
    };
    const Check musicPlay = [&](size_t, int64_t, const Seen& s) {
        // Its level and fade are not used: the music plays.
        EXPECT_EQ(s.display.musicPlaying, 1);
        EXPECT_EQ(s.music, u"data/bgm/demo_town.ogg");
        EXPECT_EQ(s.text, bothTexts);
    };
    const Check musicPlayMiddle = [&](size_t field, int64_t value, const Seen& s) {
        EXPECT_EQ(s.display.musicPlaying, 1);
        // From sample 0 it resumes what played (here nothing) and does not read its file.
        EXPECT_EQ(s.music, field == 3 && value == 0 ? u"" : u"data/bgm/demo_town.ogg");
        EXPECT_EQ(s.text, bothTexts);
    };
    const Check musicStop = [&](size_t, int64_t, const Seen& s) {
        // The player's own fade-out, whatever the record says.
        EXPECT_EQ(s.display.musicPlaying, 0);
        EXPECT_EQ(s.text, bothTexts);
    };
    const Check wait = [&](size_t, int64_t value, const Seen& s) {
        // A Wait takes no clicks: only the longest one is still running.
        EXPECT_EQ(s.waitRunning, value > 0);
        EXPECT_EQ(s.text, value > 0 ? held : bothTexts);
    };
    const Check tempo = [&](size_t, int64_t, const Seen& s) {
        // A click ends a Tempo of any length.
        EXPECT_FALSE(s.waitRunning);
        EXPECT_EQ(s.text, bothTexts);
    };
    const std::vector<Command> commands = {
        {"", "BG", {"0", "0", "800", "600", "1", "500", bg}, {0, 1, 2, 3, 4, 5}, fade},
        {"", "BG", {"0", "0", "800", "600", "5", "500", bg}, {0, 1, 2, 3, 5}, scrollWhite},
        {"", "CharaShow", {"0", "0", "1", "500", chara}, {0, 1, 2, 3}, charaShow},
        {"[CharaShow]0,0,0,0," + chara + "\n", "CharaFace", {"0", "1"}, {0, 1}, charaFace},
        {"[CharaShow]0,0,0,0," + chara + "\n", "CharaDel", {"0", "1", "500"}, {0, 1, 2}, charaDel},
        {"", "GirlfriendShow", {"0", "1", "500"}, {0, 1, 2}, girlfriend(true)},
        {"[GirlfriendShow]0,0,0\n", "GirlfriendFace", {"1"}, {0}, girlfriend(true)},
        {"[GirlfriendShow]0,0,0\n", "GirlfriendDel", {"1", "500"}, {0, 1}, girlfriend(false)},
        {"", "MusicPlay", {"255", "500", music}, {0, 1}, musicPlay},
        {"", "MusicPlayMiddle", {"255", "500", music, "1000"}, {0, 1, 3}, musicPlayMiddle},
        {"[MusicPlay]255,0," + music + "\n",
         "MusicStop",
         {"1", "500", "0", "0"},
         {0, 1, 2, 3},
         musicStop},
        {"", "Wait", {"100"}, {0}, wait},
        {"", "Tempo", {"100"}, {0}, tempo},
    };
    struct Line {
        std::string text;
        size_t field;
        int64_t value;
        Check check;
    };
    const std::vector<int64_t> extremes = {INT_MIN, -1, 0, INT_MAX};
    std::vector<Line> lines;
    for (const Command& c : commands) {
        for (size_t field : c.numeric) {
            for (int64_t value : extremes) {
                std::string line = c.setUp + "[" + c.keyword + "]";
                for (size_t i = 0; i < c.fields.size(); ++i)
                    line += (i ? "," : "") + (i == field ? std::to_string(value) : c.fields[i]);
                lines.push_back({line, field, value, c.check});
            }
        }
    }
    // The whole rectangle at the ends of the range, with every transition; a second of it
    // holds the script past the run for types 4 to 6.
    for (int type = 0; type <= 6; ++type)
        lines.push_back({"[BG]-2147483648,-2147483648,2147483647,2147483647," +
                             std::to_string(type) + ",1000," + bg,
                         4, type, [type, &bothTexts, &held](size_t, int64_t, const Seen& s) {
                             EXPECT_EQ(s.display.bgRect, (std::array<int32_t, 4>{
                                                             INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
                             EXPECT_EQ(s.bgType, type);
                             EXPECT_EQ(s.text, type <= 3 ? bothTexts : held);
                         }});
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        AdvRun run("#\n[TextBoxShow]\n" + line.text + "\n[Text]a\n[Click]\n[Text]b\n[Click]\n");
        run.LinkDemoData();
        run.Start();
        int updates = 0;
        Seen seen;
        run.Run(
            12,
            [&](int u) {
                if (u % 4 == 0) gamelib::headless::InjectMouseClick(gamelib::kMouseLeft, 400, 300);
            },
            [&](int u) {
                updates = u;
                SceneADV* scene = run.scene();
                if (u != 12 || !scene) return;
                for (const std::u16string& l : scene->textBox.lines) seen.text += l;
                seen.display = AdvRun::engine().currentDisplay;
                seen.bgType = BackgroundType(scene->backgroundLayer.current());
                seen.girlfriendFace = scene->girlfriendLayer.face;
                seen.music = g_bgmPlayer ? g_bgmPlayer->fileName() : u"(none)";
                seen.waitRunning = AdvRun::engine().waitRunning;
            });
        EXPECT_EQ(updates, 12);
        line.check(line.field, line.value, seen);
    }
}

}  // namespace
}  // namespace halvenne::advtest
