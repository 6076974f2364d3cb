// The text box in the running date: reveal timing per speed, wrapping, continuation and
// clearing, speaker names and styles, clicks and decide keys on the text, and text from a
// hostile script kept inside its box.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "AdvSceneHarness.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "support/Screenshot.h"
#include "support/Waiting.h"

namespace halvenne::advtest {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseClick;

// The update after which the script first stands at a Click; 0 when it never does.
struct RevealLog {
    std::vector<int> revealUpdates;  // updates in which another character appeared
    int clickAt = 0;
};

RevealLog RunReveal(const std::string& script, int speed, int updates) {
    RevealLog log;
    AdvRun run(script);
    run.Start(false, [&] { g_systemData->Modify().textSpeed = speed; });
    int lastShown = 0;
    run.Run(updates, nullptr, [&](int u) {
        const ObjADVTextBox& box = run.scene()->textBox;
        int shown = 0;
        for (int k = 0; k < box.currentLine && k < int(box.lines.size()); ++k)
            shown += ObjADVTextBox::CharCount(box.lines[k]);
        shown += box.revealedChars;
        if (shown > lastShown) log.revealUpdates.push_back(u);
        lastShown = shown;
        if (log.clickAt == 0 && AdvRun::engine().CurrentCode() == kAdvClick) log.clickAt = u;
    });
    return log;
}

TEST(TextReveal, SpeedsRevealOnTheirUpdatesAndReachTheClick) {
    struct Case {
        int speed;
        std::vector<int> reveals;
        int clickAt;
    };
    const std::vector<Case> cases = {
        {5, {5, 8, 11, 14, 17, 20}, 21},
        {4, {4, 6, 8, 10, 12, 14}, 15},
        {3, {3, 4, 5, 6, 7, 8}, 9},
        {2, {2, 3, 4, 5, 6, 7}, 8},
        {1, {2}, 2},
        // A settings file may hold any number: it is taken as the nearest speed.
        {99, {5, 8, 11, 14, 17, 20}, 21},
        {-7, {2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        const RevealLog log = RunReveal("#\n[Text]abcdef\n[Click]\n", c.speed, 25);
        EXPECT_EQ(log.revealUpdates, c.reveals);
        EXPECT_EQ(log.clickAt, c.clickAt);
    }
}

TEST(TextReveal, EscapedLineBreakWrapsAndCostsAnUpdate) {
    const RevealLog log = RunReveal("#\n[Text]ab\\ncd\n[Click]\n", 3, 12);
    EXPECT_EQ(log.clickAt, 8);
}

TEST(TextReveal, SecondTextContinuesOnTheLastLineAndTextDelEmpties) {
    AdvRun run("#\n[Text]ab\n[Text]cd\n[Click]\n[TextDel]\n[Click]\n");
    std::vector<std::u16string> atFirstClick;
    std::vector<std::u16string> afterDel;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    run.Run(
        8,
        [&](int u) {
            if (u == 5) InjectMouseClick(gamelib::kMouseLeft, 400, 300);
        },
        [&](int u) {
            const SceneADV* s = run.scene();
            if (u == 4) atFirstClick = s->textBox.lines;
            if (u == 6) afterDel = s->textBox.lines;
        });
    EXPECT_EQ(atFirstClick, (std::vector<std::u16string>{u"abcd"}));
    EXPECT_TRUE(afterDel.empty());
}

TEST(TextReveal, ClickShowsTheWholeTextThenTheNextClickAdvances) {
    AdvRun run("#\n[Text]abcdefgh\n[Click]\n[Text]x\n");
    std::vector<int> codes;
    std::vector<int> revealed;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 5; });
    run.Run(
        8,
        [&](int u) {
            if (u == 4 || u == 6) InjectMouseClick(gamelib::kMouseLeft, 400, 300);
        },
        [&](int) {
            codes.push_back(AdvRun::engine().CurrentCode());
            revealed.push_back(run.scene()->textBox.revealedChars);
        });
    // Update 4 shows all eight characters and ends the Text; update 6 ends the Click.
    EXPECT_EQ(revealed[3], 8);
    EXPECT_EQ(codes[3], kAdvClick);
    EXPECT_EQ(codes[4], kAdvClick);
    EXPECT_EQ(codes[5], kAdvText);
}

// A text far longer than the box: the box takes all of it, and the date goes on answering a
// quit signal the moment it arrives.
TEST(TextReveal, HugeTextIsKeptWholeAndTheDateStillAnswersQuitSignals) {
    std::string kana;
    for (int i = 0; i < 34000; ++i) kana += "あ";
    std::string escapes;
    for (int i = 0; i < 1000000; ++i) escapes += "\\n";
    struct Case {
        const char* name;
        const std::string& text;
        std::u16string whole;  // the box's lines put together
        size_t lineCount;      // 0: as many as the width gives
    };
    const Case cases[] = {
        {"34 000 characters", kana, std::u16string(34000, u'あ'), 0},
        {"a million escaped line breaks", escapes, u"", 1000001},
    };
    gamelib::CatchQuitSignals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run("#\n[Text]" + c.text + "\n[Click]\n");
        std::vector<std::u16string> lines;
        run.Start();
        // The signal comes from another thread while the date runs, whatever it is doing.
        std::atomic<bool> signalled{false};
        std::atomic<bool> ended{false};
        std::thread signaller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            signalled = true;
            kill(getpid(), SIGTERM);
            // A date that never answers would hold the test to its time limit: end it here,
            // once the date has had ten seconds of a quiet machine to answer.
            const testsupport::Deadline deadline(10, {getpid()});
            while (!ended && !deadline.Passed())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ended) {
                std::fprintf(stderr, "%s: still running %g s after SIGTERM\n", c.name,
                             deadline.limit());
                std::_Exit(1);
            }
        });
        // Counted in updates, not seconds: one update with this much text may take long on a
        // slow or sanitized build, but once the game has seen the signal, the update that was
        // running is the last one.
        int updatesAfterSignal = 0;
        run.Run(1 << 30, nullptr, [&](int) {
            if (lines.empty()) lines = run.scene()->textBox.lines;
            if (gamelib::QuitSignalArrived()) ++updatesAfterSignal;
        });
        ended = true;
        signaller.join();
        gamelib::headless::ClearQuitSignal();
        EXPECT_TRUE(signalled) << "the date ended before the signal";
        EXPECT_LE(updatesAfterSignal, 1);
        std::u16string whole;
        for (const std::u16string& line : lines) whole += line;
        EXPECT_TRUE(whole == c.whole) << "the box holds " << whole.size() << " characters";
        if (c.lineCount != 0) {
            EXPECT_EQ(lines.size(), c.lineCount);
        }
    }
}

