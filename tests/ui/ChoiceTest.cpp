// Choice buttons with their heart costs and route rules, the push with its heart burst, and
// the choice handed to the engine, with the date's choice handling reduced to its core.
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "adv/HeartParticleBurst.h"
#include "adv/ObjADVSelectionButton.h"
#include "frame/AbsControlWindow.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "script/ADVEngine.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

// One choice of the given conditions and effects, then the wait.
std::string OneChoice(const std::string& conditions, const std::string& effects) {
    // Chunk #0 adds one choice labelled はい that jumps to L and then waits; chunk #1 holds L and a
    // click. For example, OneChoice("HP>=7", "LV+5") yields "[SelectionAdd]はい,HP>=7,LV+5,L".
    return "#0\n[SelectionAdd]はい," + conditions + "," + effects + ",L\n[SelectionStandby]\n" +
           "#1\n[Label]L\n[Click]\n";
}

// The date scene's part in a choice: texts and clicks pass at once, each SelectionAdd fills
// the next button (selectable ones go into the cursor grid), the wait updates all four, the
// hearts move, and after the jump the buttons are cleared, labels stepped over and the next
// click waits.
struct ChoiceStage {
    // Button k sits at x 175 and y 96 + 65k, that is at 96, 161, 226 and 291.
    ChoiceStage() : layer(false) {
        for (int k = 0; k < 4; ++k)
            buttons[k] =
                std::make_unique<ObjADVSelectionButton>(k, 175, 96 + 65 * k, &layer, &burst);
    }
    void Update() {
        ADVEngine& engine = *g_advEngine;
        // The hover id is cleared before the cursor and any button update, so only a button
        // updated this frame can claim it.
        HoveredButtonId = -1;
        layer.cursor.Update();
        UpdateMouseIdle();
        if (burst.active) burst.Move();
        // Once a choice has jumped, the buttons, the count and the cursor grid are reset and the
        // gauge is hidden before any new record is read.
        if (engine.jumpTaken) {
            for (auto& b : buttons) b->Clear();
            count = 0;
            layer.cursorGrid = CursorGrid();
            engine.jumpTaken = false;
            engine.showHeartGauge = false;
            stopAtClick = true;  // the text after the choice waits
        }
        // At most 20 records are handled per update, so a run of passable records cannot stall the
        // frame.
        for (int guard = 0; guard < 20; ++guard) {
            const int32_t code = engine.CurrentCode();
            if (code == kAdvText) {
                textsShown.push_back(engine.GetCurrentText());
                engine.ConsumeRecord(kCursorText);
                engine.Advance();
            } else if (code == kAdvClick && !stopAtClick) {
                engine.Advance();
            } else if (code == kAdvLabel) {
                engine.Advance();
            } else if (code == kAdvSelectionAdd && count < 4) {
                ObjADVSelectionButton& b = *buttons[count];
                b.Update();
                if (b.visible && b.enabled) {
                    // The grid is one column with a row for each selectable button, and its cells
                    // hold button indices; with button 0 disabled the cells are {1}, as
                    // TooFewHeartsGreyTheChoiceAndItsCostBox checks.
                    layer.cursorGrid.columns = 1;
                    layer.cursorGrid.rows += 1;
                    layer.cursorGrid.cells.push_back(count);
                }
                ++count;
            } else {
                break;
            }
        }
        // All four buttons take input only while the engine waits at SelectionStandby.
        if (engine.CurrentCode() == kAdvSelectionStandby)
            for (auto& b : buttons) b->Update();
    }
    ObjADVSelectionButton& operator[](int k) { return *buttons[k]; }

    AbsControlWindow layer;
    HeartParticleBurst burst;
    std::unique_ptr<ObjADVSelectionButton> buttons[4];
    int count = 0;
    bool stopAtClick = true;
    std::vector<std::u16string> textsShown;
};

class ChoiceTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        InjectMouseMove(790, 590);
        Poll();
    }
    // The script is loaded before ResetForNewPlay, and hearts and route bits are set before the
    // first Step, so the SelectionAdd conditions see them.
    void Load(const std::string& script, int heartPoints, int routeBits) {
        g_advEngine->LoadScriptBytes(script);
        g_advEngine->ResetForNewPlay();
        g_advEngine->showHeartGauge = false;
        g_systemData->heartPoints = heartPoints;
        g_systemData->routeClearBits = routeBits;
        stage = std::make_unique<ChoiceStage>();
        stage->stopAtClick = false;
        Step();
    }
    void Step() {
        Poll();
        stage->Update();
    }
    // The pips drawn under a button: 'F' full, 'H' half, 'E' empty, '-' none.
    std::string Pips(ObjADVSelectionButton& b) {
        const int screen = gamelib::CreateScreen(800, 600, true);
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        b.Draw();
        std::vector<Pixel> px, sheet;
        int w, h, sw, sh;
        gamelib::ReadPixels(screen, &px, &w, &h);
        gamelib::ReadPixels(GetCachedImage("data/img/costbox.png"), &sheet, &sw, &sh);
        std::string out;
        for (int k = 0; k < 5; ++k) {
            char found = '-';
            for (auto [cellX, name] :
                 {std::pair{91, 'E'}, std::pair{104, 'H'}, std::pair{117, 'F'}}) {
                bool same = true;
                for (int y = 0; y < 10 && same; ++y)
                    for (int x = 0; x < 13 && same; ++x) {
                        const Pixel want = sheet[size_t(y * sw + cellX + x)];
                        same = want.a != 255 ||
                               px[size_t((b.top + 42 + y) * w + b.left + 374 + 12 * k + x)] == want;
                    }
                // A later cell overrides an earlier match, so the order E, H, F decides when more
                // than one cell matches.
                if (same) found = name;
            }
            out += found;
        }
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::ReleasePicture(screen);
        return out;
    }

    std::unique_ptr<ChoiceStage> stage;
};

// Every case loads with 20 hearts. The pips show cost at two points each, a full pip for 2 and a
// half for 1; for cost 7 that is three full (6), one half (1) and one empty, "FFFHE".
TEST_F(ChoiceTest, RouteRulesCostsAndHearts) {
    struct Case {
        const char* conditions;
        const char* effects;
        int routeBits;
        bool visible;
        bool free;
        int cost;
        int hearts;
        const char* pips;
    };
    const Case cases[] = {
        {"HP>=4|RC1=1", "LV+1", 0, false, true, 0, 0, "-----"},
        {"HP>=4|RC1=1", "LV+1", 1, true, true, 0, 0, "-----"},
        {"HP>=4|RC1=1", "LV+1", 3, true, false, 4, 1, "FFEEE"},
        {"HP>=4|RC2=1", "", 3, true, true, 0, 0, "-----"},
        {"HP>=4|RC4=1", "", 0, false, false, 4, 0, "FFEEE"},
        {"HP>=4|SRC=1", "", 16, true, false, 4, 0, "FFEEE"},
        {"HP>=7", "LV+5", 0, true, false, 7, 0, "FFFHE"},
        {"HP>=10", "LV+1|LV+3", 0, true, false, 10, 3, "FFFFF"},
        {"HP>=1", "LV+2", 0, true, false, 1, 2, "HEEEE"},
        {"", "", 0, true, false, 0, 0, "-----"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conditions) + " " + c.effects + " " +
                     std::to_string(c.routeBits));
        Load(OneChoice(c.conditions, c.effects), 20, c.routeBits);
        ObjADVSelectionButton& b = (*stage)[0];
        EXPECT_EQ(b.visible, c.visible);
        EXPECT_EQ(b.free, c.free);
        EXPECT_EQ(b.cost, c.cost);
        EXPECT_EQ(b.hearts, c.hearts);
        // The button is forced visible so that hidden buttons still draw their pips.
        b.visible = true;  // the pips of hidden ones too
        EXPECT_EQ(Pips(b), c.pips);
        // The gauge comes up for a cost once the first route is cleared.
        EXPECT_EQ(g_advEngine->showHeartGauge, c.cost > 0 && (c.routeBits & 1) != 0);
    }
}

