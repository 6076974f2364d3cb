// The typing state: the field's key presses made on the input method (order, cap, timing and
// when they are dropped), and what the input method hands to the active line editor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LoopHarness.h"
#include "frame/Globals.h"
#include "frame/LineEditor.h"
#include "frame/TextInputState.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "platform/ScriptedInputMethod.h"

namespace halvenne::testing {
namespace {

using platform::NavigateKey;
using Presses = std::vector<std::pair<NavigateKey, int>>;

// A typing state over a scripted input method, typing into its own editor.
struct Typing {
    Typing() {
        auto owned = std::make_unique<platform::ScriptedInputMethod>();
        source = owned.get();
        state.source = std::move(owned);
        state.StartTyping(editor);
    }
    ~Typing() { state.StopTyping(); }
    TextInputState state;
    LineEditor editor{10};
    platform::ScriptedInputMethod* source;
};

TEST(TextInputState, PressesEveryPendingKeyInKeyOrderAndClearsTheCounters) {
    Typing t;
    t.state.pendingKeys[kPendingDown] = 3;
    t.state.pendingKeys[kPendingEnter] = 1;
    t.state.pendingKeys[kPendingRight] = 1;
    t.state.pendingKeys[kPendingSpace] = 2;
    EXPECT_EQ(t.state.PendingTotal(), 7);
    t.state.SendPendingKeys();
    EXPECT_EQ(t.state.PendingTotal(), 0);
    EXPECT_EQ(t.source->navigations, (Presses{{NavigateKey::Enter, 1},
                                              {NavigateKey::Right, 1},
                                              {NavigateKey::Space, 2},
                                              {NavigateKey::Down, 3}}));
}

TEST(TextInputState, PressesBeyondTheSendBufferAreDropped) {
    Typing t;
    t.state.pendingKeys[kPendingUp] = 499;
    t.state.pendingKeys[kPendingDown] = 999;
    t.state.SendPendingKeys();
    // 1000 records hold 500 press-and-release pairs.
    EXPECT_EQ(t.source->navigations, (Presses{{NavigateKey::Up, 499}, {NavigateKey::Down, 1}}));
    EXPECT_EQ(t.state.PendingTotal(), 0);
}

TEST(TextInputState, StoppingTypingDropsPendingPressesAndTheComposition) {
    Typing t;
    platform::Composition c;
    c.text = u"たろう";
    t.source->Compose(c);
    EXPECT_TRUE(t.state.Composition());
    t.state.pendingKeys[kPendingDown] = 2;
    t.state.StopTyping();
    EXPECT_EQ(t.state.PendingTotal(), 0);
    EXPECT_EQ(t.state.typingActive, 0);
    EXPECT_FALSE(t.source->IsActive());
    EXPECT_EQ(t.state.Composition(), nullptr);
    EXPECT_EQ(LineEditor::Active(), nullptr);
}

// However much comes in one update (a game that stalled while the player typed on), it reaches
// the editor in the order it was typed.
TEST(TextInputState, WhatComesInOneUpdateReachesTheActiveEditorInTheOrderTyped) {
    using platform::EditKey;
    struct Case {
        const char* name;
        std::function<void(platform::ScriptedInputMethod&)> typing;
        std::u16string text;
        int caret;
    };
    const Case cases[] = {
        {"select-all, then a name over it",
         [](platform::ScriptedInputMethod& m) {
             m.PressEditKey(EditKey::SelectAll);
             m.Type(u"Taro");
         },
         u"Taro", 4},
        {"a letter, then Home and Delete",
         [](platform::ScriptedInputMethod& m) {
             m.Type(u"c");
             m.PressEditKey(EditKey::Home);
             m.PressEditKey(EditKey::Delete);
         },
         u"bc", 0},
        {"a letter taken back between two",
         [](platform::ScriptedInputMethod& m) {
             m.Type(u"x");
             m.PressEditKey(EditKey::Backspace);
             m.Type(u"y");
         },
         u"aby", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Typing t;
        t.editor.SetText(u"ab");
        c.typing(*t.source);
        t.state.Update();
        EXPECT_EQ(t.editor.Text(), c.text);
        EXPECT_EQ(t.editor.Cursor(), c.caret);
    }
    // Nothing reaches an editor that is not active.
    Typing t;
    t.editor.SetText(u"bc");
    t.state.StopTyping();
    t.source->SetActive(true);
    t.source->Type(u"x");
    t.state.Update();
    EXPECT_EQ(t.editor.Text(), u"bc");
}

// The library's own input method hands over its committed text in its place among the keys:
// Ctrl+A pressed before a name typed in the same update selects the old name, which the typed
// one replaces.
TEST(TextInputState, TheLibraryInputMethodKeepsTextAndKeysInTheOrderTyped) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    {
        TextInputState state;
        state.source = platform::OpenLibraryInputMethod();
        LineEditor editor(10);
        editor.SetText(u"きりと");
        state.StartTyping(editor);
        constexpr int kControl = 0x1D, kKeyA = 0x1E;
        gamelib::headless::InjectKey(kControl, true);
        gamelib::headless::InjectKeyTap(kKeyA);
        gamelib::headless::InjectKey(kControl, false);
        gamelib::headless::InjectTextCommit(u"Taro");
        state.Update();
        EXPECT_EQ(editor.Text(), u"Taro");
        EXPECT_EQ(editor.Cursor(), 4);
        state.StopTyping();
    }
    gamelib::End();
}

TEST(TextInputState, TheLibraryInputMethodHearsNothingOutsideTyping) {
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    TextInputState state;
    state.source = platform::OpenLibraryInputMethod();
    LineEditor editor(10);
    // Outside typing, an input method's text goes nowhere and no key is held back.
    gamelib::headless::InjectTextCommit(u"z");
    gamelib::headless::InjectImeComposition(u"ぜ");
    state.Update();
    EXPECT_EQ(state.Composition(), nullptr);
    EXPECT_FALSE(gamelib::IsKeyInputActive());
    state.StartTyping(editor);
    gamelib::headless::InjectImeComposition(u"たろう", 1, 2);
    state.Update();
    ASSERT_TRUE(state.Composition());
    const platform::Composition& c = *state.Composition();
    EXPECT_EQ(c.cursor, 1);
    // The selected part is the selected clause.
    ASSERT_EQ(c.clauses.size(), 2u);
    EXPECT_EQ(c.selectedClause, 1);
    EXPECT_EQ(c.clauses[1].start, 1);
    EXPECT_EQ(c.clauses[1].length, 2);
    gamelib::headless::InjectTextCommit(u"太郎");
    gamelib::headless::InjectKeyTap(0x0E);  // Backspace
    state.Update();
    EXPECT_EQ(state.Composition(), nullptr);
    EXPECT_EQ(editor.Text(), u"太");
    state.StopTyping();
    gamelib::End();
}

TEST(TextInputState, TheLoopSendsRequestsAtTheNextActiveFrameAndDropsThemOnFocusLoss) {
    HeadlessGame h;
    ProbeLog log;
    LineEditor editor(10);
    platform::ScriptedInputMethod* source = nullptr;
    std::vector<size_t> pressesSeenAtUpdate;
    Presses pressed;  // the source goes with the globals at the end of the run
    h.game().SetScene(std::make_unique<ProbeScene>("A", &log, [&](ProbeScene* self) -> NextScene {
        pressed = source->navigations;
        pressesSeenAtUpdate.push_back(pressed.size());
        // Update 1 asks for Enter; update 2 asks for Left just before the window loses focus.
        if (self->updates == 1) g_textInputState->pendingKeys[kPendingEnter] = 1;
        if (self->updates == 2) g_textInputState->pendingKeys[kPendingLeft] = 1;
        return NextScene::Stay();
    }));
    ASSERT_TRUE(h.game().Init());
    auto owned = std::make_unique<platform::ScriptedInputMethod>();
    source = owned.get();
    g_textInputState->source = std::move(owned);
    g_textInputState->StartTyping(editor);
    const bool inactiveAt[] = {false, false, false, true, false, false};
    h.RunWithReadings({kT, kT + kS, kT + 2 * kS, kT + 3 * kS, kT + 4 * kS, kT + 5 * kS}, &log,
                      [&](int i) { gamelib::headless::SetActive(!inactiveAt[i]); });
    // Enter is pressed at the frame start of update 2, before the scene runs; the Left asked
    // for before the focus went is never pressed.
    EXPECT_EQ(pressesSeenAtUpdate, (std::vector<size_t>{0, 1, 1, 1}));
    EXPECT_EQ(pressed, (Presses{{NavigateKey::Enter, 1}}));
}

}  // namespace
}  // namespace halvenne::testing
