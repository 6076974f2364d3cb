// A choice played in the date scene itself: the buttons with their heart costs and route rules,
// the push with its heart burst and the jump, decided by mouse and by keys; and the burst's
// hearts on their own.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "adv/HeartParticleBurst.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseState.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneADV.h"
#include "script/ADVEngine.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseButton;
using gamelib::headless::InjectMouseMove;

// Choice button k stands at (175, 96 + 65 k); a point on its face away from the caption.
constexpr int kButtonX = 300;
int ButtonY(int k) {
    return 96 + 65 * k + 14;
}

// One choice of the given conditions and effects, then the wait.
std::string OneChoice(const std::string& conditions, const std::string& effects) {
    return "#0\n[SelectionAdd]はい," + conditions + "," + effects + ",L\n[SelectionStandby]\n" +
           "#1\n[Label]L\n[Click]\n";
}

// The button drawn by itself on a cleared screen of the work screen's size.
std::vector<Pixel> DrawnAlone(ObjADVSelectionButton& b) {
    const int saved = gamelib::GetDrawTarget();
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    gamelib::SetDrawTarget(screen);
    gamelib::ClearDrawTarget();
    b.Draw();
    std::vector<Pixel> px;
    int w = 0, h = 0;
    gamelib::ReadPixels(screen, &px, &w, &h);
    gamelib::SetDrawTarget(saved);
    gamelib::ReleasePicture(screen);
    return px;
}

// The pips a button shows under its cost box: 'F' full, 'H' half, 'E' empty, '-' none.
std::string Pips(ObjADVSelectionButton& b) {
    const std::vector<Pixel> px = DrawnAlone(b);
    const gamelib::SharedPicture sheet = GetCachedImage("data/img/costbox.png");
    std::string out;
    for (int k = 0; k < 5; ++k)
        out += SheetCellAt(px, gamelib::kWorkScreenWidth, b.left + 374 + 12 * k, b.top + 42, sheet,
                           0, 13, 10, {{91, 'E'}, {104, 'H'}, {117, 'F'}}, '-');
    return out;
}

// What the scene showed after one update.
struct Seen {
    int code = 0;
    uint32_t chunk = 0;
    int hp = 0, score = 0;
    bool chunk0Read = false;
    bool okPlaying = false, movePlaying = false;
    bool visible[2] = {};
    bool enabled[2] = {};
    int state[2] = {};
    int cost[2] = {};
    bool pushing[2] = {};
    std::deque<int> grid;
    bool gauge = false;
    bool burst = false;
    int particles = 0;
    int originX = 0, originY = 0;
    float particleY = 0;
    std::vector<std::u16string> lines;
};

// How a choice is played.
struct Play {
    int heartPoints = 5;
    bool byKeys = false;
    int pick = 0;  // the button a mouse takes; keys take the first selectable one
    // A click on the other button while the taken one plays its push.
    bool clickOtherDuringPush = false;
};

