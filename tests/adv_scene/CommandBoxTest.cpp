// The command strip under the date's text box, played as a player would: its five buttons
// from mouse, keys and pad, their labels, key hints and greyed states, and the faces they draw.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AdvSceneHarness.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/MouseCursorState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "ui/PartsADVTextBoxCommandButton.h"

namespace halvenne::advtest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectKeyTap;
using gamelib::headless::InjectMouseClick;

// Waits at a Click of chunk 0 from update 2 on, with a Text behind it to move to.
constexpr const char* kWaitingScript = "#\n[Text]a\n[Click]\n[Text]b\n[Click]\n";

// The middle of button k of the strip (box at 67, 495).
int ButtonCentreX(int kind) {
    // The strip starts 35 pixels into the box at x 67 and its buttons stand 100 apart; adding 48
    // puts the point in the middle of a button 96 wide. For kind 2, the backlog button, this gives
    // 67 + 35 + 200 + 48 = 350. That is the same x the backlog test clicks at (350, 539) to close
    // the window with its own button.
    return 67 + 35 + 100 * kind + 48;
}
// The button row begins 33 pixels below the box top at y 495, and 11 more reaches its middle: 539.
constexpr int kButtonCentreY = 495 + 33 + 11;

// One row per strip button, in strip order, so that kind equals the row's index.
struct Kind {
    int kind;
    const char* name;
    int key;        // the default keyboard binding
    int padButton;  // the default pad binding, as the controller panel numbers it
    // Reads back the scene state that the button's action should have set, so one check serves
    // mouse, key and pad alike.
    std::function<bool(SceneADV*)> acted;
};

// Built once and shared by every test. Because rows stand in kind order, Kinds()[1] is skip and
// Kinds()[2] is backlog.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {0, "auto", kKeyAuto, 4, [](SceneADV* s) { return s->modes.autoMode; }},
        {1, "skip", kKeySkip, 6, [](SceneADV* s) { return s->modes.skipMode; }},
        {2, "backlog", kKeyBacklog, 5, [](SceneADV* s) { return s->modes.backlogOpen; }},
        {3, "system", kKeySystem, 8, [](SceneADV* s) { return s->modes.systemMenuOpen; }},
        // On a pad the cancel button hides the text box.
        {4, "hide", kKeyHide, 1, [](SceneADV* s) { return s->textBoxHidden; }},
    };
    // The hide row's pad binding is 1, the same button the backlog test presses as pad cancel.
    return kinds;
}

// The three ways PressAt3 can deliver a button press.
enum class Input { Mouse, Key, Pad };

// Presses one button's input at update 3, while the script waits at the Click; reports
// whether the button's action was taken and whether the script moved on.
void PressAt3(const Kind& k, Input input, bool chunkRead, bool* acted, bool* moved) {
    AdvRun run(kWaitingScript);
    int pad = 0;
    // The setup runs before the first update. Text speed 1 shows text at once, so the script
    // reaches its Click by update 2. Marking chunk 0 read keeps skip from being greyed. For pad
    // input, a pad is connected and its number stored so the scene listens to it.
    run.Start(false, [&] {
        g_systemData->Modify().textSpeed = 1;
        if (chunkRead) g_systemData->MarkChunkRead(0);
        if (input == Input::Pad) {
            pad = gamelib::headless::InjectPadConnect(true, "pad", "guid");
            g_systemData->Modify().padNumber = pad;
        }
    });
    // Recorded at update 3 just before the press, so that moved compares the command index across
    // that single update.
    uint32_t before = 0;
    run.Run(
        3,
        [&](int u) {
            // Presses only at update 3, when the script already waits at the Click.
            if (u != 3) return;
            before = AdvRun::engine().currentCommand;
            switch (input) {
                case Input::Mouse:
                    InjectMouseClick(gamelib::kMouseLeft, ButtonCentreX(k.kind), kButtonCentreY);
                    break;
                case Input::Key:
                    InjectKeyTap(k.key);
                    break;
                case Input::Pad:
                    gamelib::headless::InjectPadButton(pad, k.padButton, true);
                    break;
            }
        },
        [&](int u) {
            // Reads the result right after the update that took the press, before any later update
            // could undo or advance it.
            if (u != 3) return;
            *acted = k.acted(run.scene());
            *moved = AdvRun::engine().currentCommand != before;
        });
}

