// What the desktop tests set up around the real program and read back from the X server: a
// player's settings, a helper program of the test's own, and the window as the window manager
// placed it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/InstalledGame.h"

namespace desktoptest {

// A settings file as the game writes it, for a player who has seen the tutorial and cleared the
// routes of `routeClearBits` (bit 0: the end menu skips its tutorials; bit 4: the title offers
// the questionnaire).
std::string SettingsFile(int routeClearBits);

// Line n (from 1) of a settings file, without its line end; empty when it has fewer lines.
std::string SettingsLine(const std::string& file, int n);

// Puts a shell script of the test's own in the place of the helper program "data/api.exe" of a
// game installed with its own data folder (where the demo's helper is only a link).
void InstallHelper(const testsupport::InstalledGame& game, const std::string& body);

// The pid a helper program wrote to "data/helper.pid" once it started; 0 before.
pid_t HelperPid(const testsupport::InstalledGame& game);
// Waits up to `seconds` (of a quiet machine, on the game's progress: support/Waiting.h) until
// the helper program has started and the game waits for its end, holding a process descriptor
// of it. The helper's pid; 0 when it never came to that.
pid_t WaitUntilTheGameWaitsForItsHelper(const testsupport::InstalledGame& game, pid_t gamePid,
                                        double seconds);
// Ends a helper program that a test left running, whatever it does with SIGTERM.
void EndHelper(pid_t pid);

// The title's questionnaire icon, offered while bit 4 of the cleared routes is set.
constexpr testsupport::WorkPoint kQuestionnaireIcon = {702, 536};

// From the title, the questionnaire's question answered with 協力する, which starts the helper
// program. False, with the test failed, when the question does not show.
bool AgreeToTheQuestionnaire(testsupport::GameWindow& window);

// From the title, the system menu's screen panel. False, with the test failed, when it does
// not show.
bool OpenTheScreenPanel(testsupport::GameWindow& window);
// Chooses a window size in the open screen panel and applies it, until `applied` says it was
// (within five seconds of a quiet machine, on the game's progress, for each of three tries).
// False, with the test failed, when it never was.
bool ApplyWindowSize(testsupport::GameWindow& window, testsupport::WorkPoint radio,
                     const std::function<bool()>& applied);

// A rectangle on the X screen, in root-window pixels.
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};
std::string Describe(const ScreenRect& r);

// The X server as a window manager and a pager see it, through a connection of the test's own.
class DesktopView {
  public:
    DesktopView();
    ~DesktopView();
    DesktopView(const DesktopView&) = delete;
    DesktopView& operator=(const DesktopView&) = delete;
    bool ready() const;

    // The usable area the window manager publishes (_NET_WORKAREA, first desktop); false when
    // it publishes none.
    bool WorkArea(ScreenRect* area) const;
    // The frame around a window: the top-level window under the root that holds it (the window
    // itself without a window manager), border included. false when it cannot be read.
    bool Frame(unsigned long window, ScreenRect* frame) const;
    // The window's own size, as the X server has it.
    bool Size(unsigned long window, int* w, int* h) const;
    // The window's own area (its frame left out) on the screen.
    bool Area(unsigned long window, ScreenRect* area) const;
    // Whether the window is mapped with all its ancestors, so that it can be seen and clicked.
    bool Viewable(unsigned long window) const;
    // Whether the keyboard focus is on the window (or inside it).
    bool Focused(unsigned long window) const;
    // From now on, notes every time the window of a program is mapped or unmapped (by the
    // window manager too), so that a wait below misses none however quickly they follow one
    // another.
    void WatchMapping(unsigned long window, pid_t owner);
    // Waits up to `seconds` (of a quiet machine, on the owner's progress: support/Waiting.h)
    // for the next noted unmapping (mapped false) or mapping (true) of the watched window,
    // passing over the others; false when none comes.
    bool WaitForMapping(bool mapped, double seconds);

  private:
    void* display_ = nullptr;
    unsigned long watched_ = 0;
    pid_t owner_ = 0;
};

// A panel along the top of the screen, `height` pixels tall, that a window manager keeps free
// of windows (a dock with a strut), for as long as the object lives. Made before the window
// manager starts, it is among the windows the manager takes over at its start (one that maps
// while the manager is still starting may go unseen).
class TopPanel {
  public:
    explicit TopPanel(int height);
    ~TopPanel();
    TopPanel(const TopPanel&) = delete;
    TopPanel& operator=(const TopPanel&) = delete;
    // Waits up to `seconds` (of a quiet machine, on the window manager's progress) for the
    // window manager to keep the panel's room out of the usable area; false when it does not.
    bool Reserved(double seconds) const;

  private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    int height_ = 0;
};

}  // namespace desktoptest