// With only 1 heart, はい, which costs 2 in the fixture, is disabled and left out of the cursor
// grid.
TEST_F(ChoiceTest, TooFewHeartsGreyTheChoiceAndItsCostBox) {
    Load(kChoiceFixture, 1, 0);
    ObjADVSelectionButton& yes = (*stage)[0];
    ObjADVSelectionButton& no = (*stage)[1];
    EXPECT_EQ(yes.state, kButtonDisabled);
    EXPECT_EQ(stage->layer.cursorGrid.cells, (std::deque<int>{1}));
    // (200, 110) is on はい, which spans down from y 96, so the click must have no effect.
    InjectMouseClick(gamelib::kMouseLeft, 200, 110);
    Step();
    EXPECT_FALSE(yes.pushing);
    EXPECT_FALSE(Playing("data/se/ok.wav"));
    // The greyed body and cost box are drawn in grey.
    const int screen = gamelib::CreateScreen(800, 600, true);
    gamelib::SetDrawTarget(screen);
    gamelib::ClearDrawTarget();
    yes.Draw();
    // (200, 100) lies in the body and (left + 365, top + 50) in the cost box; both must be grey
    // and visible.
    for (auto [x, y] : {std::pair{200, 100}, std::pair{yes.left + 365, yes.top + 50}}) {
        const Pixel p = PixelAt(screen, x, y);
        EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
        EXPECT_GT(p.a, 0);
    }
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);

    // y 181 lies on the second button; eight updates cover its push and the jump to chunk 2, and
    // since it costs nothing the hearts stay at 1.
    InjectMouseClick(gamelib::kMouseLeft, 200, 96 + 65 + 20);
    for (int n = 0; n < 8; ++n) Step();
    EXPECT_EQ(g_advEngine->currentChunk, 2u);
    EXPECT_FALSE(no.visible);
    EXPECT_EQ(g_systemData->heartPoints, 1);
}

// With no mouse click, the burst starts at (625, 117), at the button's right end.
TEST_F(ChoiceTest, KeyboardDecideStartsTheHeartsAtTheButtonsRightEnd) {
    Load(kChoiceFixture, 5, 0);
    InjectKey(gamelib::kKeyDown, true);  // places the cursor on the first row
    Step();
    InjectKey(gamelib::kKeyDown, false);
    InjectKey(gamelib::kKeyReturn, true);
    Step();
    EXPECT_TRUE((*stage)[0].pushing);
    // The burst becomes active on the third update after the push, matching seen[p + 3] in the
    // loop test.
    for (int n = 0; n < 3; ++n) Step();
    ASSERT_TRUE(stage->burst.active);
    ASSERT_EQ(stage->burst.particles.size(), 1u);
    EXPECT_EQ(stage->burst.originX, 625);
    EXPECT_EQ(stage->burst.originY, 117);
}

TEST_F(ChoiceTest, HoverPlaysTheMoveSoundAndSelects) {
    Load(kChoiceFixture, 5, 0);
    InjectMouseMove(300, 96 + 65 + 20);
    Step();
    EXPECT_EQ((*stage)[1].state, kButtonSelected);
    EXPECT_EQ((*stage)[0].state, kButtonIdle);
    EXPECT_TRUE(Playing("data/se/move.wav"));
    EXPECT_FALSE(Playing("data/se/ok.wav"));
}

// While button 0 is pushing, a click on button 1 is ignored, so the jump goes to chunk 1, the
// first button's label.
TEST_F(ChoiceTest, OtherButtonsIgnoreClicksDuringThePush) {
    Load(kChoiceFixture, 5, 0);
    InjectMouseClick(gamelib::kMouseLeft, 300, 110);
    Step();
    ASSERT_TRUE((*stage)[0].pushing);
    InjectMouseClick(gamelib::kMouseLeft, 300, 96 + 65 + 20);
    Step();
    EXPECT_FALSE((*stage)[1].pushing);
    EXPECT_EQ((*stage)[1].state, kButtonIdle);
    for (int n = 0; n < 5; ++n) Step();
    EXPECT_EQ(g_advEngine->currentChunk, 1u);  // the first one's label
}