// Covers all fifteen pairs of five buttons and three inputs.
TEST(CommandButtons, EachPostsItsEventFromMouseKeyAndPad) {
    const std::pair<Input, const char*> inputs[] = {
        {Input::Mouse, "mouse"}, {Input::Key, "key"}, {Input::Pad, "pad"}};
    for (const Kind& k : Kinds()) {
        for (const auto& [input, how] : inputs) {
            SCOPED_TRACE(std::string(k.name) + " by " + how);
            // Both flags start at the failing value, so a pair whose read-back callback never ran
            // fails instead of passing silently.
            bool acted = false, moved = true;
            PressAt3(k, input, true, &acted, &moved);
            EXPECT_TRUE(acted);
            // A press on the strip is the button's, not a click on the text.
            EXPECT_FALSE(moved);
        }
    }
}

TEST(CommandButtons, SkipIsGreyedOnAnUnreadChunk) {
    // Index 1 of the shared table is the skip row.
    const Kind& skip = Kinds()[1];
    for (const bool read : {false, true}) {
        for (const Input input : {Input::Mouse, Input::Key, Input::Pad}) {
            SCOPED_TRACE(std::string(read ? "read" : "unread") + " chunk, input " +
                         std::to_string(static_cast<int>(input)));
            // acted starts as the opposite of what is expected, so only an actual read-back can
            // satisfy EXPECT_EQ.
            bool acted = !read, moved = true;
            PressAt3(skip, input, read, &acted, &moved);
            EXPECT_EQ(acted, read);
            EXPECT_FALSE(moved);
        }
    }
}

// Clicks on points near the strip must neither start auto nor advance the text. Only the text
// above the strip moves the script on.
TEST(CommandButtons, TheStripGapsBelongToNoButtonAndToNoText) {
    struct Case {
        const char* name;
        int x, y;
        bool autoOn;
        bool moved;
    };
    // Button 0 spans x 102 to 198 and button 1 starts at 202, so x 200 falls in the gap. The edge
    // point (101, 527) is one pixel left of and above the strip's first button pixel. The point 55
    // below the box top lies under the row.
    const std::vector<Case> cases = {
        {"on the auto button", ButtonCentreX(0), kButtonCentreY, true, false},
        {"in the gap after it", 67 + 35 + 96 + 2, kButtonCentreY, false, false},
        {"on the strip's left edge", 67 + 34, 495 + 32, false, false},
        {"below the buttons", ButtonCentreX(0), 495 + 55, false, false},
        {"on the text above the strip", 400, 460, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(kWaitingScript);
        run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
        bool autoOn = false, moved = false;
        uint32_t before = 0;
        run.Run(
            3,
            [&](int u) {
                if (u != 3) return;
                before = AdvRun::engine().currentCommand;
                InjectMouseClick(gamelib::kMouseLeft, c.x, c.y);
            },
            [&](int u) {
                if (u != 3) return;
                autoOn = run.scene()->modes.autoMode;
                moved = AdvRun::engine().currentCommand != before;
                // No press in any case may leave an event behind in the scene's queue, whether it
                // lands on a button or not.
                EXPECT_TRUE(run.scene()->eventQueue.empty());
            });
        EXPECT_EQ(autoOn, c.autoOn);
        EXPECT_EQ(moved, c.moved);
    }
}

// The script holds only Clicks, so nothing moves on its own while the keys are tapped.
TEST(CommandButtons, WhileAutoRunsNoButtonReacts) {
    // The mouse held on the text from update 2 keeps the key taps from counting as the first
    // press, which would only stop auto: the auto key starts it, then the backlog key finds
    // its button asleep.
    AdvRun run("#\n[Click]\n[Click]\n[Click]\n[Click]\n");
    bool backlog = true, autoOn = false;
    run.Start();
    run.Run(
        4,
        [&](int u) {
            // The button goes down here and is never released, so it stays held through updates 3
            // and 4.
            if (u == 2) gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 460, true);
            if (u == 3) InjectKeyTap(kKeyAuto);
            if (u == 4) InjectKeyTap(kKeyBacklog);
        },
        [&](int u) {
            if (u == 4) {
                backlog = run.scene()->modes.backlogOpen;
                autoOn = run.scene()->modes.autoMode;
            }
        });
    // The auto key still acts, while the backlog key's button is already asleep one update later.
    EXPECT_TRUE(autoOn);
    EXPECT_FALSE(backlog);
}

