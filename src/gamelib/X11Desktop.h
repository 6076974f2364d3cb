// Internal to the library layer: what the window backend does through X11 itself where SDL
// does not serve: telling whether a window manager runs, bringing a minimised window back, and
// surviving the loss of the X server long enough for the game's shutdown.
#pragma once

#include <functional>

struct SDL_Window;

namespace gamelib::detail {

// Whether the window lives on an X11 display (not on Wayland, not headless).
bool OnX11(SDL_Window* window);

// The X connection (a Display*) and the X window under an SDL window; false off X11.
bool X11Handles(SDL_Window* window, void** display, unsigned long* xwindow);

// Makes the requests on the window's X connection and waits for their answers, their protocol
// errors turned into a false result instead of Xlib's default, which ends the process. False
// off X11 and once the display is lost.
bool X11RequestsSucceed(SDL_Window* window, const std::function<void()>& requests);

// Whether a window manager runs on the window's X display (one that announces itself, as the
// desktop standard asks). True off X11, where the desktop always has one.
bool X11HasWindowManager(SDL_Window* window);

// Shows the window again wherever it went (minimised, unmapped), raises it and gives it the
// keyboard focus: through the window manager where one runs, directly otherwise. Nothing off
// X11 or once the display is lost. Does not wait for the window manager.
void X11BringBack(SDL_Window* window);

// How the window's first showing ended.
enum class X11Showing {
    Shown,        // mapped: on the screen, or in a frame the window manager keeps elsewhere
    Iconic,       // the window manager keeps it minimised
    Lost,         // the display went away meanwhile
    Interrupted,  // the caller stopped waiting
    NotAnswered,  // nothing showed it within the patience given
};
// Maps the window and waits until the display has answered: the window is mapped, or the
// window manager keeps it iconic. The request is made again every second: a window manager
// that is still starting may read it and not act on it until something else reaches it.
// Waits `patienceMs` of its own progress (rounds of a short sleep, which stretch on a busy
// machine) at most, and stops early when `stop` says so. Shown at once off X11, where nothing
// is mapped here.
X11Showing X11MapAndWait(SDL_Window* window, int patienceMs, const std::function<bool()>& stop);

// From now on a lost connection to the window's X display no longer ends the process on the
// spot: it is noted for X11DisplayLost, and the game ends through its own shutdown. Off X11,
// nothing. Undone by X11StopWatching.
void X11WatchConnection(SDL_Window* window);
void X11StopWatching();
// Asks the window's X server for an answer, which notes a broken connection at once; false
// when it is broken. True off X11.
bool X11ConnectionAlive(SDL_Window* window);
// Whether the watched connection broke (the X server ended, a remote session dropped). Every
// later call on that connection fails at once; nothing more should be sent over it.
bool X11DisplayLost();
// Whether events for the game wait on the window's X connection: those already read, and what
// the server sent meanwhile, read without blocking (one read of the connection when nothing
// came). Events of type droppedType (a note the game asked for and needs no more than its
// arrival; -1 for none) are taken off the queue when nothing else is ahead of them. True off
// X11, where there is no such connection to ask; false once the display is lost.
bool X11EventsWaiting(SDL_Window* window, int droppedType);

}  // namespace gamelib::detail
