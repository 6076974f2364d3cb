// Condition texts, effect texts, counters, endings and the route record.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdvTestSupport.h"
#include "script/ADVCondition.h"

using namespace halvenne;
using advtest::EngineTest;

namespace {

// The state a condition is tested against; unnamed values keep a fresh play's.
struct World {
    int heartPoints = 0;
    int routeBits = 0;
    int ci = 0, da = 0, ca = 0;
    // LV terms use the sum of these two, so the default 2 plus an actionScore of 2 reaches LV 4.
    int intimacy = 2, actionScore = 0;
    int hand = 0, horb = 0;
    int looks[6] = {-1, -1, -1, -1, -1, -1};  // hair, body, nose, mouth, front hair, eye
};

// Indexes World::looks in the same order as the pointer array that copies the looks into the
// couple.
enum LookPart { kHair, kBody, kNose, kMouth, kFrontHair, kEye };

// Takes the world by value, so the base world a case is built from stays unchanged.
World WithLook(World world, LookPart part, int value) {
    world.looks[part] = value;
    return world;
}

World WithRoutes(int bits) {
    World world;
    world.routeBits = bits;
    return world;
}

}  // namespace

// Each world is the plain one with one or two values changed, and each case pairs a condition with
// the world it is tested in.
TEST_F(EngineTest, ConditionTerms) {
    const World plain;
    World hp6 = plain;
    hp6.heartPoints = 6;
    World hp5 = plain;
    hp5.heartPoints = 5;
    World route1 = plain;
    route1.routeBits = 1;
    World special = plain;
    special.routeBits = 16;
    World lv4 = plain;
    lv4.actionScore = 2;
    World lv3 = plain;
    lv3.actionScore = 1;
    World lvHuge = plain;
    lvHuge.intimacy = INT_MAX;
    lvHuge.actionScore = INT_MAX;
    World counters = plain;
    counters.ci = 2;
    counters.da = 3;
    counters.ca = 7;
    World hands = plain;
    hands.hand = 1;
    hands.horb = -2;
    // Worlds for the look terms: every part 0; hair 4 and the rest 0; nose 6 and mouth 1 and the
    // rest 0; no part at 0; and body 5 with the rest 0.
    World allZero = plain;
    for (int& i : allZero.looks) i = 0;
    World zeroN = allZero;
    zeroN.looks[0] = 4;
    World zeroN2 = allZero;
    zeroN2.looks[2] = 6;  // nose 6 still counts
    zeroN2.looks[3] = 1;
    World noZero = plain;
    for (int& i : noZero.looks) i = 1;
    World body5 = allZero;
    body5.looks[1] = 5;

    struct Case {
        const char16_t* condition;
        World world;
        bool holds;
    };
    // Route terms read one bit each: RC1 bit 1, RC2 bit 2, RC3 bit 4, RC4 bit 8 and SRC bit 16.
    // They compare the bit only with 0 or 1, so RC1=2 never holds. Terms are joined by |, and one
    // failing term fails the whole condition.
    std::vector<Case> cases = {
        {u"", plain, true},
        {u"|", plain, true},
        {u"XYZ=1", plain, true},  // unknown keys hold
        {u"HP>5", hp6, true},
        {u"HP>5", hp5, false},
        {u"HP>=5", plain, true},  // the button compares the cost, not the condition
        {u"RC1=1", route1, true},
        {u"RC1=1", plain, false},
        {u"RC1=0", plain, true},
        {u"RC1=2", route1, false},
        {u"RC1=1 ", route1, false},  // a trailing blank makes the number 0
        {u"RC1=1 ", plain, true},
        {u"RC2=0|RC3=0|RC4=0", route1, true},
        {u"RC2=1", WithRoutes(2), true},
        {u"RC3=1", WithRoutes(4), true},
        {u"RC3=1", WithRoutes(8), false},
        {u"RC4=1", WithRoutes(8), true},
        {u"RC4=1", WithRoutes(4), false},
        {u"SRC=1", special, true},
        {u"SRC=1", route1, false},
        {u"LV>=4", lv4, true},
        {u"LV>=4", lv3, false},
        {u"LV>=2147483647", lvHuge, true},  // the sum does not wrap around
        {u"CI=2|DA=3", counters, true},
        {u"RC1=1|CI=2", counters, false},
        {u"CA=0", counters, true},  // CA terms compare with 0, whatever the counter
        {u"CA=7", counters, false},
        {u"HAND=1|HORB=-2", hands, true},
        {u"HAND=0", hands, false},
        {u"ZERO=1", allZero, true},
        {u"ZERO=1", zeroN, false},
        {u"ZERON=1", zeroN, true},
        {u"ZERON=1", allZero, false},
        {u"ZERON2=1", zeroN2, true},
        {u"ZERON2=1", noZero, false},
        {u"ZNO23>5", allZero, true},
        {u"ZNO23>6", allZero, false},
        {u"ZNO23>-10", noZero, false},  // needs some part at 0
        {u"ZNO23>-1", body5, true},     // body 5 costs five: 3 + 1 + 1 - 5 = 0
        {u"ZNO23>0", body5, false},
        // Eyes 4 to 6 cost one (3 + 1 + 1 - 1 = 4), other eyes nothing but the plain eye's one.
        {u"ZNO23>3", WithLook(allZero, kEye, 4), true},
        {u"ZNO23>4", WithLook(allZero, kEye, 4), false},
        {u"ZNO23>4", WithLook(allZero, kEye, 5), false},
        {u"ZNO23>4", WithLook(allZero, kEye, 6), false},
        {u"ZNO23>4", WithLook(allZero, kEye, 3), true},
        {u"ZNO23>4", WithLook(allZero, kEye, 7), true},
        // Front hair 4 and 5 cost one (6 - 1 = 5); the others nothing.
        {u"ZNO23>4", WithLook(allZero, kFrontHair, 4), true},
        {u"ZNO23>5", WithLook(allZero, kFrontHair, 4), false},
        {u"ZNO23>5", WithLook(allZero, kFrontHair, 5), false},
        {u"ZNO23>5", WithLook(allZero, kFrontHair, 3), true},
        {u"ZNO23>5", WithLook(allZero, kFrontHair, 6), true},
        {u"FIG=5", body5, true},
        {u"FIG=0", body5, false},
    };
    // ZERON2 allows noses 0, 1, 6 and 7, and every mouth but 2, 3 and 5.
    for (int nose = 0; nose <= 8; ++nose) {
        // Adds ZERON2 cases over noses 0..8 and mouths 0..7, with every other part at 0.
        const bool allowed = nose == 0 || nose == 1 || nose == 6 || nose == 7;
        cases.push_back({u"ZERON2=1", WithLook(allZero, kNose, nose), allowed});
    }
    for (int mouth = 0; mouth <= 7; ++mouth) {
        const bool allowed = mouth != 2 && mouth != 3 && mouth != 5;
        cases.push_back({u"ZERON2=1", WithLook(allZero, kMouth, mouth), allowed});
    }
    // Before each condition is evaluated, the world is written into the settings record, the
    // engine's counters and score, and the couple; nothing else is reset between cases.
    for (const Case& c : cases) {
        system->Modify().heartPoints = c.world.heartPoints;
        system->Modify().routeClearBits = c.world.routeBits;
        engine.counters[kCounterCI] = c.world.ci;
        engine.counters[kCounterDA] = c.world.da;
        engine.counters[kCounterCA] = c.world.ca;
        engine.actionScore = c.world.actionScore;
        couple->intimacy = c.world.intimacy;
        couple->hand = c.world.hand;
        couple->horb = c.world.horb;
        // Same order as LookPart and World::looks.
        int* looks[] = {&couple->hair,  &couple->body,      &couple->nose,
                        &couple->mouth, &couple->frontHair, &couple->eye};
        for (int i = 0; i < 6; ++i) *looks[i] = c.world.looks[i];
        const std::u16string condition = c.condition;
        // The failure message narrows the condition unit by unit, which reads correctly because
        // every condition here is ASCII.
        EXPECT_EQ(engine.EvaluateCondition(condition), c.holds)
            << std::string(condition.begin(), condition.end()) << " with looks "
            << ::testing::PrintToString(std::vector<int>(c.world.looks, c.world.looks + 6))
            << " and routes " << c.world.routeBits;
    }
}