TEST(TextReveal, ClickOnTheCommandStripLeavesTheText) {
    AdvRun run("#\n[Text]a\n[Click]\n[Text]b\n");
    int code = 0;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    // (100 + 35, 495 + 40) lies on the strip of command buttons.
    run.Run(
        5,
        [&](int u) {
            if (u == 4) InjectMouseClick(gamelib::kMouseLeft, 150, 535);
        },
        [&](int u) {
            if (u == 4) code = AdvRun::engine().CurrentCode();
        });
    EXPECT_EQ(code, kAdvClick);
}

TEST(TextReveal, DecideKeyActsOnlyOnTheUpdateItGoesDown) {
    AdvRun run("#\n[Click]\n[Click]\n[Click]\n[Text]end\n");
    std::vector<uint32_t> commands;
    run.Start();
    run.Run(
        5,
        [&](int u) {
            if (u == 2) InjectKey(gamelib::kKeyReturn, true);  // hold count 1 at update 2, 2 at 3
            if (u == 5) InjectKey(gamelib::kKeyReturn, false);
        },
        [&](int) { commands.push_back(AdvRun::engine().currentCommand); });
    EXPECT_EQ(commands, (std::vector<uint32_t>{0, 1, 1, 1, 1}));
}

TEST(NameBox, SpeakersAndStyles) {
    struct Case {
        const char* speaker;
        bool nameBox;
        bool heroine;
        std::u16string name;
    };
    const std::vector<Case> cases = {
        {"GFMono", false, true, u""},
        {"@彼女の名前", true, true, u"ひより"},
        {"アヤ", true, true, u"アヤ"},
        {"Bob", true, false, u"Bob"},
        {"@主人公の名前", true, false, u"たくみ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speaker);
        AdvRun run(std::string("#\n[Name]") + c.speaker + "\n[Text]hi\n[Click]\n");
        bool shown = false, heroine = false;
        std::u16string name;
        run.Start(false, [] {
            g_coupleData->heroName = u"たくみ";
            g_coupleData->girlfriendName = u"ひより";
        });
        run.Run(2, nullptr, [&](int u) {
            if (u != 2) return;
            const SceneADV* s = run.scene();
            shown = s->textBox.nameBox.nameChunk == int(AdvRun::engine().currentChunk);
            heroine = AdvRun::engine().heroineStyle;
            name = s->textBox.nameBox.name;
        });
        EXPECT_EQ(shown, c.nameBox);
        EXPECT_EQ(heroine, c.heroine);
        EXPECT_EQ(name, c.name);
    }
}

TEST(NameBox, HeroNameInsideAText) {
    AdvRun run("#\n[Text]@主人公の名前くん\n[Click]\n");
    std::vector<std::u16string> lines;
    run.Start(false, [] {
        g_coupleData->heroName = u"たくみ";
        g_systemData->Modify().textSpeed = 1;
    });
    run.Run(2, nullptr, [&](int) { lines = run.scene()->textBox.lines; });
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"たくみくん"}));
}

