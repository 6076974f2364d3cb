// Auto, skip, fast read and hiding the text box in the running date, started and stopped by
// keys and presses as a player would.
#include <gtest/gtest.h>

#include "AdvSceneHarness.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"

namespace halvenne::advtest {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectKeyTap;
using gamelib::headless::InjectMouseClick;

TEST(AutoMode, AdvancesAClickAfterTheChosenInterval) {
    // The Wait ends at update 3, where the Click is reached with auto already on.
    const std::vector<std::pair<int, int>> speedToDelay = {{1, 10}, {2, 30}, {3, 50},
                                                           {4, 70}, {5, 90}, {9, 90}};
    // Speeds 1 to 5 add 20 update delay per step from 10, so speed 3 gives 10 + 2 * 20 = 50; speed
    // 9 expects the same 90 as speed 5, so speeds above 5 are held at 5's delay.
    for (const auto& [speed, delay] : speedToDelay) {
        SCOPED_TRACE("auto speed " + std::to_string(speed));
        AdvRun run("#\n[Wait]100\n[Click]\n[Text]x\n");
        int reached = 0, left = 0;
        // The bound speed is copied into the lambda by an init-capture, since C++17 does not let a
        // lambda capture a structured binding by name.
        run.Start(false, [&, speed = speed] { g_systemData->Modify().autoSpeed = speed; });
        run.Run(
            100,
            [&](int u) {
                // Auto is switched on during the Wait, so it is already on when the Click is
                // reached.
                if (u == 1) InjectKeyTap(kKeyAuto);
            },
            [&](int u) {
                const int code = AdvRun::engine().CurrentCode();
                // reached is the first update with the Click current; left is the first later
                // update where it no longer is, so their difference is the auto delay in updates.
                if (code == kAdvClick && reached == 0) reached = u;
                if (reached != 0 && code != kAdvClick && left == 0) left = u;
            });
        EXPECT_EQ(reached, 3);
        EXPECT_EQ(left - reached, delay);
    }
}

TEST(AutoMode, AnyPressStopsItAndDoesNothingElse) {
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const std::vector<Case> cases = {
        {"mouse",
         [] { gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 300, true); }},
        {"key", [] { InjectKey(gamelib::kKeyReturn, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run("#\n[Click]\n[Click]\n");
        bool autoAfter = true;
        uint32_t command = 99;
        run.Start();
        run.Run(
            4,
            [&](int u) {
                if (u == 1) InjectKeyTap(kKeyAuto);
                // The press comes on update 3, where the Click has just been reached, so auto has
                // not had its 10 or more updates to move on.
                if (u == 3) c.press();
            },
            [&](int u) {
                if (u == 3) {
                    // Both values are read on the same update as the press, before auto could have
                    // advanced.
                    autoAfter = run.scene()->modes.autoMode;
                    command = AdvRun::engine().currentCommand;
                }
            });
        EXPECT_FALSE(autoAfter);
        EXPECT_EQ(command, 0u);  // the press did not also end the Click
    }
}

TEST(SkipMode, StepsOneTextOrClickPerUpdateAndStopsAtAnUnreadChunk) {
    AdvRun run("#\n[Text]a\n[Click]\n[Text]b\n[Click]\n#\n[Text]c\n[Click]\n");
    std::vector<std::pair<uint32_t, uint32_t>> positions;
    std::vector<bool> skipping;
    // Only chunk 0 is marked read, so skip may run through it but must stop at chunk 1.
    run.Start(false, [] { g_systemData->MarkChunkRead(0); });
    run.Run(
        7,
        [&](int u) {
            if (u == 1) InjectKeyTap(kKeySkip);
        },
        [&](int) {
            positions.emplace_back(AdvRun::engine().currentChunk, AdvRun::engine().currentCommand);
            skipping.push_back(run.scene()->modes.skipMode);
        });
    // One command per update from (0,0): update 5 reaches the unread chunk with skip still set,
    // and skip is off from update 6 on.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3},
                                                                 {1, 0}, {1, 0}, {1, 0}};
    EXPECT_EQ(positions, expected);
    EXPECT_EQ(skipping, (std::vector<bool>{true, true, true, true, true, false, false}));
}

TEST(SkipMode, FastReadHeldOnAnUnreadChunkFreezesTheScript) {
    AdvRun run("#\n[Text]abc\n[Click]\n");
    std::vector<int> revealed;
    // The key is held down and never released, and chunk 0 is never marked read, so no character
    // comes out in six updates.
    run.Start(false, [] { g_systemData->Modify().textSpeed = 2; });
    run.Run(
        6,
        [&](int u) {
            if (u == 1) InjectKey(kKeyFast, true);
        },
        [&](int) { revealed.push_back(run.scene()->textBox.revealedChars); });
    EXPECT_EQ(revealed, (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST(SkipMode, AChoiceEndsAutoAndSkip) {
    AdvRun run("#\n[Click]\n[SelectionAdd]Go,,,L\n[SelectionStandby]\n[Label]L\n[Text]x\n");
    bool autoMode = true, skipMode = true;
    int code = 0;
    run.Start(false, [] {
        // Chunk 0 is read so the skip key can take effect; the test expects auto and skip both
        // cleared once the choice stands waiting.
        g_systemData->MarkChunkRead(0);
        g_systemData->Modify().autoSpeed = 1;
    });
    run.Run(
        3,
        [&](int u) {
            if (u == 1) InjectKeyTap(kKeySkip);
        },
        [&](int) {
            autoMode = run.scene()->modes.autoMode;
            skipMode = run.scene()->modes.skipMode;
            code = AdvRun::engine().CurrentCode();
        });
    EXPECT_EQ(code, kAdvSelectionStandby);
    EXPECT_FALSE(skipMode);
    EXPECT_FALSE(autoMode);
}

TEST(HideTextBox, NothingRunsWhileHiddenAndAPressOnlyShowsItAgain) {
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    // Each press is held across the update, as a real one is.
    const std::vector<Case> cases = {
        {"mouse",
         [] { gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 300, true); }},
        {"key", [] { InjectKey(gamelib::kKeyReturn, true); }},
        {"pad",
         [] {
             // The returned pad index is the one the button press goes to.
             const int pad = gamelib::headless::InjectPadConnect(true, "pad", "guid");
             gamelib::headless::InjectPadButton(pad, 2, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run("#\n[Wait]1000\n[Text]x\n");
        std::vector<float> elapsed;
        std::vector<bool> hidden;
        run.Start();
        run.Run(
            8,
            [&](int u) {
                if (u == 1) InjectKeyTap(kKeyHide);
                // The press comes after five hidden updates and is never released.
                if (u == 6) c.press();
            },
            [&](int) {
                elapsed.push_back(run.scene()->waitTimer.elapsedFrames);
                hidden.push_back(run.scene()->textBoxHidden);
            });
        // The press on update 6 shows the box on that same update.
        EXPECT_EQ(hidden, (std::vector<bool>{true, true, true, true, true, false, false, false}));
        // The Wait counts its first frame on update 1, then stays at 1 while hidden and on the
        // update that shows the box again; it resumes at 2 and 3 on updates 7 and 8.
        EXPECT_EQ(elapsed, (std::vector<float>{1, 1, 1, 1, 1, 1, 2, 3}));
    }
}

TEST(CommandEvents, OnePressPostsOnceEvenInAMultiPassUpdate) {
    // The batch runs many passes in update 1; the hide key must not post once per pass.
    AdvRun run("#\n[BatchStart]\n[Wait]300\n[BatchEnd]\n[Click]\n");
    size_t queued = 99;
    bool hidden = false;
    run.Start();
    // A single update: the batch's 300 Wait runs as several passes inside it, and the hide tap
    // must still be turned into exactly one action.
    run.Run(
        1, [&](int) { InjectKeyTap(kKeyHide); },
        [&](int) {
            queued = run.scene()->eventQueue.size();
            hidden = run.scene()->textBoxHidden;
        });
    EXPECT_TRUE(hidden);
    // An empty queue after the update means the one posted hide event was consumed, not duplicated
    // per pass.
    EXPECT_EQ(queued, 0u);
}

}  // namespace
}  // namespace halvenne::advtest