// HasRouteTerm needs no engine. It looks for an RC1, RC2 or RC3 key anywhere in the list, whatever
// its value; RC4, SRC and a longer key such as XRC1 do not count.
TEST(ADVCondition, RouteTermsAreOnlyTheFirstThreeRoutes) {
    struct Case {
        const char16_t* condition;
        bool route;
    } cases[] = {
        {u"HP>=3|RC2=0", true},  {u"RC1=1", true}, {u"RC3=9", true},   {u"RC4=1", false},
        {u"SRC=1|HP>=2", false}, {u"", false},     {u"XRC1=1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HasRouteTerm(c.condition), c.route);
}

// Heart points stay within 0..1000: 998 + 5 gives 1000, 2 - 3 gives 0, and subtracting INT_MIN
// from 5 lands on 1000 rather than overflowing.
TEST_F(EngineTest, EffectTerms) {
    struct Case {
        const char16_t* effect;
        int heartPointsBefore;
        int heartPointsAfter;
    } points[] = {
        {u"HP-3", 2, 0},
        {u"HP+5", 998, 1000},
        {u"HP+-5", 10, 5},  // a negative number works as written
        {u"HP+2|HP+2", 0, 4},
        {u"HP+2147483647", 999, 1000},  // no overflow on the way
        {u"HP--2147483648", 5, 1000},
        {u"HP-2147483647|HP-2147483647", 5, 0},
    };
    for (const Case& c : points) {
        system->Modify().heartPoints = c.heartPointsBefore;
        engine.ApplyEffect(c.effect);
        EXPECT_EQ(system->values().heartPoints, c.heartPointsAfter);
    }

    // The empty term between || is passed over, and the later DA=3 overwrites the earlier DA=2.
    engine.ApplyEffect(u"DA=2|CA=1||PEACE=-4|DA=3");
    EXPECT_EQ(engine.counters[kCounterDA], 3);
    EXPECT_EQ(engine.counters[kCounterCA], 1);
    EXPECT_EQ(engine.counters[kCounterPEACE], -4);
    // Tags must match in case, so "da" finds nothing, and LV is not a counter; both read 0.
    EXPECT_EQ(engine.CounterByTag(u"PEACE"), -4);
    EXPECT_EQ(engine.CounterByTag(u"da"), 0);
    EXPECT_EQ(engine.CounterByTag(u"LV"), 0);

    // LV effects add to actionScore and stop at INT_MAX.
    engine.ApplyEffect(u"LV+2");
    engine.ApplyEffect(u"LV+2");
    EXPECT_EQ(engine.actionScore, 4);
    engine.ApplyEffect(u"LV+2147483647");
    EXPECT_EQ(engine.actionScore, INT_MAX);

    engine.ApplyEffect(u"HAND=3|HORB=4|EN=5");
    EXPECT_EQ(couple->hand, 3);
    EXPECT_EQ(couple->horb, 4);
    EXPECT_EQ(engine.counters[kCounterEN], 5);  // "EN=" is not taken for "END="
    EXPECT_TRUE(engine.endingTitle.empty());
}

// Indexes 0 to 9 pick a title and kind; 10 and -1 leave what END=9 set. END never touches the EN
// counter.
TEST_F(EngineTest, EndingEffects) {
    struct Case {
        const char16_t* effect;
        std::u16string title, kind;
    } cases[] = {
        {u"END=0", u"第一印象", u"NORMAL END"},
        {u"END=8", u"最高の彼女", u"TRUE END"},
        {u"END=9", u"スタートライン", u"HAPPY END+"},
        {u"END=10", u"スタートライン", u"HAPPY END+"},  // out of the table: unchanged
        {u"END=-1", u"スタートライン", u"HAPPY END+"},
    };
    for (const Case& c : cases) {
        engine.ApplyEffect(c.effect);
        EXPECT_EQ(engine.endingTitle, c.title);
        EXPECT_EQ(engine.endingKind, c.kind);
    }
    EXPECT_EQ(engine.counters[kCounterEN], 0);
}

// DA 0 to 4 each set route bit 1 << DA, and DA 4 also sets ending bit 512; any other DA records
// nothing. Saving before each case makes clean() report only what RecordRouteClear changed.
TEST_F(EngineTest, RouteClearByCounterDA) {
    struct Case {
        int da;
        int routeBits;
        int endingBits;
        bool clean;
    } cases[] = {
        {0, 1, 0, false},    {1, 2, 0, false}, {2, 4, 0, false}, {3, 8, 0, false},
        {4, 16, 512, false}, {5, 0, 0, true},  {-1, 0, 0, true},
    };
    for (const Case& c : cases) {
        system->Modify().routeClearBits = 0;
        system->Modify().endingsSeenBits = 0;
        ASSERT_TRUE(system->Save());
        engine.counters[kCounterDA] = c.da;
        engine.RecordRouteClear();
        EXPECT_EQ(system->values().routeClearBits, c.routeBits) << c.da;
        EXPECT_EQ(system->values().endingsSeenBits, c.endingBits) << c.da;
        EXPECT_EQ(system->clean(), c.clean) << c.da;
    }
}

// Without the fixture no settings record or couple is installed; conditions still return an answer
// and effects still reach the engine's own counters.
TEST(ADVEngineAlone, ConditionsAndEffectsWithoutGlobalsDoNotCrash) {
    ADVEngine engine;
    EXPECT_TRUE(engine.EvaluateCondition(u"HP>=1|LV>=2"));
    EXPECT_FALSE(engine.EvaluateCondition(u"HP>0"));
    engine.ApplyEffect(u"HP+5|HAND=1|DA=4");
    engine.RecordRouteClear();
    EXPECT_EQ(engine.counters[kCounterDA], 4);
}
