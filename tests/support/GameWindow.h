// The game's window on a real X display, reached as a player and a window manager reach it:
// real input events, screenshots and the close request.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamelib/Graphics.h"
#include "support/InstalledGame.h"
#include "support/Waiting.h"

namespace testsupport {

// A screenshot of a window: its pixels (alpha 255), row by row.
struct WindowShot {
    int width = 0;
    int height = 0;
    std::vector<gamelib::Pixel> pixels;
    bool empty() const { return pixels.empty(); }
    // The pixel that shows the work-screen point (x, y) of the 800x600 work screen, as the
    // window stretches it; black when outside.
    gamelib::Pixel AtWork(int x, int y) const;
    // The mean colour of a work-screen rectangle [x1,x2)x[y1,y2), as the window shows it.
    gamelib::Pixel MeanOfWork(int x1, int y1, int x2, int y2) const;
};

// Whether two colours differ by at most `tolerance` in each of red, green and blue.
bool Near(gamelib::Pixel a, gamelib::Pixel b, int tolerance);
// A colour as "(r,g,b)", for failure messages.
std::string Describe(gamelib::Pixel p);

// A sign that a screen is up, tolerant of the window's scaling: the mean colour of a
// work-screen region [x1,x2)x[y1,y2) and what it must be.
struct ScreenSign {
    const char* name;
    int x1, y1, x2, y2;
    bool (*holds)(gamelib::Pixel mean);
};
bool Shows(const WindowShot& shot, const ScreenSign& sign);
// Writes a screenshot beside the other failure pictures as "<name>.png"; its path.
std::string KeepShot(const WindowShot& shot, const std::string& name);

// The game's window on the display named by DISPLAY, reached through the X server as a player
// and a window manager reach it: real input events (XTest), screenshots, the close request.
// Points are given in the 800x600 work screen and land where the window shows them, at any
// window size.
class GameWindow {
  public:
    explicit GameWindow(pid_t pid);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Every wait below is a quiet machine's `seconds`, stretched by the slowness factor and
    // counted on a progress clock of the program and the display (support/Waiting.h); it ends
    // early when the program has ended.
    // Waits up to `seconds` for the program's window to be shown; false, with problem() set,
    // when it is not.
    bool Find(double seconds);
    const std::string& problem() const { return problem_; }
    // The X window found; 0 before.
    unsigned long id() const { return window_; }
    // The program whose window it is.
    pid_t pid() const { return pid_; }

    // The window's size as it is now.
    void Size(int* width, int* height) const;
    // Moves the pointer onto a work-screen point and clicks there with a button (1 left, 2
    // middle, 3 right).
    void Click(int workX, int workY, int button = 1);
    // Click holds the button over a few of the game's updates, as a hand does. QuickClick moves
    // the pointer there and sends the press and the release together, with one flush and no
    // pause: they reach the game between two of its updates, as a touchpad's tap, xdotool's
    // click or a remote desktop's click do.
    void QuickClick(int workX, int workY, int button = 1);
    void MoveTo(int workX, int workY);
    // Presses and releases the key of an X key-symbol name ("Return", "Escape", "a", "F1"),
    // with modifiers held when they lead it ("ctrl+a", "shift+Tab").
    void PressKey(const std::string& keys);
    // Types ASCII text key by key, with Shift where a character needs it.
    void Type(const std::string& text);
    // Presses and releases one key (an X key-symbol name) at once, as xdotool's "key" does: both
    // reach the game between two of its updates.
    void TapKey(const std::string& key);
    // The close request a window manager sends when the player closes the window.
    void RequestClose();
    // What the window shows now; empty when it cannot be read.
    WindowShot Shot() const;
    // Waits up to `seconds`, taking a screenshot every 50 ms, until `holds` is true of one; that
    // one, or the last one taken (check with holds again). Ends early when the program has
    // ended (its window with it).
    template <typename Check>
    WindowShot WaitForShot(double seconds, Check holds) const;
    // Waits up to `seconds` for the window to show a sign; false, with the test failed and the
    // last screenshot kept, when it does not.
    bool WaitToShow(const ScreenSign& sign, double seconds) const;

  private:
    struct Connection;
    bool Ready() const;
    void Sync() const;

    pid_t pid_;
    std::unique_ptr<Connection> x_;
    unsigned long window_ = 0;
    std::string problem_;
};

template <typename Check>
WindowShot GameWindow::WaitForShot(double seconds, Check holds) const {
    const Deadline deadline(seconds, {pid_});
    WindowShot shot;
    do {
        const bool alive = Alive(pid_);
        WindowShot now = Shot();
        // The last picture the window showed is the one worth keeping.
        if (!now.empty() || shot.empty()) shot = std::move(now);
        if (!shot.empty() && holds(shot)) return shot;
        if (!alive) break;
        Pause(0.05);
    } while (!deadline.Passed());
    return shot;
}

}  // namespace testsupport
