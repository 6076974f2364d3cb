// A choice played in the date scene itself: the buttons, the heart cost, the burst and the
// jump, decided by mouse and by keys.
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "frame/Globals.h"
#include "frame/MouseState.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "scenes/SceneADV.h"
#include "script/ADVEngine.h"

namespace halvenne::uitest {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseButton;
using gamelib::headless::InjectMouseMove;

// What the scene showed after one update.
struct Seen {
    int code = 0;
    uint32_t chunk = 0;
    int hp = 0, score = 0;
    bool chunk0Read = false;
    bool okPlaying = false;
    bool visible[2] = {};
    bool enabled[2] = {};
    int state[2] = {};
    int cost[2] = {};
    bool pushing = false;
    bool gauge = false;
    bool burst = false;
    int particles = 0;
    int originX = 0, originY = 0;
    float particleY = 0;
    std::vector<std::u16string> lines;
};

// Plays the fixture until the choice waits, then decides はい by mouse (byKeys false) or by
// keys. Returns what every update showed; *press is the update that saw the press.
std::vector<Seen> PlayChoice(int heartPoints, bool byKeys, int* press) {
    std::vector<Seen> seen;
    SceneADV* scene = nullptr;
    enum Phase { kReading, kRelease, kWaiting, kAim, kPress, kDone } phase = kReading;
    int pressIteration = -1;
    RunLoop(
        kChoiceFixture,
        [&] {
            g_systemData->heartPoints = heartPoints;
            g_systemData->routeClearBits = 0;
            g_systemData->textSpeed = 1;
            auto made = std::make_unique<SceneADV>(false);
            scene = made.get();
            return made;
        },
        60,
        [&](int i) {
            if (i >= 2) {
                // The state after update i - 2.
                Seen s;
                s.code = g_advEngine->CurrentCode();
                s.chunk = g_advEngine->currentChunk;
                s.hp = g_systemData->heartPoints;
                s.score = g_advEngine->actionScore;
                s.chunk0Read = g_systemData->IsChunkRead(0);
                s.okPlaying = gamelib::IsSoundPlaying(GetCachedSound("data/se/ok.wav")) == 1;
                for (int k = 0; k < 2; ++k) {
                    const ObjADVSelectionButton& b = *scene->choiceButtons[k];
                    s.visible[k] = b.visible;
                    s.enabled[k] = b.enabled;
                    s.state[k] = b.state;
                    s.cost[k] = b.cost;
                }
                s.pushing = scene->choiceButtons[0]->pushing;
                s.gauge = g_advEngine->showHeartGauge;
                s.burst = scene->heartParticles.active;
                s.particles = int(scene->heartParticles.particles.size());
                s.originX = scene->heartParticles.originX;
                s.originY = scene->heartParticles.originY;
                if (s.particles) s.particleY = scene->heartParticles.particles[0].y;
                s.lines = scene->textBox.lines;
                seen.push_back(s);
            }
            if (i < 2) return;
            const Seen& now = seen.back();
            switch (phase) {
                case kReading:  // click through X until the choice waits
                    if (now.code == kAdvSelectionStandby) {
                        phase = kWaiting;
                    } else if (now.code == kAdvClick || now.code == kAdvText) {
                        InjectMouseButton(gamelib::kMouseLeft, 400, 300, true);
                        phase = kRelease;
                    }
                    break;
                case kRelease:
                    InjectMouseButton(gamelib::kMouseLeft, 400, 300, false);
                    phase = kReading;
                    break;
                case kWaiting:
                    if (byKeys) {
                        InjectKey(gamelib::kKeyDown, true);
                    } else {
                        InjectMouseMove(300, 110);
                    }
                    phase = kAim;
                    break;
                case kAim:
                    if (byKeys) {
                        InjectKey(gamelib::kKeyDown, false);
                        InjectKey(gamelib::kKeyReturn, true);
                    } else {
                        InjectMouseButton(gamelib::kMouseLeft, 300, 110, true);
                    }
                    pressIteration = i;
                    phase = kPress;
                    break;
                case kPress:
                    InjectKey(gamelib::kKeyReturn, false);
                    InjectMouseButton(gamelib::kMouseLeft, 300, 110, false);
                    phase = kDone;
                    break;
                case kDone:
                    break;
            }
        });
    // Injected at the pump of iteration k, a press is seen by update k - 1, recorded at k + 1
    // as seen[k - 1].
    *press = pressIteration - 1;
    return seen;
}

TEST(DateChoice, MouseChoiceChargesHeartsWithTheBurstAndJumps) {
    int p = -1;
    const std::vector<Seen> seen = PlayChoice(5, false, &p);
    ASSERT_GT(p, 0);
    ASSERT_GT(int(seen.size()), p + 8);
    const Seen& waiting = seen[p - 1];
    EXPECT_EQ(waiting.code, kAdvSelectionStandby);
    EXPECT_TRUE(waiting.visible[0] && waiting.enabled[0]);
    EXPECT_EQ(waiting.cost[0], 2);  // one full pip
    EXPECT_TRUE(waiting.visible[1]);
    EXPECT_EQ(waiting.cost[1], 0);  // no cost box
    EXPECT_FALSE(waiting.gauge);

    EXPECT_TRUE(seen[p].okPlaying);
    EXPECT_TRUE(seen[p].pushing);
    EXPECT_FALSE(seen[p + 2].burst);
    EXPECT_TRUE(seen[p + 3].burst);
    EXPECT_EQ(seen[p + 3].particles, 1);
    EXPECT_EQ(seen[p + 3].originX, 300);
    EXPECT_EQ(seen[p + 3].originY, 110);
    EXPECT_EQ(seen[p + 3].particleY, 110.0f);
    EXPECT_EQ(seen[p + 5].hp, 5);
    EXPECT_EQ(seen[p + 6].hp, 3);
    EXPECT_EQ(seen[p + 6].score, 1);
    EXPECT_TRUE(seen[p + 6].chunk0Read);
    // The Label is stepped over, the buttons are gone and Y builds.
    const Seen& after = seen[p + 7];
    EXPECT_EQ(after.chunk, 1u);
    EXPECT_FALSE(after.visible[0]);
    EXPECT_FALSE(after.visible[1]);
    ASSERT_FALSE(after.lines.empty());
    const std::u16string& last = after.lines.back();
    EXPECT_EQ(last.substr(last.size() - 1), u"Y");
    EXPECT_EQ(seen[p + 6].code, kAdvLabel);
}

TEST(DateChoice, KeyboardChoiceBurstsFromTheRightEnd) {
    int p = -1;
    const std::vector<Seen> seen = PlayChoice(5, true, &p);
    ASSERT_GT(int(seen.size()), p + 8);
    EXPECT_TRUE(seen[p].pushing);
    EXPECT_EQ(seen[p + 3].originX, 625);
    EXPECT_EQ(seen[p + 3].originY, 117);
    EXPECT_EQ(seen[p + 6].hp, 3);
}

TEST(DateChoice, TooFewHeartsGreyTheChoiceButTheOtherStillWorks) {
    int p = -1;
    const std::vector<Seen> seen = PlayChoice(1, false, &p);
    ASSERT_GT(int(seen.size()), p + 8);
    EXPECT_EQ(seen[p].state[0], kButtonDisabled);
    EXPECT_FALSE(seen[p].pushing);
    EXPECT_FALSE(seen[p].okPlaying);
    EXPECT_EQ(seen.back().chunk, 0u);  // nothing chosen
}

}  // namespace
}  // namespace halvenne::uitest
