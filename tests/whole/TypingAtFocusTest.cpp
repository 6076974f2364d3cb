// The real program in a real X window, the hero's name typed over the one proposed the moment its
// field takes the keyboard, through the library's own input method and through an IBus service:
// a game that is busy just then gets Ctrl+A and the letters after it all at once, and the name
// must still replace the proposed one rather than be added to it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/InstalledGame.h"
#include "support/PrivateIBus.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"
#include "ui/Obj名前入力ボタン.h"

namespace {

using testsupport::GameWindow;
using testsupport::WindowShot;
namespace aim = testsupport::aim;
namespace sign = testsupport::sign;

constexpr int kFieldX = halvenne::Obj名前入力ボタン::kX, kFieldY = halvenne::Obj名前入力ボタン::kY;
// The name's line in the field: its text starts 13 pixels in, 45 pixels high.
constexpr int kLineLeft = kFieldX + 13, kLineTop = kFieldY + 50, kLineBottom = kFieldY + 95;
// "Amy" ends some 80 pixels into the line, the proposed きりと some 126 pixels in; past 110
// pixels the line is empty white only when the typed name stands alone.
constexpr int kShortNameEnd = kLineLeft + 110;
constexpr gamelib::Pixel kNamePink{212, 91, 152, 255};
constexpr gamelib::Pixel kWhite{255, 255, 255, 255};

// Whether the field shows a short name of its own: name-pink letters at the start of the line
// and nothing but white after them (no proposed name before it, no selection behind it).
bool ShowsShortNameAlone(const WindowShot& shot) {
    if (shot.empty()) return false;
    bool lettered = false;
    for (int y = kLineTop; y < kLineBottom; ++y)
        for (int x = kLineLeft; x < kLineLeft + 40 && !lettered; ++x)
            lettered = testsupport::Near(shot.AtWork(x, y), kNamePink, 12);
    if (!lettered) return false;
    for (int y = kLineTop + 2; y < kLineBottom - 2; ++y)
        for (int x = kShortNameEnd; x < kFieldX + 420; ++x)
            if (!testsupport::Near(shot.AtWork(x, y), kWhite, 8)) return false;
    return true;
}

// Points IBUS_ADDRESS at the private daemon once it has written its address; false when it does
// not within ten seconds of a quiet machine.
bool UsePrivateIBus() {
    for (const testsupport::Deadline deadline(10); !deadline.Passed(); testsupport::Pause(0.05)) {
        const std::string address = testsupport::PrivateIBusAddress();
        if (address.empty()) continue;
        setenv("IBUS_ADDRESS", address.c_str(), 1);
        return true;
    }
    return false;
}

TEST(TypingAtFocus, CtrlAAndANameThatArriveTogetherReplaceTheProposedName) {
    struct Case {
        const char* name;
        bool ibus;
    };
    // IBus last: its session leaves the test's home folder in its own temporary folder.
    const Case cases[] = {{"the library's own input method", false}, {"an IBus service", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::VirtualDisplay display;
        ASSERT_TRUE(display.ready()) << display.problem();
        // After the display: the daemon files its address under the display's number.
        std::unique_ptr<testsupport::PrivateIBus> ibus;
        if (c.ibus) {
            ibus = std::make_unique<testsupport::PrivateIBus>();
            ASSERT_TRUE(ibus->started()) << ibus->problem();
            ASSERT_TRUE(UsePrivateIBus()) << "ibus-daemon wrote no address";
        }
        testsupport::InstalledGame game;
        pid_t pid = game.StartRunning(testsupport::Video::Window, true);
        ASSERT_GT(pid, 0);
        struct StopAtEnd {
            pid_t& pid;
            ~StopAtEnd() {
                if (pid > 0) {
                    kill(pid, SIGCONT);
                    testsupport::Stop(pid);
                }
            }
        } stop{pid};
        GameWindow window(pid);
        ASSERT_TRUE(window.Find(20)) << window.problem();
        ASSERT_TRUE(testsupport::WaitForTheTitle(window));
        ASSERT_TRUE(testsupport::ClickToShow(window, aim::kNewGame, sign::kNameEntry, 20));
        ASSERT_TRUE(window.WaitToShow(sign::kNameTyping, 10));
        // The game is held while the keys come, as a busy machine holds it: it reads them all
        // in its next round.
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        window.PressKey("ctrl+a");
        window.Type("Amy");
        ASSERT_EQ(kill(pid, SIGCONT), 0);
        const WindowShot shot = window.WaitForShot(5, ShowsShortNameAlone);
        EXPECT_TRUE(ShowsShortNameAlone(shot))
            << "the field does not show the typed name alone; its screen is in "
            << testsupport::KeepShot(
                   shot, std::string("typing-at-focus-") + (c.ibus ? "ibus" : "library"));
        EXPECT_EQ(testsupport::EndWith(pid, SIGTERM, 20), 0)
            << testsupport::ReadFile(game.errors());
        pid = -1;
    }
}

}  // namespace
