// Background commands in the running date: the six transitions with their exact lengths, which
// of them hold the script, the two-picture cache, and transitions that must end whatever the
// script says.
#include <gtest/gtest.h>

#include <deque>

#include "AdvSceneHarness.h"
#include "adv/PartsADV背景フェードイン.h"
#include "adv/PartsADV背景ホワイトイン.h"
#include "adv/PartsADV背景下スクロールからホワイトイン.h"
#include "adv/PartsADV背景横揺れ.h"
#include "frame/BackgroundScreenCache.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace halvenne::advtest {
namespace {

// Zero in either counter means the event was not seen within the updates that were run.
struct TransitionLog {
    int finishedAt = 0;  // update after which the newest part was first finished
    int advancedAt = 0;  // update after which the script had left the BG
    std::string kind;
};

// Plays one [BG] over the whole 800 x 600 screen, with the given type and length, followed by a
// [Click] where the script can wait. The picture is written in setup, after the move into the
// folder.
TransitionLog RunTransition(int type, int ms, int updates) {
    AdvRun run("#\n[BG]0,0,800,600," + std::to_string(type) + "," + std::to_string(ms) +
               ",data/img/bg.png\n[Click]\n");
    run.File("data/img/.keep", "");
    TransitionLog log;
    run.Start(false, [&] {
        WriteSolidPng(run.Path("data/img/bg.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {10, 20, 30, 255});
    });
    run.Run(updates, nullptr, [&](int u) {
        const SceneADV* s = run.scene();
        // current() can be null, so each check tests part first. The kind is read only after
        // update 1, so a part that replaces it later is not reported.
        const PartsADV背景* part = s->backgroundLayer.current();
        if (u == 1 && part) log.kind = typeid(*part).name();
        if (part && part->finished && log.finishedAt == 0) log.finishedAt = u;
        // advancedAt is the first update after which the engine's current command is no longer the
        // BG.
        if (AdvRun::engine().CurrentCode() != kAdvBG && log.advancedAt == 0) log.advancedAt = u;
    });
    return log;
}

// A plain or fade background lets the script go on in update 1. White-in and shake hold the BG
// until one update after they finish. A length of 0 gives 45 updates for each of the three timed
// types.
TEST(BackgroundTransitions, LengthsAndHolding) {
    struct Case {
        int type, ms;
        int finishedAt, advancedAt;
        const std::type_info& kind;
    };
    const std::vector<Case> cases = {
        {0, 1000, 1, 1, typeid(PartsADV背景)},
        {-2, 1000, 1, 1, typeid(PartsADV背景)},  // below 0 counts as 0
        {1, 1000, 30, 1, typeid(PartsADV背景フェードイン)},
        {1, 0, 45, 1, typeid(PartsADV背景フェードイン)},
        {4, 1000, 30, 31, typeid(PartsADV背景ホワイトイン)},
        {4, 0, 45, 46, typeid(PartsADV背景ホワイトイン)},
        {6, 1000, 23, 24, typeid(PartsADV背景横揺れ)},
        {7, 1000, 23, 24, typeid(PartsADV背景横揺れ)},  // above 6 counts as 6
        {6, 0, 45, 46, typeid(PartsADV背景横揺れ)},     // the 2 s default
        {6, -500, 45, 46, typeid(PartsADV背景横揺れ)},  // negative is the default too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " " + std::to_string(c.ms) + " ms");
        // Three extra updates let the run reach the update after finishing, where a holding type
        // moves the script on.
        const TransitionLog log = RunTransition(c.type, c.ms, c.finishedAt + 3);
        EXPECT_EQ(log.kind, c.kind.name());
        EXPECT_EQ(log.finishedAt, c.finishedAt);
        EXPECT_EQ(log.advancedAt, c.advancedAt);
    }
}

// These two types free the script at once. Only a range of end updates is checked, 29 to 34, not
// an exact one.
TEST(BackgroundTransitions, CurtainAndBlindsLetTheScriptGoOnAndEnd) {
    for (int type : {2, 3}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const TransitionLog log = RunTransition(type, 1000, 40);
        EXPECT_EQ(log.advancedAt, 1);
        EXPECT_GE(log.finishedAt, 29);
        EXPECT_LE(log.finishedAt, 34);
    }
}

TEST(BackgroundTransitions, OverlongAndOddDurationsStillEnd) {
    // A 10 s white flash steps 0.6 degrees an update, and a 20 s pan of a short picture less
    // than a pixel: both would truncate to nothing.
    const TransitionLog flash = RunTransition(4, 10000, 400);
    EXPECT_GT(flash.finishedAt, 0);
    // The bound is 10 * 30 updates, plus a quarter, plus five: 300 * 5 / 4 + 5 = 380.
    EXPECT_LE(flash.finishedAt, 10 * 30 * 5 / 4 + 5);
    for (int type : {1, 2, 3, 5, 6}) {
        SCOPED_TRACE("type " + std::to_string(type));
        // 760 updates leave room beyond 20 * 30 = 600; only the fact that the transition ends at
        // all is checked.
        const TransitionLog log = RunTransition(type, 20000, 760);
        EXPECT_GT(log.finishedAt, 0);
    }
}

TEST(BackgroundTransitions, WhiteFlashShowsTheNewPictureFromHalfWay) {
    AdvRun run("#\n[BG]0,0,800,600,4,1000,data/img/bg.png\n[Click]\n");
    std::vector<int> angleAt;
    run.Start(false, [&] {
        WriteSolidPng(run.Path("data/img/bg.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {10, 20, 30, 255});
    });
    int firstShown = 0;
    run.Run(16, nullptr, [&](int u) {
        const auto* part =
            dynamic_cast<const PartsADV背景ホワイトイン*>(run.scene()->backgroundLayer.current());
        ASSERT_NE(part, nullptr);
        if (part->angle >= 90 && firstShown == 0) firstShown = u;
    });
    // For a transition that finishes at update 30, the angle first reaching 90 at update 15 is the
    // midpoint.
    EXPECT_EQ(firstShown, 15);
}

TEST(BackgroundTransitions, ScrollThenWhitePansATallPictureAndHoldsTheScript) {
    AdvRun run("#\n[BG]0,0,800,600,5,1000,data/img/tall.png\n[Click]\n");
    std::vector<int> offsets;
    std::vector<int> codes;
    int view = 0;
    int whiteAtBottom = 0;
    run.Start(false, [&] { WriteBandedPng(run.Path("data/img/tall.png"), 800, 1200); });
    run.Run(30, nullptr, [&](int) {
        const auto* part = dynamic_cast<const PartsADV背景下スクロールからホワイトイン*>(
            run.scene()->backgroundLayer.current());
        ASSERT_NE(part, nullptr);
        // Width and height are packed into one number: 800 * 10000 + 600 = 8000600.
        view = part->viewWidth * 10000 + part->viewHeight;
        // -1 marks updates after the part has finished, so the first -1 gives the finishing
        // update.
        offsets.push_back(part->finished ? -1 : part->offset);
        if (part->phase == 1 && whiteAtBottom == 0) whiteAtBottom = part->angle;
        codes.push_back(AdvRun::engine().CurrentCode());
    });
    EXPECT_EQ(view, gamelib::kWorkScreenWidth * 10000 + gamelib::kWorkScreenHeight);
    EXPECT_EQ(offsets.front(), 28);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.begin() + 20));
    // For a picture 1200 rows tall shown in a 600-row view, an offset of 600 means the pan has
    // reached the bottom.
    EXPECT_NE(std::find(offsets.begin(), offsets.end(), 600), offsets.end());
    EXPECT_GE(whiteAtBottom, 90);
    // Held on the BG until the white has fallen away, then on at once.
    const auto firstClick = std::find(codes.begin(), codes.end(), int(kAdvClick)) - codes.begin();
    const auto firstFinished = std::find(offsets.begin(), offsets.end(), -1) - offsets.begin();
    EXPECT_EQ(firstClick, firstFinished + 1);
}

TEST(BackgroundTransitions, ScrollThenWhiteWithAFlatRectangleUsesTheScreenRectangle) {
    // The rectangle is only 300 rows high; the part is expected to ignore it and use the full
    // screen rectangle.
    AdvRun run("#\n[BG]0,300,800,300,5,1000,data/img/tall.png\n[Click]\n");
    std::array<int, 4> rect = {};
    int viewWidth = 0, finishedAt = 0;
    run.Start(false, [&] { WriteBandedPng(run.Path("data/img/tall.png"), 800, 1200); });
    run.Run(40, nullptr, [&](int u) {
        const auto* part = dynamic_cast<const PartsADV背景下スクロールからホワイトイン*>(
            run.scene()->backgroundLayer.current());
        ASSERT_NE(part, nullptr);
        rect = part->sourceRect;
        viewWidth = part->viewWidth;
        if (part->finished && finishedAt == 0) finishedAt = u;
    });
    EXPECT_EQ(rect,
              (std::array<int, 4>{0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight}));
    EXPECT_EQ(viewWidth, gamelib::kWorkScreenWidth);
    EXPECT_GT(finishedAt, 0);
}

TEST(BackgroundLayer, KeepsThePreviousPictureAndTheCacheHoldsTheLastTwo) {
    AdvRun run(
        "#\n[BG]0,0,800,600,0,0,data/img/a.png\n[BG]0,0,800,600,0,0,data/img/b.png\n"
        "[BG]0,0,800,600,0,0,data/img/c.png\n[Click]\n");
    gamelib::SharedScreen previous, current;
    std::deque<BackgroundScreenCache::Entry> entries;  // the cache as it stood in the date
    run.Start(false, [&] {
        WriteSolidPng(run.Path("data/img/a.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {255, 0, 0, 255});
        WriteSolidPng(run.Path("data/img/b.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {0, 255, 0, 255});
        WriteSolidPng(run.Path("data/img/c.png"), gamelib::kWorkScreenWidth,
                      gamelib::kWorkScreenHeight, {0, 0, 255, 255});
    });
    // By update 3 all three type-0 backgrounds have been taken, since each ends in the update it
    // is taken.
    run.Run(3, nullptr, [&](int u) {
        if (u != 3) return;
        previous = run.scene()->backgroundLayer.previous()->screen;
        current = run.scene()->backgroundLayer.current()->screen;
        entries = BackgroundScreenCache::Instance().Entries();
    });
    // Checked before indexing, because the entries were copied out of the running date and could
    // be fewer than two.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "data/img/c.png");
    EXPECT_EQ(entries[1].name, "data/img/b.png");
    // The layer's current and previous screens must be the very screens cached under c.png and
    // b.png, newest first.
    EXPECT_EQ(current, entries[0].screen);
    EXPECT_EQ(previous, entries[1].screen);
}

}  // namespace
}  // namespace halvenne::advtest