// Collects the strip's labels in button order: auto, skip, backlog, system, hide.
std::vector<std::u16string> Labels(const SceneADV* s) {
    std::vector<std::u16string> out;
    for (const auto& b : s->textBox.commandBox.buttons) out.push_back(b.label);
    return out;
}

TEST(CommandLabels, FollowAutoAndSkipInTheRunningDate) {
    const std::vector<std::u16string> idle = {u"オート", u"スキップ", u"バックログ", u"システム",
                                              u"枠非表示"};
    struct Case {
        const char* name;
        int key;
        std::vector<std::u16string> running;
    };
    const std::vector<Case> cases = {
        {"auto", kKeyAuto, {u"停止", u"スキップ", u"バックログ", u"システム", u"枠非表示"}},
        {"skip", kKeySkip, {u"オート", u"停止", u"バックログ", u"システム", u"枠非表示"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three read chunks of Clicks give skip something to run over.
        AdvRun run("#\n[Click]\n[Click]\n#\n[Click]\n[Click]\n#\n[Click]\n[Click]\n");
        std::vector<std::vector<std::u16string>> seen;
        run.Start(false, [] {
            for (uint32_t n = 0; n < 3; ++n) g_systemData->MarkChunkRead(n);
        });
        // The press that stops the mode must not follow the key's update directly, or the
        // two would make one long press.
        run.Run(
            4,
            [&](int u) {
                // The key goes in at update 2, so seen[1] is its update. Seen[0] is update 1,
                // before any press.
                if (u == 2) InjectKeyTap(c.key);
                // Two updates after the key, a gap that keeps the two presses apart. seen[3] must
                // be back to idle.
                if (u == 4)
                    gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 300, true);
            },
            [&](int) { seen.push_back(Labels(run.scene())); });
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0], idle);
        EXPECT_EQ(seen[1], c.running);
        EXPECT_EQ(seen[2], c.running);
        EXPECT_EQ(seen[3], idle);
    }
}