// The work screen, with the demo's pictures, as the date stands at its Click with one speaker
// and one text all come out.
std::vector<gamelib::Pixel> ScreenAtTheClick(const std::string& name, const std::string& text) {
    AdvRun run("#\n[Name]" + name + "\n[Text]" + text + "\n[Click]\n");
    run.LinkDemoData();
    std::vector<gamelib::Pixel> screen;
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    run.Run(3, nullptr, [&](int u) {
        if (u != 3) return;
        EXPECT_EQ(AdvRun::engine().CurrentCode(), kAdvClick);
        screen = ReadScreen(run.game().workScreen());
    });
    return screen;
}

// A hostile script's text or name changes nothing outside the box that shows it: the screen
// there is the one a short text and name give.
TEST(HostileText, StaysInsideItsBox) {
    struct Rect {
        int x1, y1, x2, y2;
    };
    constexpr Rect kTextBox = {65, 403, 65 + 669, 403 + 124};
    // The plate at its widest: no wider than the text box under it.
    constexpr Rect kWidestPlate = {65, 379, 65 + 669, 379 + 64};
    constexpr Rect kNothing = {0, 0, 0, 0};
    std::string longText, longName, controls;
    for (int i = 0; i < 3000; ++i) longText += "あ";
    for (int i = 0; i < 1000; ++i) longName += "名";
    // C0 controls but the line feed, DEL and C1 controls, which a name field never takes.
    for (int c = 1; c < 0x20; ++c)
        if (c != '\n' && c != '\r') controls += char(c);
    controls += "\x7F\xC2\x80\xC2\x9F\xE2\x80\xA8";
    std::string manyControls;
    for (int i = 0; i < 40; ++i) manyControls += controls;
    struct Case {
        const char* what;
        std::string name, text;
        std::string shortName, shortText;
        Rect box;  // where the two screens may differ
    };
    const Case cases[] = {
        {"a text of thousands of lines", "友人", longText, "友人", "あ", kTextBox},
        {"a name a thousand characters long", longName, "あ", "名", "あ", kWidestPlate},
        {"a name full of control characters", "友" + manyControls + "人", "あ", "友人", "あ",
         kNothing},
        {"a name of control characters only", manyControls, "あ", "", "あ", kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<gamelib::Pixel> hostile = ScreenAtTheClick(c.name, c.text);
        const std::vector<gamelib::Pixel> expected = ScreenAtTheClick(c.shortName, c.shortText);
        ASSERT_EQ(hostile.size(), expected.size());
        ASSERT_FALSE(hostile.empty());
        for (int y = c.box.y1; y < c.box.y2; ++y)
            for (int x = c.box.x1; x < c.box.x2; ++x) {
                const size_t i = size_t(y) * gamelib::kWorkScreenWidth + size_t(x);
                hostile[i] = expected[i];
            }
        EXPECT_TRUE(testsupport::ImagesEqual("hostile_text_outside_its_box", hostile, expected,
                                             gamelib::kWorkScreenWidth,
                                             gamelib::kWorkScreenHeight));
    }
}

}  // namespace
}  // namespace halvenne::advtest