// For each seed, every particle has alpha 0 and sits at y = -h after 51 moves while the burst is
// still active; the 52nd move ends it. A burst emitted with a count of 0 also ends on its first
// move.
TEST_F(ChoiceTest, EveryHeartEndsWithin51Updates) {
    const int picture = GetCachedImage("data/img/particle_heart.png");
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

// The fixture script through the real frame loop: a click on はい in update p.
TEST(ChoiceLoop, MouseChoiceChargesHeartsWithTheBurstAndJumps) {
    struct Seen {
        int hp = 0, score = 0, chunk = 0, particles = 0;
        bool okPlaying = false, chunk0Read = false, pushing = false;
        bool b0Visible = false, b0Enabled = false, b1Visible = false;
        int b0Cost = 0, b1Cost = 0;
        bool gauge = false, burstActive = false;
        float particleX = 0, particleY = 0;
    };
    std::vector<Seen> seen;
    ChoiceStage* stage = nullptr;
    // The press on iteration 3 shows up as seen[2], which is why p is kPressIteration - 1.
    constexpr int kPressIteration = 3;  // update p = 2
    RunLoop(
        kChoiceFixture,
        [&] {
            g_advEngine->ResetForNewPlay();
            g_systemData->heartPoints = 5;
            g_systemData->routeClearBits = 0;
            g_systemData->clean = true;
            auto scene = std::make_unique<CallbackScene>();
            // The stage is owned through a shared pointer held by the callback and created on the
            // first update; the raw pointer stage is kept for reading state inside the callback.
            auto owned = std::make_shared<std::unique_ptr<ChoiceStage>>();
            scene->update = [&seen, &stage, owned] {
                if (!*owned) {
                    *owned = std::make_unique<ChoiceStage>();
                    (*owned)->stopAtClick = false;
                    stage = owned->get();
                }
                stage->Update();
                Seen s;
                s.hp = g_systemData->heartPoints;
                s.score = g_advEngine->actionScore;
                s.chunk = int(g_advEngine->currentChunk);
                s.okPlaying = gamelib::IsSoundPlaying(GetCachedSound("data/se/ok.wav")) == 1;
                s.chunk0Read = g_systemData->IsChunkRead(0);
                s.pushing = (*stage)[0].pushing;
                s.b0Visible = (*stage)[0].visible;
                s.b0Enabled = (*stage)[0].enabled;
                s.b1Visible = (*stage)[1].visible;
                s.b0Cost = (*stage)[0].cost;
                s.b1Cost = (*stage)[1].cost;
                s.gauge = g_advEngine->showHeartGauge;
                s.burstActive = stage->burst.active;
                s.particles = int(stage->burst.particles.size());
                if (!stage->burst.particles.empty()) {
                    s.particleX = stage->burst.particles[0].x;
                    s.particleY = stage->burst.particles[0].y;
                }
                seen.push_back(s);
                if (g_systemData) g_systemData->clean = true;
            };
            return scene;
        },
        14,
        [](int i) {
            // The mouse moves onto はい at iteration 1, before the click at iteration 3.
            if (i == 1) InjectMouseMove(300, 110);
            if (i == kPressIteration) InjectMouseClick(gamelib::kMouseLeft, 300, 110);
        });
    const int p = kPressIteration - 1;
    // The checks read entries up to seen[p + 7], so at least p + 8 entries are needed.
    ASSERT_GE(int(seen.size()), p + 8);
    // After X's Click: はい with one full pip, いいえ without a cost box, no gauge.
    EXPECT_TRUE(seen[0].b0Visible);
    EXPECT_TRUE(seen[0].b0Enabled);
    EXPECT_EQ(seen[0].b0Cost, 2);
    EXPECT_TRUE(seen[0].b1Visible);
    EXPECT_EQ(seen[0].b1Cost, 0);
    EXPECT_FALSE(seen[0].gauge);
    // The ok sound and the push begin on the update of the click.
    EXPECT_TRUE(seen[p].okPlaying);
    EXPECT_TRUE(seen[p].pushing);
    EXPECT_FALSE(seen[p + 2].burstActive);
    // The burst appears three updates after the push, with one particle still at the click point.
    EXPECT_TRUE(seen[p + 3].burstActive);
    EXPECT_EQ(seen[p + 3].particles, 1);
    EXPECT_EQ(seen[p + 3].particleX, 300.0f);  // not moved yet: at the click point
    EXPECT_EQ(seen[p + 3].particleY, 110.0f);
    EXPECT_EQ(seen[p + 5].hp, 5);
    // The cost of 2 is taken at p + 6, bringing hearts from 5 to 3 in the same update as the
    // score, the chunk-read mark and the jump to chunk 1.
    EXPECT_EQ(seen[p + 6].hp, 3);
    EXPECT_EQ(seen[p + 6].score, 1);
    EXPECT_TRUE(seen[p + 6].chunk0Read);
    EXPECT_EQ(seen[p + 6].chunk, 1);
    // One update after the jump, the stage has cleared both buttons.
    EXPECT_FALSE(seen[p + 7].b0Visible);
    EXPECT_FALSE(seen[p + 7].b1Visible);
}

}  // namespace
}  // namespace halvenne::uitest