// Sets the overlay flag directly and calls RefreshLabels without a frame update, so only the label
// logic is tested.
TEST(CommandLabels, OverlaysTurnTheirOwnButtonIntoBack) {
    struct Case {
        const char* name;
        std::function<void(ADVModes&)> set;
        std::vector<std::u16string> labels;
    };
    const std::vector<Case> cases = {
        {"backlog",
         [](ADVModes& m) { m.backlogOpen = true; },
         {u"オート", u"スキップ", u"戻る", u"システム", u"枠非表示"}},
        {"system menu",
         [](ADVModes& m) { m.systemMenuOpen = true; },
         {u"オート", u"スキップ", u"バックログ", u"戻る", u"枠非表示"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run("#\n[Click]\n");
        std::vector<std::u16string> open, closed;
        run.Start();
        run.Run(1, nullptr, [&](int) {
            PartsADVTextBoxCommandBox& box = run.scene()->textBox.commandBox;
            c.set(run.scene()->modes);
            box.RefreshLabels();
            open = Labels(run.scene());
            // Both overlay flags are cleared before the second refresh. The two middle labels must
            // then return to their idle names.
            run.scene()->modes.backlogOpen = run.scene()->modes.systemMenuOpen = false;
            box.RefreshLabels();
            closed = Labels(run.scene());
        });
        EXPECT_EQ(open, c.labels);
        EXPECT_EQ(closed[2], u"バックログ");
        EXPECT_EQ(closed[3], u"システム");
    }
}

TEST(CommandLabels, KeyHintsShowTheBoundKeyAndFollowARebinding) {
    AdvRun run("#\n[Click]\n[Click]\n");
    std::vector<std::u16string> defaults;
    std::u16string rebound, unbound;
    int unboundWidth = -1;
    run.Start();
    run.Run(
        3,
        [&](int u) {
            // A new binding written at update 2 must show in that same update's hint on button 0.
            if (u == 2) g_keyConfig->keyboard[KeyAction::Auto] = 0x1C;
            // A binding of 0 must leave button 0 with an empty hint that takes no width.
            if (u == 3) g_keyConfig->keyboard[KeyAction::Auto] = 0;
        },
        [&](int u) {
            const auto& buttons = run.scene()->textBox.commandBox.buttons;
            if (u == 1)
                for (const auto& b : buttons) defaults.push_back(b.keyHint);
            if (u == 2) rebound = buttons[0].keyHint;
            if (u == 3) {
                unbound = buttons[0].keyHint;
                unboundWidth = buttons[0].keyHintWidth;
            }
        });
    EXPECT_EQ(defaults, (std::vector<std::u16string>{u"[A]", u"[S]", u"[D]", u"[Z]", u"[X]"}));
    EXPECT_EQ(rebound, u"[Enter↵]");
    EXPECT_EQ(unbound, u"");
    EXPECT_EQ(unboundWidth, 0);
}

// ---- Faces -----------------------------------------------------------------------------

constexpr int kFaceX = 20, kFaceY = 4;
// The face screen is 140 by 48. The button is drawn at (20, 4) inside it, so its 96-pixel width
// and the label and oval rows fit with room to spare.
constexpr int kFaceW = 140, kFaceH = 48;

// A plain colour for comparisons. A channel of -1 marks "none" and never matches a drawn colour.
struct Rgb {
    int r, g, b;
};

// A premultiplied pixel's own colour lies within tolerance of c.
bool Near(const Pixel& p, Rgb c, int tolerance) {
    // A fully clear pixel has no colour, and returning here also avoids dividing by zero.
    if (p.a == 0) return false;
    // Undoes premultiplication. For example, r 100 at alpha 130 gives 100 * 255 / 130 = 196.
    auto straight = [&](int v) { return v * 255 / p.a; };
    return std::abs(straight(p.r) - c.r) <= tolerance &&
           std::abs(straight(p.g) - c.g) <= tolerance && std::abs(straight(p.b) - c.b) <= tolerance;
}

// Row-major pixels of the kFaceW by kFaceH face screen.
struct Face {
    std::vector<Pixel> px;
    const Pixel& at(int x, int y) const { return px[static_cast<size_t>(y) * kFaceW + x]; }
    // Strongly covered pixels of this colour in the label's row of the button.
    int LabelPixels(Rgb c) const { return Count(kFaceY, kFaceY + 22, 200, 255, c, 12); }
    // The oval behind the key hint, where nothing else lies on it: alpha 130 alone.
    int OvalPixels(Rgb c) const { return Count(kFaceY + 22, kFaceH, 129, 131, c, 3); }

  private:
    // Scans only the 96 columns of the button from kFaceX. It counts pixels whose alpha lies in
    // [minAlpha, maxAlpha] and whose straight colour is near c.
    int Count(int top, int bottom, int minAlpha, int maxAlpha, Rgb c, int tolerance) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = kFaceX; x < kFaceX + 96; ++x) {
                const Pixel& p = at(x, y);
                if (p.a >= minAlpha && p.a <= maxAlpha && Near(p, c, tolerance)) ++n;
            }
        return n;
    }
};

