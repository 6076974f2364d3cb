// Name entry and the tutorial in the real frame loop over the demo data, with a scripted input
// method: names typed and converted, the question, the ways back, the couple handed to the date
// and the tutorial's pages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FrontDoorHarness.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextInputState.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Utf.h"
#include "gamelib/WorkScreen.h"
#include "platform/ScriptedInputMethod.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneTutorial.h"
#include "scenes/Sceneタイトル.h"
#include "scenes/Scene名前入力.h"
#include "support/Screenshot.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/Obj名前入力ボタン.h"

namespace halvenne::fronttest {
namespace {

using platform::ScriptedInputMethod;

constexpr int kOkX = 400, kOkY = 356;      // ＯＫ
constexpr int kBackX = 400, kBackY = 409;  // 戻る
// The tutorial's 次へ and 戻る.
constexpr int kPageForwardX = MenuDialogTutorial::kForwardButton.Centre().x,
              kPageBackX = MenuDialogTutorial::kBackButton.Centre().x,
              kPageButtonY = MenuDialogTutorial::kForwardButton.Centre().y;
// Where the mouse rests on no control: a field starts typing only while no other control is
// under the mouse.
constexpr int kRestX = 700, kRestY = 580;

// A click on ＯＫ; the mouse moves off it once the press animation has begun.
int g_moveAwayIn = 0;
void ClickOk() {
    Click(kOkX, kOkY);
    g_moveAwayIn = 3;
}

// Name entry as the first scene, over a scripted input method (or, without one, the library's
// own, which the test plays through the library's composition events).
struct NameEntry {
    explicit NameEntry(const std::function<void()>& setup = nullptr, bool scripted = true) {
        run.Start([] { return std::make_unique<Scene名前入力>(ParticleBackdrop()); },
                  [&, scripted] {
                      if (scripted) {
                          auto owned = std::make_unique<ScriptedInputMethod>();
                          ime = owned.get();
                          g_textInputState->source = std::move(owned);
                      }
                      if (setup) setup();
                  });
    }
    Scene名前入力* scene() { return run.scene<Scene名前入力>(); }
    FrontDoorRun run;
    ScriptedInputMethod* ime = nullptr;
};

// One step of a player: before(update) acts; done says when the step is over.
struct Step {
    const char* what;
    std::function<bool()> ready;  // the step starts once this holds
    std::function<void()> act;    // once, when it starts
};

// Runs the steps in order (each waits for its condition, then acts once); then keeps running
// until finished holds. watch looks on after every update. Returns whether every step ran and
// finished held in time.
bool Play(FrontDoorRun& run, const std::vector<Step>& steps, const std::function<bool()>& finished,
          const std::function<void()>& watch = nullptr, int limit = 600) {
    size_t next = 0;
    bool ok = false;
    run.Run(
        limit,
        [&](int) {
            if (g_moveAwayIn > 0 && --g_moveAwayIn == 0)
                gamelib::headless::InjectMouseMove(kRestX, kRestY);
            if (next < steps.size() && (!steps[next].ready || steps[next].ready())) {
                if (steps[next].act) steps[next].act();
                ++next;
            }
        },
        [&](int) {
            if (watch) watch();
            if (next == steps.size() && finished()) {
                ok = true;
                return false;
            }
            return true;
        });
    if (next < steps.size()) ADD_FAILURE() << "stuck before: " << steps[next].what;
    return ok;
}

using platform::Composition;

// For messages: a name as UTF-8.
std::string Utf8(const std::u16string& text) {
    return gamelib::Utf16ToUtf8(text);
}
using platform::EditKey;
using platform::NavigateKey;

auto InState(NameEntry& n, int s) {
    return [&n, s] { return n.scene() && n.scene()->state == s; };
}
auto Typing(NameEntry& n) {
    return [&n] { return n.ime->IsActive(); };
}
// Nothing to wait for: the step acts in the update after the one before.
const std::function<bool()> kNext = nullptr;

// A composition of one selected clause over all of its text, with n numbered candidates.
Composition WithCandidates(int n, int selected, const std::u16string& text = u"かな") {
    Composition c;
    c.text = text;
    c.cursor = int(text.size());
    c.clauses = {{0, int(text.size())}};
    c.selectedClause = 0;
    for (int i = 0; i < n; ++i) c.candidates.push_back(u"候補" + std::u16string(1, u'Ａ' + i % 26));
    c.selectedCandidate = selected;
    return c;
}

// Key taps: down in one update, up in the next.
std::vector<Step> Tap(int key, const std::function<bool()>& ready = nullptr) {
    return {{"key down", ready, [key] { Press(key, true); }},
            {"key up", kNext, [key] { Press(key, false); }}};
}

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// "user/system.dat" keeps the tutorial's flag on its 15th line.
constexpr size_t kTutorialSeenLine = 14;

std::string FileLine(const std::string& path, size_t index) {
    const std::string bytes = testsupport::ReadFile(path);
    std::vector<std::string> lines(1);
    for (char c : bytes) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return index < lines.size() ? lines[index] : std::string("<missing>");
}

TEST(NameEntry, EnteringStartsAFreshCoupleEvenAfterALoadedOne) {
    CoupleData seen;
    NameEntry n([] {
        g_coupleData->heroName = u"ロード";
        g_coupleData->hair = 3;
        g_coupleData->intimacy = 5;
        g_coupleData->hand = 7;
    });
    EXPECT_TRUE(Play(n.run, {}, [&] {
        seen = *g_coupleData;
        return true;
    }));
    const CoupleData fresh;
    EXPECT_TRUE(seen.heroName == u"きりと");
    EXPECT_TRUE(seen.girlfriendName == u"ひよこ");
    EXPECT_EQ(seen.hair, -1);
    EXPECT_EQ(seen.intimacy, 2);
    EXPECT_EQ(seen.hand, fresh.hand);
}

TEST(NameEntry, ATypedHeroAndAnEmptiedGirlfriendFieldAreAskedAboutAndHandedToTheGame) {
    NameEntry n([] { g_systemData->Modify().tutorialSeen = true; });
    std::u16string line1, line2;
    CoupleData couple;
    int noCatchUp = 0;
    const std::vector<Step> steps = {
        {"hero typing", Typing(n), [&] { n.ime->PressEditKey(EditKey::SelectAll); }},
        {"type たろう", kNext, [&] { n.ime->Type(u"たろう"); }},
        {"hero ＯＫ", kNext, [] { ClickOk(); }},
        {"girlfriend typing",
         [&] { return InState(n, Scene名前入力::kGirlfriendName)() && n.ime->IsActive(); },
         [&] { n.ime->PressEditKey(EditKey::SelectAll); }},
        {"empty it", kNext, [&] { n.ime->PressEditKey(EditKey::Backspace); }},
        {"girlfriend ＯＫ", kNext, [] { ClickOk(); }},
        {"question", InState(n, Scene名前入力::kQuestion),
         [&] {
             line1 = n.scene()->question.lines.text[0];
             line2 = n.scene()->question.lines.text[1];
             Click(kYesX, kAnswerY);
         }},
    };
    EXPECT_TRUE(Play(n.run, steps, [&] {
        if (!n.run.scene<SceneADV>()) return false;
        couple = *g_coupleData;
        noCatchUp = NoCatchUpCounter;
        return true;
    }));
    EXPECT_TRUE(line1 == u"主人公の名前「たろう」、彼女の名前「ひよこ」で");
    EXPECT_TRUE(line2 == u"はじめますか？");
    EXPECT_TRUE(couple.heroName == u"たろう");
    EXPECT_TRUE(couple.girlfriendName == u"ひよこ");
    for (int part :
         {couple.hair, couple.body, couple.nose, couple.mouth, couple.frontHair, couple.eye})
        EXPECT_EQ(part, -1);
    EXPECT_EQ(couple.intimacy, 2);
    // The switching update set it; the loop has counted it on once.
    EXPECT_EQ(noCatchUp, 2);
}

TEST(NameEntry, NamesAreCleanedCutAndDefaulted) {
    struct Case {
        const char* name;
        std::vector<std::function<void(ScriptedInputMethod&)>> typing;
        std::u16string expected;
        int caret;  // -1: not checked
    };
    auto selectAll = [](ScriptedInputMethod& m) { m.PressEditKey(EditKey::SelectAll); };
    auto type = [](std::u16string text) {
        return [text](ScriptedInputMethod& m) { m.Type(text); };
    };
    auto key = [](EditKey k) { return [k](ScriptedInputMethod& m) { m.PressEditKey(k); }; };
    const Case cases[] = {
        {"a backslash", {selectAll, type(u"\\abc")}, u"＼abc", -1},
        {"ten characters", {selectAll, type(u"abcdefghij")}, u"abcdefghi", 9},
        {"ten characters, the last a pair", {selectAll, type(u"abcdefgh😀😀")}, u"abcdefgh😀", 9},
        {"an insert into a full name",
         {selectAll, type(u"abcdefghi"), key(EditKey::Home), key(EditKey::Right),
          key(EditKey::Right), type(u"X")},
         u"abXcdefgh",
         3},
        {"empty", {selectAll, key(EditKey::Backspace)}, u"きりと", 0},
        {"line breaks and tabs", {selectAll, type(u"ta\r\nro\tu\u2028")}, u"tarou", 5},
        // As a game that stalls while the field takes focus gets them: all in its first update.
        {"select-all and a name together as the field takes focus",
         {[](ScriptedInputMethod& m) {
             m.PressEditKey(EditKey::SelectAll);
             m.Type(u"Taro");
         }},
         u"Taro",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameEntry n;
        std::vector<Step> steps;
        for (size_t i = 0; i < c.typing.size(); ++i)
            steps.push_back(
                {"typing", i == 0 ? Typing(n) : kNext, [&n, f = c.typing[i]] { f(*n.ime); }});
        std::u16string name;
        int caret = -1;
        EXPECT_TRUE(Play(n.run, steps, [&] {
            caret = n.scene()->heroField.caret;
            name = n.scene()->heroField.GetName();
            return true;
        }));
        EXPECT_TRUE(name == c.expected) << Utf8(name);
        if (c.caret >= 0) {
            EXPECT_EQ(caret, c.caret);
        }
    }
}

TEST(NameEntry, CandidateClicksPressKeysOnTheInputMethod) {
    struct Case {
        const char* name;
        int count, selected, row;
        std::vector<std::pair<NavigateKey, int>> pressed;
    };
    const Case cases[] = {
        {"three rows below in a list of 20", 20, 2, 5, {{NavigateKey::Down, 3}}},
        {"seven rows below in a list of 12", 12, 1, 8, {{NavigateKey::Up, 5}}},
        {"four rows above in a list of 20", 20, 6, 2, {{NavigateKey::Up, 4}}},
        {"the selected row", 20, 4, 4, {}},
        {"a row past the last candidate", 5, 1, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameEntry n;
        std::vector<std::pair<NavigateKey, int>> pressed;
        const std::vector<Step> steps = {
            {"compose", Typing(n), [&] { n.ime->Compose(WithCandidates(c.count, c.selected)); }},
            {"click the row", kNext,
             [&] {
                 const int s = n.scene()->heroField.CandidateLeft();
                 Click(s + 60, Obj名前入力ボタン::kY + 95 + 18 * c.row + 9);
             }},
            // Presses go out at the start of the update after the click.
            {"wait", kNext, nullptr},
        };
        EXPECT_TRUE(Play(n.run, steps, [&] {
            pressed = n.ime->navigations;
            return true;
        }));
        EXPECT_EQ(pressed, c.pressed);
    }
}

TEST(NameEntry, TheListButtonsPressEnterAndMoveTheClause) {
    NameEntry n;
    std::u16string name;
    Composition two = WithCandidates(3, 1, u"たろう");
    two.clauses = {{0, 2}, {2, 1}};
    const auto button = [&n](int offset) {
        return [&n, offset] {
            Click(n.scene()->heroField.CandidateLeft() + offset, Obj名前入力ボタン::kY + 305);
        };
    };
    const std::vector<Step> steps = {
        {"compose", Typing(n), [&] { n.ime->Compose(two); }},
        {"⇨", kNext, button(170)},
        {"⇦", [&] { return n.ime->GetComposition().selectedClause == 1; }, button(70)},
        {"Enter⏎", [&] { return n.ime->GetComposition().selectedClause == 0; }, button(120)},
    };
    EXPECT_TRUE(Play(n.run, steps, [&] {
        if (n.ime->IsComposing()) return false;
        name = n.scene()->heroField.GetName();
        return true;
    }));
    // The default name, then the first clause converted to the selected candidate.
    EXPECT_TRUE(name == u"きりと候補Ｂう") << Utf8(name);
}

TEST(NameEntry, TheListScrollsAndKeepsToTheScreen) {
    struct Case {
        const char* name;
        int count, selected, wheel;
        int pageTop;
        bool thumb;
    };
    const Case cases[] = {
        {"11 candidates: no thumb, nothing to scroll", 11, 0, -3, 0, false},
        {"12 candidates: a thumb", 12, 0, -3, 1, true},
        {"20 candidates, three rows down", 20, 0, -3, 3, true},
        {"20 candidates, past the last page", 20, 0, -30, 9, true},
        {"5 candidates", 5, 0, -2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameEntry n;
        int pageTop = -1, s = 0, thumbLength = 0;
        std::vector<gamelib::Pixel> screen;
        const std::vector<Step> steps = {
            {"compose", Typing(n),
             [&] {
                 n.ime->Compose(WithCandidates(c.count, c.selected));
                 gamelib::headless::InjectMouseMove(700, 580);
             }},
            {"wheel", kNext, [&] { gamelib::headless::InjectMouseWheel(c.wheel); }},
            {"layout", kNext, nullptr},
        };
        EXPECT_TRUE(Play(n.run, steps, [&] {
            const Obj名前入力ボタン& field = n.scene()->heroField;
            pageTop = field.pageTop;
            s = field.CandidateLeft();
            thumbLength = field.ThumbLength();
            int w = 0, h = 0;
            gamelib::ReadPixels(n.run.game().workScreen(), &screen, &w, &h);
            return true;
        }));
        EXPECT_EQ(pageTop, c.pageTop);
        EXPECT_EQ(thumbLength, int(198.0f * 11.0f / float(c.count)));
        // The thumb is drawn in white over the frame's colour, from the track's top down
        // its length; without a thumb the track shows the frame.
        const int y = Obj名前入力ボタン::kY + 97 + int(198.0f * float(c.pageTop) / float(c.count));
        ASSERT_EQ(screen.size(), size_t(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight));
        const gamelib::Pixel top = screen[size_t(y) * gamelib::kWorkScreenWidth + size_t(s + 200)];
        EXPECT_EQ(top.r == 255 && top.g == 255 && top.b == 255, c.thumb);
        if (c.thumb) {
            const gamelib::Pixel last =
                screen[size_t(y + thumbLength - 1) * gamelib::kWorkScreenWidth + size_t(s + 200)];
            const gamelib::Pixel below =
                screen[size_t(y + thumbLength) * gamelib::kWorkScreenWidth + size_t(s + 200)];
            EXPECT_EQ(last.g, 255);
            EXPECT_EQ(below.g, 91);
        }
    }
}

TEST(NameEntry, ACompositionNearTheRightEdgeMovesTheListToEndAtTheEdge) {
    NameEntry n;
    Composition far = WithCandidates(3, 0, u"ながいながいへんかんちゅうのぶん");
    far.clauses = {{0, 12}, {12, 4}};
    far.selectedClause = 1;
    int right = 0;
    std::vector<gamelib::Pixel> screen;
    const std::vector<Step> steps = {
        {"long name", Typing(n), [&] { n.ime->Type(u"ＷＷＷＷＷＷＷＷＷ"); }},
        {"compose", kNext, [&] { n.ime->Compose(far); }},
        {"layout", kNext, nullptr},
    };
    EXPECT_TRUE(Play(n.run, steps, [&] {
        right = n.scene()->heroField.CandidateLeft() + 213;
        int w = 0, h = 0;
        gamelib::ReadPixels(n.run.game().workScreen(), &screen, &w, &h);
        return true;
    }));
    EXPECT_EQ(right, gamelib::kWorkScreenWidth);
    ASSERT_EQ(screen.size(), size_t(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight));
    const gamelib::Pixel edge =
        screen[size_t(Obj名前入力ボタン::kY + 100) * gamelib::kWorkScreenWidth + 799];
    EXPECT_EQ(edge.r, 212);
    EXPECT_EQ(edge.g, 91);
}

// A composition longer than the line is cut at the inside of the field's border: the screen
// around the field is the one shown without it, pixel for pixel (the backdrop drifts alike in
// both runs). Typed after the proposed name it starts a third of the way in.
TEST(NameEntry, ALongCompositionStaysInsideTheField) {
    constexpr int kInsideLeft = Obj名前入力ボタン::kX + 3,
                  kInsideRight = Obj名前入力ボタン::kX + 435;
    constexpr int kInsideTop = Obj名前入力ボタン::kY + 26,
                  kInsideBottom = Obj名前入力ボタン::kY + 135;
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<platform::Clause> clauses;
        int selectedClause;
        int cursor;
    };
    const Case cases[] = {
        {"kana being typed, the cursor at its end",
         u"あいうえおかきくけこさしすせそ",
         {{0, 15}},
         -1,
         15},
        {"a conversion of three clauses, the last selected",
         u"あいうえおかきくけこさしすせそ",
         {{0, 5}, {5, 5}, {10, 5}},
         2,
         10},
    };
    // The screen a few updates after the composition opened (or, without one, would have).
    const auto screenWith = [](const Case* c) {
        NameEntry n([] { gamelib::SeedRandom(20); });
        std::vector<gamelib::Pixel> screen;
        int shown = 0;
        const std::vector<Step> steps = {
            {"rest", kNext, [] { gamelib::headless::InjectMouseMove(kRestX, kRestY); }},
            {"compose", Typing(n),
             [&] {
                 if (!c) return;
                 Composition long_;
                 long_.text = c->text;
                 long_.clauses = c->clauses;
                 long_.selectedClause = c->selectedClause;
                 long_.cursor = c->cursor;
                 n.ime->Compose(long_);
             }},
        };
        EXPECT_TRUE(Play(n.run, steps, [&] {
            if (++shown < 3) return false;
            gamelib::ReadPixels(n.run.game().workScreen(), &screen, nullptr, nullptr);
            return true;
        }));
        return screen;
    };
    const std::vector<gamelib::Pixel> plain = screenWith(nullptr);
    ASSERT_EQ(plain.size(), size_t(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<gamelib::Pixel> composing = screenWith(&c);
        ASSERT_EQ(composing.size(), plain.size());
        int outside = 0, inside = 0;
        for (int y = 0; y < gamelib::kWorkScreenHeight; ++y)
            for (int x = 0; x < gamelib::kWorkScreenWidth; ++x) {
                const size_t i = size_t(y * gamelib::kWorkScreenWidth + x);
                if (composing[i] == plain[i]) continue;
                const bool within =
                    x >= kInsideLeft && x < kInsideRight && y >= kInsideTop && y < kInsideBottom;
                ++(within ? inside : outside);
            }
        EXPECT_EQ(outside, 0);
        // The composition shows, up to the border.
        EXPECT_GT(inside, 0);
        int lastInk = -1;
        for (int x = kInsideLeft; x < kInsideRight; ++x)
            for (int y = kInsideTop; y < kInsideBottom; ++y) {
                const size_t i = size_t(y * gamelib::kWorkScreenWidth + x);
                if (!(composing[i] == plain[i])) lastInk = x;
            }
        EXPECT_EQ(lastInk, kInsideRight - 1);
    }
}

TEST(NameEntry, WaysBackKeepTheNames) {
    // Esc on the hero screen: the title, its particles those of name entry.
    {
        NameEntry n;
        int live = 0;
        EXPECT_TRUE(
            Play(n.run, Tap(gamelib::kKeyEscape, InState(n, Scene名前入力::kHeroName)), [&] {
                if (!n.run.scene<Sceneタイトル>()) return false;
                live = ParticleBackdrop::LiveCount();
                return true;
            }));
        EXPECT_EQ(live, 1);
    }
    // Esc on the girlfriend screen: the hero screen with the typed name.
    {
        NameEntry n;
        std::u16string hero;
        const std::vector<Step> steps = Join({
            {{"hero", Typing(n), [&] { n.ime->Type(u"X"); }}, {"ＯＫ", kNext, [] { ClickOk(); }}},
            Tap(gamelib::kKeyEscape, InState(n, Scene名前入力::kGirlfriendName)),
        });
        EXPECT_TRUE(Play(n.run, steps, [&] {
            if (!InState(n, Scene名前入力::kHeroName)()) return false;
            hero = n.scene()->heroField.GetName();
            return true;
        }));
        EXPECT_TRUE(hero == u"きりとX");
    }
    // Esc while a composition is open does nothing.
    {
        NameEntry n;
        int state = -1;
        const std::vector<Step> steps = Join({
            {{"compose", Typing(n), [&] { n.ime->Compose(WithCandidates(3, 0)); }}},
            Tap(gamelib::kKeyEscape),
            {{"wait", kNext, nullptr}, {"wait", kNext, nullptr}, {"wait", kNext, nullptr}},
        });
        EXPECT_TRUE(Play(n.run, steps, [&] {
            state = n.scene() ? n.scene()->state : -1;
            return true;
        }));
        EXPECT_EQ(state, Scene名前入力::kHeroName);
    }
    // いいえ: the girlfriend screen again, both names kept, the cursor on the field.
    {
        NameEntry n;
        std::u16string hero, girlfriend;
        bool typing = false;
        const std::vector<Step> steps = {
            {"hero", Typing(n), [&] { n.ime->Type(u"A"); }},
            {"ＯＫ", kNext, [] { ClickOk(); }},
            {"girlfriend",
             [&] { return InState(n, Scene名前入力::kGirlfriendName)() && n.ime->IsActive(); },
             [&] { n.ime->Type(u"B"); }},
            {"ＯＫ", kNext, [] { ClickOk(); }},
            {"いいえ", InState(n, Scene名前入力::kQuestion), [] { Click(kNoX, kAnswerY); }},
        };
        EXPECT_TRUE(Play(n.run, steps, [&] {
            if (!InState(n, Scene名前入力::kGirlfriendName)() || !n.ime->IsActive()) return false;
            hero = n.scene()->heroField.GetName();
            girlfriend = n.scene()->girlfriendField.GetName();
            typing = g_textInputState->typingActive == 1;
            return true;
        }));
        EXPECT_TRUE(hero == u"きりとA");
        EXPECT_TRUE(girlfriend == u"ひよこB");
        EXPECT_TRUE(typing);
    }
}

// Each screen types as soon as it is shown, also while the pointer still rests on the button
// that brought it (ＯＫ to the girlfriend's screen, 戻る back to the hero's); the button takes the
// typing away only once the pointer moves on it.
TEST(NameEntry, EachScreenTypesUnderThePointerLeftOnTheButtonThatBroughtIt) {
    for (const bool girlfriend : {true, false}) {
        SCOPED_TRACE(girlfriend ? "ＯＫ to the girlfriend's screen" : "戻る to the hero's screen");
        NameEntry n;
        const int x = girlfriend ? kOkX : kBackX, y = girlfriend ? kOkY : kBackY;
        const int screen = girlfriend ? Scene名前入力::kGirlfriendName : Scene名前入力::kHeroName;
        std::vector<Step> steps = {{"hero ＯＫ", Typing(n), [] { Click(kOkX, kOkY); }}};
        if (!girlfriend)
            steps.push_back({"戻る", InState(n, Scene名前入力::kGirlfriendName),
                             [] { Click(kBackX, kBackY); }});
        std::u16string typed;
        bool typingAfterMove = true;
        const std::vector<Step> rest = {
            {"the screen", InState(n, screen), nullptr},
            {"select all", Typing(n), [&] { n.ime->PressEditKey(EditKey::SelectAll); }},
            {"type", kNext, [&] { n.ime->Type(u"Amy"); }},
            {"read", kNext,
             [&] {
                 Obj名前入力ボタン& field =
                     girlfriend ? n.scene()->girlfriendField : n.scene()->heroField;
                 typed = field.GetName();
                 gamelib::headless::InjectMouseMove(x + 5, y);
             }},
            {"moved on the button", kNext, nullptr},
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        EXPECT_TRUE(Play(n.run, steps, [&] {
            typingAfterMove = g_textInputState->typingActive == 1;
            return true;
        }));
        EXPECT_TRUE(typed == u"Amy") << Utf8(typed);
        EXPECT_FALSE(typingAfterMove);
    }
}

// Keys the input method takes while a composition is open are its own, held over two updates
// or tapped within one: Escape that cancels the composition does not press 戻る, Return that
// commits it presses nothing, Space and the arrows move neither the highlight nor the caret.
// Through the scripted source, and through the library's own input method, whose keys SDL may
// pass on beside its composition events.
TEST(NameEntry, KeysTheInputMethodTakesReachNothingElse) {
    constexpr int kSpace = 0x39;
    struct Key {
        const char* name;
        int code;
        bool closes;              // the key ends the composition
        std::u16string expected;  // the name afterwards
    };
    const Key keys[] = {
        {"Escape", gamelib::kKeyEscape, true, u"きりと"},
        {"Return", gamelib::kKeyReturn, true, u"きりと候補Ａ"},
        {"Space", kSpace, false, u"きりと"},
        {"Up", gamelib::kKeyUp, false, u"きりと"},
        {"Down", gamelib::kKeyDown, false, u"きりと"},
        {"Left", gamelib::kKeyLeft, false, u"きりと"},
        {"Right", gamelib::kKeyRight, false, u"きりと"},
    };
    for (const bool scripted : {true, false}) {
        for (const bool tapped : {false, true}) {
            for (const Key& key : keys) {
                SCOPED_TRACE(std::string(scripted ? "scripted, " : "library, ") +
                             (tapped ? "tapped, " : "held, ") + key.name);
                NameEntry n(nullptr, scripted);
                bool watching = false;
                // The library's input method answers the key with its composition events.
                const auto answer = [&key, scripted] {
                    if (scripted) return;
                    if (key.code == gamelib::kKeyEscape)
                        gamelib::headless::InjectImeComposition(u"");
                    else if (key.code == gamelib::kKeyReturn)
                        gamelib::headless::InjectTextCommit(u"候補Ａ");
                    else
                        gamelib::headless::InjectImeComposition(u"かな", 1, 1);
                };
                std::vector<Step> steps = {
                    {"typing", [] { return g_textInputState->typingActive == 1; },
                     [&] {
                         if (scripted)
                             n.ime->Compose(WithCandidates(3, 0));
                         else
                             gamelib::headless::InjectImeComposition(u"かな", 0, 2);
                     }},
                    {"key down", kNext,
                     [&] {
                         watching = true;
                         Press(key.code, true);
                         answer();
                         if (tapped) Press(key.code, false);
                     }},
                    {"key up", kNext, [&] { Press(key.code, false); }},
                    {"wait", kNext, nullptr},
                    {"wait", kNext, nullptr},
                };
                bool stayed = true;
                std::u16string name;
                int caret = -1;
                bool composing = false;
                std::vector<int> taken;
                EXPECT_TRUE(Play(
                    n.run, steps,
                    [&] {
                        if (!n.scene()) return true;
                        name = n.scene()->heroField.GetName();
                        caret = n.scene()->heroField.caret;
                        composing = ImeComposing();
                        if (scripted) taken = n.ime->takenKeys;
                        return true;
                    },
                    [&] {
                        Scene名前入力* scene = n.scene();
                        if (!watching) return;
                        if (!scene || scene->state != Scene名前入力::kHeroName ||
                            scene->cursor.row != 0 || g_textInputState->typingActive != 1)
                            stayed = false;
                    }));
                EXPECT_TRUE(stayed) << "the screen, the highlight or the typing changed";
                EXPECT_TRUE(name == key.expected) << Utf8(name);
                EXPECT_EQ(caret, int(key.expected.size()));
                EXPECT_EQ(composing, !key.closes);
                if (scripted) {
                    EXPECT_EQ(taken, std::vector<int>{key.code});
                }
            }
        }
    }
}

TEST(NameEntry, TheMouseSelectsTextAndAHeldButtonKeepsTyping) {
    NameEntry n;
    const int y = Obj名前入力ボタン::kY + 70;
    int selStart = 0, selEnd = 0, caret = -1;
    bool typingWhileHeld = false, typingAfterRelease = true;
    const std::vector<Step> steps = {
        {"press before the name", Typing(n),
         [=] { gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 190, y, true); }},
        {"drag past its end", kNext, [=] { gamelib::headless::InjectMouseMove(600, y); }},
        {"read the selection", kNext, nullptr},
        {"held over ＯＫ", kNext,
         [&] {
             Obj名前入力ボタン& field = n.scene()->heroField;
             selStart = field.selectionStart;
             selEnd = field.selectionEnd;
             caret = field.caret;
             gamelib::headless::InjectMouseMove(kOkX, kOkY);
         }},
        {"still held", kNext, nullptr},
        {"release", kNext,
         [&] {
             typingWhileHeld = g_textInputState->typingActive == 1;
             gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, kOkX, kOkY, false);
         }},
        {"after", kNext, nullptr},
    };
    EXPECT_TRUE(Play(n.run, steps, [&] {
        typingAfterRelease = g_textInputState->typingActive == 1;
        return true;
    }));
    EXPECT_EQ(selStart, 0);
    EXPECT_EQ(selEnd, 3);
    EXPECT_EQ(caret, 3);
    EXPECT_TRUE(typingWhileHeld);
    // Released over ＯＫ, which the mouse now holds: typing ends, the text as it was.
    EXPECT_FALSE(typingAfterRelease);
}

// Name entry confirmed with the default names; the tutorial (or the date) follows.
std::vector<Step> ConfirmDefaults(NameEntry& n) {
    return {
        {"hero ＯＫ", InState(n, Scene名前入力::kHeroName), [] { ClickOk(); }},
        {"girlfriend ＯＫ", InState(n, Scene名前入力::kGirlfriendName), [] { ClickOk(); }},
        {"はい", InState(n, Scene名前入力::kQuestion), [] { Click(kYesX, kAnswerY); }},
    };
}

auto TutorialReady(NameEntry& n, int page) {
    return [&n, page] {
        auto* t = n.run.scene<SceneTutorial>();
        return t && t->page == page && t->tutorial.GetResult() == 0 && LockedButtonId == -1;
    };
}

TEST(Tutorial, PagesForwardAndBackThenOkStartsTheDateAndIsRemembered) {
    NameEntry n;
    std::vector<int> pages;
    bool seen = false;
    auto forward = [] { Click(kPageForwardX, kPageButtonY); };
    auto back = [] { Click(kPageBackX, kPageButtonY); };
    const std::vector<Step> steps = Join({
        ConfirmDefaults(n),
        // Esc on page 1 has nothing to go back to.
        Tap(gamelib::kKeyEscape, TutorialReady(n, 1)),
        {{"page 1 again", TutorialReady(n, 1), forward},
         {"page 2", TutorialReady(n, 2), back},
         {"page 1", TutorialReady(n, 1), forward},
         {"page 2", TutorialReady(n, 2), forward},
         {"page 3", TutorialReady(n, 3), forward},
         {"page 4", TutorialReady(n, 4), back},
         {"page 3", TutorialReady(n, 3), forward},
         {"page 4", TutorialReady(n, 4), forward}},
    });
    const auto watch = [&] {
        if (auto* t = n.run.scene<SceneTutorial>())
            if (pages.empty() || pages.back() != t->page) pages.push_back(t->page);
    };
    EXPECT_TRUE(Play(
        n.run, steps,
        [&] {
            if (!n.run.scene<SceneADV>()) return false;
            seen = g_systemData->values().tutorialSeen;
            return true;
        },
        watch));
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 2, 3, 4, 3, 4}));
    EXPECT_TRUE(seen);
    // Written with the settings at the game's end.
    EXPECT_EQ(FileLine(n.run.Path("user/system.dat"), kTutorialSeenLine), "1");
}

TEST(Tutorial, OnceSeenNameEntryGoesStraightToTheDateWithoutCatchingUp) {
    NameEntry n([] { g_systemData->Modify().tutorialSeen = true; });
    std::vector<int> counters;
    bool tutorial = false;
    EXPECT_TRUE(Play(n.run, ConfirmDefaults(n), [&] {
        tutorial = tutorial || n.run.scene<SceneTutorial>();
        if (!n.run.scene<SceneADV>()) return false;
        counters.push_back(NoCatchUpCounter);
        return counters.size() == 3;
    }));
    EXPECT_FALSE(tutorial);
    // The switching update and the two after it drop the time backlog.
    EXPECT_EQ(counters, (std::vector<int>{2, 3, 0}));
}

TEST(Tutorial, QuittingThroughTheCloseQuestionLeavesItUnseen) {
    // A changed setting, so that the settings are written at the end.
    NameEntry n([] { g_systemData->Modify(); });
    const std::vector<Step> steps = Join({
        ConfirmDefaults(n),
        {{"close", TutorialReady(n, 1), [] { gamelib::headless::RequestClose(); }},
         {"はい", [] { return true; }, nullptr},
         {"はい", kNext, nullptr},
         {"はい", kNext, [] { Click(kYesX, kAnswerY); }}},
    });
    Play(n.run, steps, [] { return false; });
    EXPECT_TRUE(n.run.endedByItself());
    EXPECT_EQ(FileLine(n.run.Path("user/system.dat"), kTutorialSeenLine), "0");
}

std::string Reference(const std::string& name) {
    return testsupport::SourceDir() + "/tests/scenes/reference/" + name;
}

TEST(NameEntryPictures, ATwoClauseCompositionWithAnOpenListOf14) {
    NameEntry n([] { gamelib::SeedRandom(20); });
    Composition two = WithCandidates(14, 12, u"たろうくん");
    two.clauses = {{0, 3}, {3, 2}};
    two.selectedClause = 0;
    two.cursor = 3;
    int shownAt = 0;
    bool compared = false;
    const std::vector<Step> steps = {
        {"rest", kNext, [] { gamelib::headless::InjectMouseMove(kRestX, kRestY); }},
        {"name", Typing(n), [&] { n.ime->Type(u"ゆう"); }},
        {"compose", kNext, [&] { n.ime->Compose(two); }},
    };
    Play(n.run, steps, [&] {
        if (++shownAt < 3) return false;
        compared = true;
        EXPECT_TRUE(testsupport::ScreenMatchesPng(n.run.game().workScreen(),
                                                  Reference("name_field_candidates.png")));
        return true;
    });
    EXPECT_TRUE(compared);
}

TEST(NameEntryPictures, TheTutorialsFirstPage) {
    NameEntry n([] { gamelib::SeedRandom(20); });
    bool compared = false;
    int onPage = 0;
    const std::vector<Step> steps = Join({
        ConfirmDefaults(n),
        {{"rest", TutorialReady(n, 1), [] { gamelib::headless::InjectMouseMove(kRestX, kRestY); }}},
    });
    Play(n.run, steps, [&] {
        if (++onPage < 3) return false;
        compared = true;
        EXPECT_TRUE(testsupport::ScreenMatchesPng(n.run.game().workScreen(),
                                                  Reference("tutorial_first_page.png")));
        return true;
    });
    EXPECT_TRUE(compared);
}

}  // namespace
}  // namespace halvenne::fronttest
