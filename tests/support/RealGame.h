// Drives the real program as a player's machine runs it: installed in a run folder of its own,
// started as a process, shown in an X window that real X input events reach, and ended by a
// window manager's close request or a signal.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "gamelib/Graphics.h"
#include "support/TestSupport.h"

namespace testsupport {

// How the program shows itself: nowhere (SDL's dummy video driver), or in a window on the
// display named by DISPLAY.
enum class Video { Dummy, Window };

// Runs a program with the dummy audio driver, the video of its choice and the default hang-up
// action (the test runner's own may be "ignore"); its standard error goes to errors when
// given. Its pid, or -1.
pid_t Launch(const std::string& program, const std::string& errors = std::string(),
             Video video = Video::Dummy);
// Waits up to `seconds` for the child; true with its status when it ended.
bool WaitFor(pid_t pid, double seconds, int* status);
// Ends a program that did not do what it should (SIGKILL) and reaps it.
void Stop(pid_t pid);
// Sends a signal and waits up to `seconds` for the end. The exit status, or -1 (the test
// failed) when the program had to be killed or did not exit normally.
int EndWith(pid_t pid, int signal, double seconds);
// Waits up to `seconds` for the child to exit by itself: its exit status, or -1 (the test
// failed) when it did not end, or ended through a signal.
int ExitStatus(pid_t pid, double seconds);
// Whether the process has a handler for SIGTERM (its caught-signals mask in /proc): the game
// installs its handler first thing.
bool CatchesSigterm(pid_t pid);

// The built program copied into a folder of its own, with the build's data and licence linked
// beside it and an empty user folder: started from elsewhere, it must find everything beside
// itself and save there. With ownData, data/ is a folder of links to the build's files but
// script.dat, so that a test can put its own script there.
class InstalledGame {
  public:
    explicit InstalledGame(bool ownData = false);
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string program() const { return dir_.file("halvenne"); }

    // Starts the program and waits until it catches SIGTERM (the busier the machine, the longer
    // that takes), then gives it `settle` seconds in its loop. The pid; -1, with the test
    // failed, when it ends early or never catches the signal. Standard error goes to errors()
    // when kept.
    pid_t StartRunning(Video video = Video::Dummy, bool keepErrors = false,
                       double settle = 1.0) const;
    std::string errors() const { return file("errors.txt"); }

  private:
    TempDir dir_;
};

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

    // Waits up to `seconds` for the program's window to be shown; false, with problem() set,
    // when it is not.
    bool Find(double seconds);
    const std::string& problem() const { return problem_; }

    // The window's size as it is now.
    void Size(int* width, int* height) const;
    // Moves the pointer onto a work-screen point and clicks there with a button (1 left, 2
    // middle, 3 right).
    void Click(int workX, int workY, int button = 1);
    void MoveTo(int workX, int workY);
    // Presses and releases the key of an X key-symbol name ("Return", "Escape", "a", "F1").
    void PressKey(const std::string& keysymName);
    // The close request a window manager sends when the player closes the window.
    void RequestClose();
    // What the window shows now; empty when it cannot be read.
    WindowShot Shot() const;
    // Waits up to `seconds`, taking a screenshot every 50 ms, until `holds` is true of one; that
    // one, or the last one taken (check with holds again).
    template <typename Check>
    WindowShot WaitForShot(double seconds, Check holds) const;

  private:
    struct Connection;
    bool Ready() const;
    void Sync() const;

    pid_t pid_;
    std::unique_ptr<Connection> x_;
    unsigned long window_ = 0;
    std::string problem_;
};

// Sleeps for the given seconds.
void Pause(double seconds);
// Seconds of a steady clock, for timing a wait.
double Now();

template <typename Check>
WindowShot GameWindow::WaitForShot(double seconds, Check holds) const {
    const double until = Now() + seconds;
    WindowShot shot;
    do {
        shot = Shot();
        if (!shot.empty() && holds(shot)) return shot;
        Pause(0.05);
    } while (Now() < until);
    return shot;
}

}  // namespace testsupport
