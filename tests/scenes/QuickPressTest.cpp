// Presses that go down and come up again between two updates, as xdotool's click, a touchpad's
// tap or a quick key tap do: each must count in the update that polled it wherever the game takes
// a press, also when the pointer arrives on the control with the press, as a touch screen's tap
// brings it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrontDoorHarness.h"
#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneTutorial.h"
#include "scenes/Sceneタイトル.h"
#include "script/ADVEngine.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuSystem.h"

namespace halvenne::fronttest {
namespace {

using gamelib::headless::InjectKeyTap;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;
using gamelib::headless::InjectPadButton;
using gamelib::headless::InjectPadDirection;

constexpr int kKeyF = 0x21;
constexpr int kKeyHide = 45;    // X
constexpr int kKeyAuto = 30;    // A
constexpr int kKeySystem = 44;  // Z
constexpr int kPadDecide = 2;   // the pad's button 2, bound to 決定 by default
constexpr int kPad = 1;         // the one pad connected, chosen in the settings
constexpr int kForwardId = 1;   // the tutorial's 次へ

// How the quick press comes.
enum class Hand {
    kClick,  // the pointer rests on the control; the button goes down and up
    kTap,    // the pointer was elsewhere: it moves there, presses and lets go at once
    kKey,    // a key tap, after taps that put the keyboard cursor on the control
    kPad,    // a pad button, after taps of the pad's directions that do the same
};
const char* NameOf(Hand hand) {
    switch (hand) {
        case Hand::kClick:
            return "click";
        case Hand::kTap:
            return "tap";
        case Hand::kKey:
            return "key";
        case Hand::kPad:
            return "pad";
    }
    return "?";
}
constexpr Hand kAllHands[] = {Hand::kClick, Hand::kTap, Hand::kKey, Hand::kPad};

// The date's own scripts: a line to hide or to run in auto, and two choices.
constexpr char kLines[] = "#\n[Text]one\n[Click]\n[Text]two\n[Click]\n";
constexpr char kChoices[] =
    "#\n[SelectionAdd]Yes,,,Y\n[SelectionAdd]No,,,N\n[SelectionStandby]\n"
    "#\n[Label]N\n[Text]no\n[Click]\n#\n[Label]Y\n[Text]yes\n[Click]\n";

// The system menu from the date: its key at update 2, the tab at 6 and a row's 変更 at 10, each
// click after a move onto it.
constexpr int kTabX = MenuSystem::TabCentre(0).x;
constexpr int TabY(int id) {
    return MenuSystem::TabCentre(id).y;
}
std::vector<std::pair<int, std::function<void()>>> OpenCapture(int tab, int changeX, int changeY) {
    return {{2, [] { InjectKeyTap(kKeySystem); }},
            {5, [=] { InjectMouseMove(kTabX, TabY(tab)); }},
            {6, [=] { InjectMouseClick(gamelib::kMouseLeft, kTabX, TabY(tab)); }},
            {9, [=] { InjectMouseMove(changeX, changeY); }},
            {10, [=] { InjectMouseClick(gamelib::kMouseLeft, changeX, changeY); }}};
}

SceneADV* Date(FrontDoorRun& run) {
    return run.scene<SceneADV>();
}

// Where the press goes and what it must do there.
struct Context {
    std::string name;
    std::vector<Hand> hands{std::begin(kAllHands), std::end(kAllHands)};
    std::string script;  // the date's script; empty keeps the demo script
    std::function<std::unique_ptr<AbsScene>()> scene = [] {
        return std::make_unique<SceneADV>(false);
    };
    std::vector<std::pair<int, std::function<void()>>> lead;  // input by update, to get there
    std::function<bool(FrontDoorRun&)> ready;                 // the press may come now
    int x = 0, y = 0;                                         // where the mouse presses
    std::vector<int> cursorKeys;    // key taps that put the keyboard cursor on the control
    std::vector<uint32_t> padWays;  // pad directions that do the same
    int key = gamelib::kKeyReturn;  // the key pressed
    int padButton = kPadDecide;     // the pad button pressed
    bool onlyThat = false;          // the press must not also move the script on
    int doneAfter = 0;              // updates after the press's own that its work shows
    std::function<bool(FrontDoorRun&, Hand)> done;  // the press did its work
};

std::vector<Context> Contexts() {
    std::vector<Context> all;
    {
        Context c;
        c.name = "the hidden text box comes back";
        c.script = kLines;
        c.lead = {{2, [] { InjectKeyTap(kKeyHide); }}};
        c.ready = [](FrontDoorRun& run) { return Date(run) && Date(run)->textBoxHidden; };
        c.x = 400;
        c.y = 300;
        c.onlyThat = true;
        c.done = [](FrontDoorRun& run, Hand) { return !Date(run)->textBoxHidden; };
        all.push_back(c);
    }
    {
        Context c;
        c.name = "auto stops";
        c.script = kLines;
        c.lead = {{2, [] { InjectKeyTap(kKeyAuto); }}};
        c.ready = [](FrontDoorRun& run) {
            const SceneADV* date = run.scene<SceneADV>();
            return date && date->modes.autoMode;
        };
        c.x = 400;
        c.y = 300;
        c.onlyThat = true;
        c.done = [](FrontDoorRun& run, Hand) {
            const SceneADV* date = run.scene<SceneADV>();
            return !date || !date->modes.autoMode;
        };
        all.push_back(c);
    }
    {
        // オート's 変更 on the key panel: a key binds; a click ends the capture unchanged.
        Context c;
        c.name = "the key capture";
        c.hands = {Hand::kClick, Hand::kTap, Hand::kKey};
        c.script = kLines;
        c.lead = OpenCapture(3, 491, 352);
        c.ready = [](FrontDoorRun& run) {
            const MenuSystem& m = Date(run)->systemMenu;
            return m.keyCaptureOpen && !m.waitForRelease && !m.keyCaptureStarted;
        };
        c.x = 400;
        c.y = 100;
        c.key = kKeyF;
        c.doneAfter = 1;  // the capture ends once all input is up
        c.done = [](FrontDoorRun& run, Hand hand) {
            const int bound = g_keyConfig->keyboard.Get(KeyAction::Auto);
            return !Date(run)->systemMenu.keyCaptureOpen &&
                   bound == (hand == Hand::kKey ? kKeyF : kKeyAuto);
        };
        all.push_back(c);
    }
    {
        // 決定's 変更 on the controller panel: the pad's button 3 takes 決定 over.
        Context c;
        c.name = "the pad capture";
        c.hands = {Hand::kPad};
        c.script = kLines;
        c.lead = OpenCapture(4, 491, 288);
        c.ready = [](FrontDoorRun& run) {
            const MenuSystem& m = Date(run)->systemMenu;
            return m.padCaptureOpen && !m.waitForRelease && !m.padCaptureDone;
        };
        c.padButton = 3;
        c.done = [](FrontDoorRun&, Hand) {
            return g_systemData->values().padNumber == kPad &&
                   g_keyConfig->GetPadSet(kPad).Get(KeyAction::Enter) ==
                       int(gamelib::PadButtonMask(3));
        };
        all.push_back(c);
    }
    {
        Context c;
        c.name = "a title button";
        c.scene = [] { return std::make_unique<Sceneタイトル>(); };
        c.ready = [](FrontDoorRun& run) {
            auto* t = run.scene<Sceneタイトル>();
            return t && t->phase == Sceneタイトル::kMenu;
        };
        c.x = 550;  // はじめから
        c.y = 347;
        c.cursorKeys = {gamelib::kKeyDown};
        c.padWays = {gamelib::kPadDown};
        c.done = [](FrontDoorRun& run, Hand) {
            auto* t = run.scene<Sceneタイトル>();
            return !t || t->phase >= Sceneタイトル::kFadeOut;
        };
        all.push_back(c);
    }
    {
        Context c;
        c.name = "a choice of the date";
        c.script = kChoices;
        c.ready = [](FrontDoorRun& run) {
            return Date(run) && Date(run)->choiceCount == 2 && Date(run)->choiceButtons[0]->visible;
        };
        c.x = 400;  // the upper choice stands at (175, 161)-(625, 216)
        c.y = 190;
        c.cursorKeys = {gamelib::kKeyDown};
        c.padWays = {gamelib::kPadDown};
        c.done = [](FrontDoorRun& run, Hand) {
            return Date(run)->choiceButtons[0]->pushing || Date(run)->choiceButtons[1]->pushing;
        };
        all.push_back(c);
    }
    {
        Context c;
        c.name = "a tab of the system menu";
        c.script = kLines;
        c.lead = {{2, [] { InjectKeyTap(kKeySystem); }}};
        c.ready = [](FrontDoorRun& run) { return Date(run) && Date(run)->systemMenu.armed; };
        c.x = kTabX;  // キー
        c.y = TabY(3);
        c.cursorKeys = {gamelib::kKeyDown};
        c.padWays = {gamelib::kPadDown};
        c.done = [](FrontDoorRun& run, Hand) {
            return Date(run)->systemMenu.currentTab != MenuSystem::kTabList;
        };
        all.push_back(c);
    }
    {
        Context c;
        c.name = "the tutorial's 次へ";
        c.scene = [] { return std::make_unique<SceneTutorial>(ParticleBackdrop()); };
        c.ready = [](FrontDoorRun& run) {
            auto* t = run.scene<SceneTutorial>();
            return t && t->page == 1 && LockedButtonId == -1;
        };
        c.x = MenuDialogTutorial::kForwardButton.Centre().x;
        c.y = MenuDialogTutorial::kForwardButton.Centre().y;
        c.cursorKeys = {gamelib::kKeyDown};
        c.padWays = {gamelib::kPadDown};
        // Its push runs (and holds the lock) before the page turns.
        c.done = [](FrontDoorRun& run, Hand) {
            return run.scene<SceneTutorial>() && LockedButtonId == kForwardId;
        };
        all.push_back(c);
    }
    return all;
}

// Plays one quick press into a context: once the context is ready, the pointer is put on the
// control (a click) or away from everything (the others), the cursor taps follow two updates
// apart, and two updates later the press goes down and up before one update. Returns how many
// updates after that update the press had done its work; -1 when it never did.
int PressQuickly(const Context& c, Hand hand) {
    FrontDoorRun run;
    if (!c.script.empty()) run.File("data/script.dat", c.script);
    run.Start(c.scene, [hand] {
        g_systemData->Modify().textSpeed = 1;
        if (hand != Hand::kPad) return;
        gamelib::headless::InjectPadConnect(true, "pad", "guid-1");
        g_systemData->SetJoypad(kPad);
    });
    const int ways = hand == Hand::kKey   ? int(c.cursorKeys.size())
                     : hand == Hand::kPad ? int(c.padWays.size())
                                          : 0;
    const int pressAt = 3 + 2 * ways;  // counted from the update after the ready one
    int readyAt = 0, doneAfter = -1;
    uint32_t commandAtReady = 0;
    run.Run(
        400,
        [&](int u) {
            for (const auto& [at, input] : c.lead)
                if (at == u) input();
            if (readyAt == 0) return;
            const int k = u - readyAt;
            if (k == 1) {
                if (hand == Hand::kClick)
                    InjectMouseMove(c.x, c.y);
                else
                    InjectMouseMove(5, 5);
            }
            for (int i = 0; i < ways; ++i) {
                if (k != 3 + 2 * i) continue;
                if (hand == Hand::kKey) InjectKeyTap(c.cursorKeys[size_t(i)]);
                if (hand == Hand::kPad) {
                    InjectPadDirection(kPad, c.padWays[size_t(i)], true);
                    InjectPadDirection(kPad, c.padWays[size_t(i)], false);
                }
            }
            if (k != pressAt) return;
            switch (hand) {
                case Hand::kClick:
                case Hand::kTap:
                    InjectMouseClick(gamelib::kMouseLeft, c.x, c.y);
                    break;
                case Hand::kKey:
                    InjectKeyTap(c.key);
                    break;
                case Hand::kPad:
                    InjectPadButton(kPad, c.padButton, true);
                    InjectPadButton(kPad, c.padButton, false);
                    break;
            }
        },
        [&](int u) {
            if (readyAt == 0) {
                if (c.ready(run)) {
                    readyAt = u;
                    if (g_advEngine) commandAtReady = g_advEngine->currentCommand;
                }
                return true;
            }
            const int after = u - readyAt - pressAt;
            if (after < 0) return true;
            if (c.done(run, hand)) {
                if (c.onlyThat) {
                    EXPECT_EQ(g_advEngine->currentCommand, commandAtReady) << "it did more";
                }
                doneAfter = after;
                return false;
            }
            return after < 3;
        });
    EXPECT_NE(readyAt, 0) << "the context never got ready";
    return doneAfter;
}

TEST(QuickPress, TakenInTheUpdateThatPolledItWherePressesAreTaken) {
    for (const Context& c : Contexts()) {
        for (Hand hand : c.hands) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(hand));
            // Taken in the update that polled it, like a press held down.
            EXPECT_EQ(PressQuickly(c, hand), c.doneAfter);
        }
    }
}

}  // namespace
}  // namespace halvenne::fronttest