// Plays the fixture until the choice waits, then aims at the button and decides it. Returns
// what every update showed; *press is the update that saw the press. *greyed is true when,
// just before the press, button 0 drawn by itself showed its body and cost box in grey.
std::vector<Seen> PlayChoice(const Play& play, int* press, bool* greyed = nullptr) {
    std::vector<Seen> seen;
    SceneADV* scene = nullptr;
    enum Phase {
        kReading,
        kRelease,
        kWaiting,
        kAim,
        kPress,
        kPushing,
        kReleaseOther,
        kDone
    } phase = kReading;
    int pressIteration = -1;
    const int x = kButtonX, y = ButtonY(play.pick), otherY = ButtonY(1 - play.pick);
    RunLoop(
        kChoiceFixture,
        [&] {
            g_systemData->Modify().heartPoints = play.heartPoints;
            g_systemData->Modify().routeClearBits = 0;
            g_systemData->Modify().textSpeed = 1;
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
                s.hp = g_systemData->values().heartPoints;
                s.score = g_advEngine->actionScore;
                s.chunk0Read = g_systemData->IsChunkRead(0);
                s.okPlaying = gamelib::IsSoundPlaying(GetCachedSound("data/se/ok.wav")) == 1;
                s.movePlaying = gamelib::IsSoundPlaying(GetCachedSound("data/se/move.wav")) == 1;
                for (int k = 0; k < 2; ++k) {
                    const ObjADVSelectionButton& b = *scene->choiceButtons[k];
                    s.visible[k] = b.visible;
                    s.enabled[k] = b.enabled;
                    s.state[k] = b.state;
                    s.cost[k] = b.cost;
                    s.pushing[k] = b.pushing;
                }
                s.grid = scene->cursorGrid.cells;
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
                    if (play.byKeys) {
                        InjectKey(gamelib::kKeyDown, true);
                    } else {
                        InjectMouseMove(x, y);
                    }
                    phase = kAim;
                    break;
                case kAim:
                    if (greyed) {
                        const std::vector<Pixel> px = DrawnAlone(*scene->choiceButtons[0]);
                        const ObjADVSelectionButton& b = *scene->choiceButtons[0];
                        *greyed = true;
                        for (auto [gx, gy] :
                             {std::pair{200, 100}, std::pair{b.left + 365, b.top + 50}}) {
                            const Pixel p = px[size_t(gy * gamelib::kWorkScreenWidth + gx)];
                            *greyed = *greyed && p.r == p.g && p.g == p.b && p.a > 0;
                        }
                    }
                    if (play.byKeys) {
                        InjectKey(gamelib::kKeyDown, false);
                        InjectKey(gamelib::kKeyReturn, true);
                    } else {
                        InjectMouseButton(gamelib::kMouseLeft, x, y, true);
                    }
                    pressIteration = i;
                    phase = kPress;
                    break;
                case kPress:
                    InjectKey(gamelib::kKeyReturn, false);
                    InjectMouseButton(gamelib::kMouseLeft, x, y, false);
                    phase = play.clickOtherDuringPush ? kPushing : kDone;
                    break;
                case kPushing:
                    InjectMouseButton(gamelib::kMouseLeft, x, otherY, true);
                    phase = kReleaseOther;
                    break;
                case kReleaseOther:
                    InjectMouseButton(gamelib::kMouseLeft, x, otherY, false);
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
    const std::vector<Seen> seen = PlayChoice({}, &p);
    ASSERT_GT(p, 0);
    ASSERT_GT(int(seen.size()), p + 8);
    // Waiting, with the mouse just moved onto はい: it is selected with the move sound.
    const Seen& waiting = seen[p - 1];
    EXPECT_EQ(waiting.code, kAdvSelectionStandby);
    EXPECT_TRUE(waiting.visible[0] && waiting.enabled[0]);
    EXPECT_EQ(waiting.cost[0], 2);  // one full pip
    EXPECT_TRUE(waiting.visible[1]);
    EXPECT_EQ(waiting.cost[1], 0);  // no cost box
    EXPECT_EQ(waiting.grid, (std::deque<int>{0, 1}));
    EXPECT_FALSE(waiting.gauge);
    EXPECT_EQ(waiting.state[0], kButtonSelected);
    EXPECT_EQ(waiting.state[1], kButtonIdle);
    EXPECT_TRUE(waiting.movePlaying);
    EXPECT_FALSE(waiting.okPlaying);

    EXPECT_TRUE(seen[p].okPlaying);
    EXPECT_TRUE(seen[p].pushing[0]);
    EXPECT_FALSE(seen[p + 2].burst);
    EXPECT_TRUE(seen[p + 3].burst);
    EXPECT_EQ(seen[p + 3].particles, 1);
    EXPECT_EQ(seen[p + 3].originX, kButtonX);
    EXPECT_EQ(seen[p + 3].originY, ButtonY(0));
    EXPECT_EQ(seen[p + 3].particleY, float(ButtonY(0)));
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
    Play play;
    play.byKeys = true;
    const std::vector<Seen> seen = PlayChoice(play, &p);
    ASSERT_GT(int(seen.size()), p + 8);
    EXPECT_TRUE(seen[p].pushing[0]);
    EXPECT_EQ(seen[p + 3].particles, 1);
    EXPECT_EQ(seen[p + 3].originX, 625);
    EXPECT_EQ(seen[p + 3].originY, 117);
    EXPECT_EQ(seen[p + 6].hp, 3);
}

TEST(DateChoice, OtherButtonsIgnoreClicksDuringThePush) {
    int p = -1;
    Play play;
    play.clickOtherDuringPush = true;
    const std::vector<Seen> seen = PlayChoice(play, &p);
    ASSERT_GT(int(seen.size()), p + 8);
    for (int u = p; u <= p + 6; ++u) {
        SCOPED_TRACE("update " + std::to_string(u));
        EXPECT_FALSE(seen[u].pushing[1]);
        EXPECT_EQ(seen[u].state[1], kButtonIdle);
    }
    EXPECT_EQ(seen[p + 7].chunk, 1u);  // the first one's label
}

TEST(DateChoice, TooFewHeartsGreyTheChoiceButTheOtherStillWorks) {
    Play play;
    play.heartPoints = 1;
    // はい costs 2: greyed, left out of the key cursor's way, and a click on it does nothing.
    int p = -1;
    bool greyed = false;
    std::vector<Seen> seen = PlayChoice(play, &p, &greyed);
    ASSERT_GT(int(seen.size()), p + 8);
    EXPECT_TRUE(greyed);
    EXPECT_EQ(seen[p].state[0], kButtonDisabled);
    EXPECT_EQ(seen[p].grid, (std::deque<int>{1}));
    EXPECT_FALSE(seen[p].pushing[0]);
    EXPECT_FALSE(seen[p].okPlaying);
    EXPECT_EQ(seen.back().chunk, 0u);  // nothing chosen
    // いいえ is free and goes to its label, the hearts untouched.
    play.pick = 1;
    seen = PlayChoice(play, &p);
    ASSERT_GT(int(seen.size()), p + 8);
    EXPECT_TRUE(seen[p].pushing[1]);
    EXPECT_EQ(seen.back().chunk, 2u);
    EXPECT_FALSE(seen.back().visible[1]);
    EXPECT_EQ(seen.back().hp, 1);
}

TEST(DateChoice, RouteRulesCostsAndHearts) {
    struct Case {
        const char* conditions;
        const char* effects;
        int routeBits;
        bool visible;
        bool free;
        int cost;
        int hearts;
        const char* pips;  // on the screen; a hidden button shows none
    };
    const Case cases[] = {
        {"HP>=4|RC1=1", "LV+1", 0, false, true, 0, 0, "-----"},
        {"HP>=4|RC1=1", "LV+1", 1, true, true, 0, 0, "-----"},
        {"HP>=4|RC1=1", "LV+1", 3, true, false, 4, 1, "FFEEE"},
        {"HP>=4|RC2=1", "", 3, true, true, 0, 0, "-----"},
        {"HP>=4|RC2=1", "", 7, true, false, 4, 0, "FFEEE"},
        // Route 3's choices: hidden until route 3 is cleared, free until route 4 is.
        {"HP>=4|RC3=1", "LV+1", 3, false, true, 0, 0, "-----"},
        {"HP>=4|RC3=1", "LV+1", 7, true, true, 0, 0, "-----"},
        {"HP>=4|RC3=1", "LV+1", 15, true, false, 4, 1, "FFEEE"},
        {"HP>=4|RC4=1", "", 0, false, false, 4, 0, "-----"},
        {"HP>=4|SRC=1", "", 16, true, false, 4, 0, "FFEEE"},
        {"HP>=7", "LV+5", 0, true, false, 7, 0, "FFFHE"},
        {"HP>=10", "LV+1|LV+3", 0, true, false, 10, 3, "FFFFF"},
        {"HP>=1", "LV+2", 0, true, false, 1, 2, "HEEEE"},
        {"", "", 0, true, false, 0, 0, "-----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conditions) + " " + c.effects + " " +
                     std::to_string(c.routeBits));
        SceneADV* scene = nullptr;
        int code = 0;
        bool visible = false, free = false, gauge = false;
        int cost = -1, hearts = -1;
        std::string pips;
        RunLoop(
            OneChoice(c.conditions, c.effects),
            [&] {
                g_systemData->Modify().heartPoints = 20;
                g_systemData->Modify().routeClearBits = c.routeBits;
                auto made = std::make_unique<SceneADV>(false);
                scene = made.get();
                return made;
            },
            4,
            [&](int i) {
                if (i != 3) return;  // after updates 1 and 2
                ObjADVSelectionButton& b = *scene->choiceButtons[0];
                code = g_advEngine->CurrentCode();
                visible = b.visible;
                free = b.free;
                cost = b.cost;
                hearts = b.hearts;
                gauge = g_advEngine->showHeartGauge;
                pips = Pips(b);
            });
        EXPECT_EQ(code, kAdvSelectionStandby);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(free, c.free);
        EXPECT_EQ(cost, c.cost);
        EXPECT_EQ(hearts, c.hearts);
        EXPECT_EQ(pips, c.pips);
        // The gauge comes up for a cost once the first route is cleared.
        EXPECT_EQ(gauge, c.cost > 0 && (c.routeBits & 1) != 0);
    }
}

class HeartBurst : public UiFixture {};

TEST_F(HeartBurst, EveryHeartEndsWithin51Updates) {
    const gamelib::SharedPicture picture = GetCachedImage("data/img/particle_heart.png");
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::GetPictureSize(picture, &w, &h));
    for (uint32_t seed : {1u, 7u, 12345u}) {
        SCOPED_TRACE(seed);
        gamelib::SeedRandom(seed);
        HeartParticleBurst burst;
        burst.Emit(400, 300, 3, picture);
        for (int n = 0; n < 51; ++n) burst.Move();
        ASSERT_TRUE(burst.active);
        for (const auto& p : burst.particles) {
            EXPECT_EQ(p.alpha, 0.0f);
            EXPECT_EQ(p.y, float(-h));
            EXPECT_GE(p.thetaStep, 2.0f);
            EXPECT_LE(p.thetaStep, 2.9f + 1e-5f);
        }
        burst.Move();
        EXPECT_FALSE(burst.active);
    }
    HeartParticleBurst none;
    none.Emit(400, 300, 0, picture);
    EXPECT_TRUE(none.active);
    none.Move();
    EXPECT_FALSE(none.active);
}

}  // namespace
}  // namespace halvenne::uitest