// Each case builds one button by itself, draws it into a clear screen, and checks which label,
// oval and backing colours appear.
TEST(CommandFaces, ColoursByStyleModeAndOverlay) {
    // No button picture in the test folder: what shows is the button's own drawing.
    const Rgb ink{14, 49, 74}, pinkInk{74, 14, 44}, grey{149, 149, 149};
    const Rgb oval{197, 222, 255}, pinkOval{246, 208, 239};
    const Rgb backing{150, 175, 208}, pinkBacking{197, 162, 191};
    // Because none.r is -1, no oval colour ever matches it, so every oval count must be zero. Its
    // negative r also selects the clear-corner check.
    const Rgb none{-1, -1, -1};
    struct Case {
        const char* name;
        int kind;
        bool heroine;
        std::function<void(ADVModes&)> set;
        bool readChunk;
        bool hovered;
        Rgb label;
        Rgb oval;     // none: no oval
        Rgb backing;  // none: the top-left corner stays clear
    };
    const auto idle = [](ADVModes&) {};
    const auto autoOn = [](ADVModes& m) { m.autoMode = true; };
    const auto backlog = [](ADVModes& m) { m.backlogOpen = true; };
    const auto menu = [](ADVModes& m) { m.systemMenuOpen = true; };
    const std::vector<Case> cases = {
        {"idle", 0, false, idle, true, false, ink, oval, none},
        {"idle, heroine", 0, true, idle, true, false, pinkInk, pinkOval, none},
        {"its own mode running", 0, false, autoOn, true, false, ink, oval, none},
        {"greyed while auto runs", 2, false, autoOn, true, false, grey, none, none},
        {"skip on an unread chunk", 1, false, idle, false, false, grey, none, none},
        {"back over the backlog", 2, false, backlog, true, false, ink, oval, backing},
        {"back over the backlog, heroine", 2, true, backlog, true, false, pinkInk, pinkOval,
         pinkBacking},
        {"back under the mouse", 3, false, menu, true, true, ink, oval, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run("#\n[Click]\n");
        Face face;
        run.Start(false, [&] {
            if (c.readChunk) g_systemData->MarkChunkRead(0);
        });
        run.Run(1, nullptr, [&](int) {
            ADVEngine& e = AdvRun::engine();
            e.heroineStyle = c.heroine;
            c.set(run.scene()->modes);
            // A button of its own, outside the strip, given the running scene and its modes so
            // that it sees the case's style and overlay.
            PartsADVTextBoxCommandButton button(c.kind, kFaceX, kFaceY, run.scene(),
                                                &run.scene()->modes);
            button.Update(false);
            // (30, 14) lies inside the button drawn at (20, 4). (700, 500) lies outside the small
            // face screen.
            g_mouseCursor.x = c.hovered ? kFaceX + 10 : 700;
            g_mouseCursor.y = c.hovered ? kFaceY + 10 : 500;
            const int screen = gamelib::CreateScreen(kFaceW, kFaceH, true);
            // The frame's own target is saved and restored, so the button's drawing goes only to
            // the face screen.
            const int target = gamelib::GetDrawTarget();
            ASSERT_TRUE(gamelib::SetDrawTarget(screen));
            gamelib::ClearDrawTarget();
            button.Draw();
            gamelib::SetDrawTarget(target);
            int w = 0, h = 0;
            ASSERT_TRUE(gamelib::ReadPixels(screen, &face.px, &w, &h));
            gamelib::ReleasePicture(screen);
        });
        ASSERT_EQ(face.px.size(), static_cast<size_t>(kFaceW * kFaceH));

        // The three label colours already differ in red, so comparing red and green is enough to
        // pick the expected one.
        for (const Rgb& colour : {ink, pinkInk, grey}) {
            if (colour.r == c.label.r && colour.g == c.label.g)
                EXPECT_GT(face.LabelPixels(colour), 0) << colour.r;
            else
                EXPECT_EQ(face.LabelPixels(colour), 0) << colour.r;
        }
        for (const Rgb& colour : {oval, pinkOval}) {
            if (colour.r == c.oval.r)
                EXPECT_GT(face.OvalPixels(colour), 0) << colour.r;
            else
                EXPECT_EQ(face.OvalPixels(colour), 0) << colour.r;
        }
        // (22, 6) lies just inside the button's top-left corner, where only the backing drawn
        // behind "back" can be opaque.
        const Pixel& corner = face.at(kFaceX + 2, kFaceY + 2);
        if (c.backing.r < 0) {
            EXPECT_EQ(corner.a, 0);
        } else {
            EXPECT_EQ(corner.a, 255);
            EXPECT_TRUE(Near(corner, c.backing, 1));
        }
    }
}

TEST(CommandFaces, TheBoxGreysWhileAModeRunsAndTurnsPinkForHer) {
    // The exact colour written into commandbox.png below, so a plain box draws that picture
    // unchanged.
    const auto plain = [](const Pixel& p) { return p.r == 40 && p.g == 90 && p.b == 200; };
    const auto pink = [](const Pixel& p) { return p.r > p.g && p.b > p.g && p.r > 100; };
    const auto grey = [](const Pixel& p) { return p.r == p.g && p.g == p.b; };
    struct Case {
        const char* name;
        // The CharacterSlots tests also use the heroine name アヤ as a speaker, but here the style
        // follows from GFMono.
        const char* speaker;  // "GFMono" speaks in the heroine style
        std::function<void(ADVModes&)> set;
        std::function<bool(const Pixel&)> looks;
    };
    const auto none = [](ADVModes&) {};
    const auto autoOn = [](ADVModes& m) { m.autoMode = true; };
    const std::vector<Case> cases = {
        {"plain", "Bob", none, plain},
        {"heroine", "GFMono", none, pink},
        {"auto", "Bob", autoOn, grey},
        {"auto, heroine", "GFMono", autoOn, grey},
        {"skip", "Bob", [](ADVModes& m) { m.skipMode = true; }, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(std::string("#\n[Name]") + c.speaker + "\n[Click]\n[Click]\n[Click]\n");
        Pixel seen{};
        run.Start(false, [&] {
            g_systemData->MarkChunkRead(0);
            // A solid picture in the test folder makes the box draw from a known colour, so that
            // any tint or grey can be seen in it.
            WriteSolidPng(run.Path("data/img/commandbox.png"), 564, 56, {40, 90, 200, 255});
        });
        run.Run(
            2,
            [&](int u) {
                // The mode is set before update 2 runs, so that update's drawing already reflects
                // it.
                if (u == 2) c.set(run.scene()->modes);
            },
            [&](int u) {
                if (u != 2) return;
                std::vector<Pixel> px;
                int w = 0, h = 0;
                ASSERT_TRUE(gamelib::ReadPixels(run.game().workScreen(), &px, &w, &h));
                // Inside the box, left of the first button.
                seen = px[static_cast<size_t>(495 + 40) * w + 67 + 10];
            });
        EXPECT_TRUE(c.looks(seen)) << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    }
}

// The four shared pictures, the pink and greyed box and button faces, must be drawn again after a
// reset.
TEST(CommandFaces, AGraphicsResetDrawsTheSharedPicturesAgain) {
    AdvRun run("#\n[Click]\n");
    std::vector<std::pair<std::u16string, bool>> restored;
    run.Start(false, [&] {
        WriteSolidPng(run.Path("data/img/commandbox.png"), 564, 56, {40, 90, 200, 255});
        WriteSolidPng(run.Path("data/img/commandbutton.png"), 672, 44, {40, 90, 200, 255});
    });
    run.Run(1, nullptr, [&](int) {
        const char16_t* keys[] = {
            u"PARTSADVTEXTBOXCOMMANDBOX_HER", u"PARTSADVTEXTBOXCOMMANDBOX_INVALID",
            u"PARTSADVTEXTBOXCOMMANDBUTTON_HER", u"PARTSADVTEXTBOXCOMMANDBUTTON_INVALID"};
        // The renderer lost them.
        for (const char16_t* key : keys) {
            const gamelib::SharedScreen screen = FindNamedScreen(key);
            ASSERT_NE(screen, nullptr);
            int w = 0, h = 0;
            gamelib::GetPictureSize(screen, &w, &h);
            // Zeroing every pixel leaves each picture fully clear, as a lost device would.
            gamelib::WritePixels(screen, std::vector<Pixel>(static_cast<size_t>(w) * h));
        }
        // The flag is raised only around RestoreGraphics and lowered right after, so later updates
        // do not see a reset still pending.
        GraphicsResetPending = true;
        run.scene()->RestoreGraphics();
        GraphicsResetPending = false;
        for (const char16_t* key : keys) {
            std::vector<Pixel> px;
            int w = 0, h = 0;
            gamelib::ReadPixels(FindNamedScreen(key), &px, &w, &h);
            // A picture counts as drawn again when it is not empty and its first pixel is opaque,
            // as the solid pictures written above make it.
            restored.emplace_back(key, !px.empty() && px[0].a == 255);
        }
    });
    ASSERT_EQ(restored.size(), 4u);
    // Streams only the key's length, since a u16string cannot be streamed directly.
    for (const auto& [key, drawn] : restored) EXPECT_TRUE(drawn) << key.size();
}

}  // namespace
}  // namespace halvenne::advtest
