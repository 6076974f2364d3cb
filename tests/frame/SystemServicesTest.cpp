// The library's clock, random numbers and headless controls as the frame loop relies on them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"

namespace {

TEST(Clock, WindowClockIsMonotonicAndNeverZero) {
    gamelib::SetBackend(gamelib::Backend::Window);
    int64_t previous = gamelib::NowMicros();
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 1000; ++i) {
        int64_t now = gamelib::NowMicros();
        EXPECT_GE(now, previous);
        previous = now;
    }
    // Leaves the backend headless, as the other tests here set it.
    gamelib::SetBackend(gamelib::Backend::Headless);
}

// End puts the headless clock back to the reading it started from, and each pump then advances it
// by the present interval: 33333 by default, then 16666, so two pumps give start + 49999.
TEST(Clock, HeadlessClockMovesOneStepPerPumpUntilATestTakesIt) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::End();
    const int64_t start = gamelib::NowMicros();
    EXPECT_GT(start, 0);
    gamelib::ProcessMessages();
    EXPECT_EQ(gamelib::NowMicros(), start + 33333);
    gamelib::SetPresentInterval(16666);
    gamelib::ProcessMessages();
    EXPECT_EQ(gamelib::NowMicros(), start + 33333 + 16666);
    // Puts the interval back to the 33333 the first pump used.
    gamelib::SetPresentInterval(33333);

    // Once the test sets the clock, neither a pump nor a present moves it; only AdvanceClock does,
    // so 5000000 plus 10 reads 5000010.
    gamelib::headless::SetClock(5000000);
    gamelib::ProcessMessages();
    gamelib::Present();
    EXPECT_EQ(gamelib::NowMicros(), 5000000);
    gamelib::headless::AdvanceClock(10);
    EXPECT_EQ(gamelib::NowMicros(), 5000010);

    // End gives the clock back to itself.
    gamelib::End();
    EXPECT_EQ(gamelib::NowMicros(), start);
}

TEST(Random, CoversZeroToNInclusiveAndRepeatsForASeed) {
    struct Case {
        int n;
        std::set<int> expected;
    };
    // Random(n) draws from 0 to n inclusive; zero and negative n give only 0, and 400 draws are
    // expected to reach each value of these small ranges.
    for (const Case& c : {Case{0, {0}}, Case{1, {0, 1}}, Case{3, {0, 1, 2, 3}}, Case{-4, {0}}}) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(gamelib::Random(c.n));
        EXPECT_EQ(seen, c.expected) << c.n;
    }
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) v.push_back(gamelib::Random(1000000));
        return v;
    };
    // The same seed repeats the same 20 draws, and another seed gives another sequence.
    gamelib::SeedRandom(42);
    std::vector<int> first = draw();
    gamelib::SeedRandom(42);
    EXPECT_EQ(draw(), first);
    gamelib::SeedRandom(43);
    EXPECT_NE(draw(), first);
}

TEST(LocalDate, FieldsAreInTheirRanges) {
    gamelib::DateTime d = gamelib::LocalDate();
    EXPECT_GE(d.year, 2020);
    EXPECT_TRUE(d.month >= 1 && d.month <= 12);
    EXPECT_TRUE(d.day >= 1 && d.day <= 31);
    EXPECT_TRUE(d.hour >= 0 && d.hour <= 23);
    EXPECT_TRUE(d.minute >= 0 && d.minute <= 59);
    // A second of 60 allows for a leap second.
    EXPECT_TRUE(d.second >= 0 && d.second <= 60);
}

TEST(HeadlessControls, MessageHookCloseRequestAndRendererLevel) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::End();
    ASSERT_EQ(gamelib::Start(), 0);
    // The level starts at 3 or more; the headless override to 2 lasts only until End.
    EXPECT_GE(gamelib::GraphicsApiLevel(), 3);
    gamelib::headless::SetGraphicsApiLevel(2);
    EXPECT_EQ(gamelib::GraphicsApiLevel(), 2);

    bool keepGoing = true;
    // The hook's answer decides the pump's result: true gives 0 and false gives -1.
    gamelib::headless::SetMessageHook([&] { return keepGoing; });
    EXPECT_EQ(gamelib::ProcessMessages(), 0);
    keepGoing = false;
    EXPECT_EQ(gamelib::ProcessMessages(), -1);

    EXPECT_FALSE(gamelib::CloseRequested());
    // The request stays set until ClearCloseRequest takes it back.
    gamelib::headless::RequestClose();
    EXPECT_TRUE(gamelib::CloseRequested());
    gamelib::ClearCloseRequest();
    EXPECT_FALSE(gamelib::CloseRequested());

    gamelib::End();
    EXPECT_GE(gamelib::GraphicsApiLevel(), 3);
    EXPECT_EQ(gamelib::ProcessMessages(), 0);  // the hook went with End
}

TEST(HeadlessControls, WaitingForAHelperProgramRunsNoUpdateStep) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::End();
    ASSERT_EQ(gamelib::Start(), 0);
    int hookRuns = 0;
    gamelib::headless::SetMessageHook([&] {
        ++hookRuns;
        return true;
    });
    gamelib::headless::SetClock(5000000);
    // While minimised, each KeepWindowAlive presents once yet runs no message pump: the hook never
    // runs and the clock set above stays put.
    gamelib::MinimizeWindow();
    EXPECT_TRUE(gamelib::IsMinimized());
    const int64_t presents = gamelib::headless::PresentCount();
    for (int i = 0; i < 3; ++i) gamelib::KeepWindowAlive();
    EXPECT_EQ(gamelib::headless::PresentCount(), presents + 3);
    EXPECT_EQ(hookRuns, 0);
    EXPECT_EQ(gamelib::NowMicros(), 5000000);
    gamelib::RestoreWindow();
    EXPECT_FALSE(gamelib::IsMinimized());
    gamelib::End();
}

}  // namespace
