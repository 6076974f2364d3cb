// The window's X11 side beneath SDL: the window manager's presence, bringing the window back,
// and a broken connection to the X server.
#include "gamelib/X11Desktop.h"

#include "gamelib/QuitDeadline.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <atomic>
#include <chrono>
#include <thread>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace gamelib::detail {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The X display and window under an SDL window.
struct X11Link {
    Display* display = nullptr;
    Window window = 0;
};

bool LinkOf(SDL_Window* window, X11Link* link) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    link->display = info.info.x11.display;
    link->window = info.info.x11.window;
    return link->display != nullptr && link->window != 0;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Whether the watched connection (below) broke.
std::atomic<bool> g_lost{false};

// Whether the watched connection is gone: broken, or cut by the game itself because its server
// did not answer a quit signal (Xlib notices that only at its next use of the connection, and
// nothing more is sent meanwhile).
bool Lost() {
    return g_lost || ConnectionCutForQuit();
}

// Whether a request failed while NoteErrors was the handler.
std::atomic<bool> g_requestFailed{false};

int NoteErrors(Display*, XErrorEvent*) {
    g_requestFailed = true;
    return 0;
}

// Turns the protocol errors of the requests made while it lives into failed results instead of
// Xlib's default, which ends the process (a window manager's check window may be gone by the
// time it is read). Every request is answered before the previous handler comes back.
class ErrorTrap {
  public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        previous_ = XSetErrorHandler(IgnoreErrors);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        // A connection that broke meanwhile keeps ignoring what it still reports.
        XSetErrorHandler(Lost() ? IgnoreErrors : previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

  private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The window named by a window's property of type WINDOW; 0 when it has none.
Window WindowProperty(Display* d, Window w, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count == 1)
        found = Window(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
}

// A window manager that follows the desktop standard names a check window on the root, and
// the check window names itself: a stale name left by one that ended does not count.
bool WindowManagerRuns(Display* d) {
    ErrorTrap trap(d);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = WindowProperty(d, DefaultRootWindow(d), check);
    return named != 0 && WindowProperty(d, named, check) == named;
}

// The window's state as its window manager records it (WM_STATE); WithdrawnState while none
// has taken the window in.
long WindowManagerState(Display* d, Window w) {
    const Atom property = XInternAtom(d, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(d, w, property, 0, 2, False, property, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32 && count >= 1)
        state = long(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return state;
}

// The watched connection, and whether it broke. The handlers below run on whichever thread
// was using the connection; the game's X traffic is all on its main thread.
std::atomic<Display*> g_watched{nullptr};
XIOErrorHandler g_previousIoHandler = nullptr;

// When the X server goes away, Xlib calls the process-wide I/O error handler and then the
// connection's exit handler, whose default ends the process with exit(1) on the spot: the
// game's shutdown, which writes the player's settings and keys, would never run. So both only
// note the loss, and return. Returning is allowed since libX11 1.7 made the exit handler
// settable: the connection is then marked broken and every later call on it fails at once
// instead of blocking or reading. The frame loop sees the note at its next round of messages,
// as it sees a quit signal, and ends through its normal shutdown; that ends the process, and
// nothing is sent to the dead server meanwhile (the window is not even closed). No jump out of
// Xlib is needed, so SDL's and Xlib's own state stays whole.
int OnIoError(Display* display) {
    if (display == g_watched.load()) {
        g_lost = true;
        return 0;  // the exit handler below follows
    }
    // Another connection (none of the game's own): as before.
    return g_previousIoHandler ? g_previousIoHandler(display) : 0;
}

void OnConnectionExit(Display*, void*) {
    g_lost = true;
    // What the broken connection still reports (a renderer's failed requests) must not end the
    // process either.
    XSetErrorHandler(IgnoreErrors);
}

}  // namespace

bool OnX11(SDL_Window* window) {
    X11Link x;
    return LinkOf(window, &x);
}

bool X11Handles(SDL_Window* window, void** display, unsigned long* xwindow) {
    X11Link x;
    if (!LinkOf(window, &x)) return false;
    *display = x.display;
    *xwindow = x.window;
    return true;
}

bool X11RequestsSucceed(SDL_Window* window, const std::function<void()>& requests) {
    X11Link x;
    if (!LinkOf(window, &x) || Lost()) return false;
    XSync(x.display, False);
    g_requestFailed = false;
    auto previous = XSetErrorHandler(NoteErrors);
    requests();
    XSync(x.display, False);
    XSetErrorHandler(previous);
    return !g_requestFailed && !Lost();
}

bool X11HasWindowManager(SDL_Window* window) {
    X11Link x;
    if (!LinkOf(window, &x) || Lost()) return true;
    return WindowManagerRuns(x.display);
}

void X11BringBack(SDL_Window* window) {
    X11Link x;
    if (!LinkOf(window, &x) || Lost()) return;
    Display* d = x.display;
    ErrorTrap trap(d);
    // Mapping a minimised (iconic) window asks the window manager for its normal state again;
    // without a window manager it simply maps the window. Raised either way.
    XMapRaised(d, x.window);
    if (WindowManagerRuns(d)) {
        // The desktop standard's request to raise a window and give it the focus. The source
        // is the application itself; it has no user time to give.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = x.window;
        e.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        // Nobody else gives the focus; a window must be viewable to take it.
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, x.window, &a) && a.map_state == IsViewable)
            XSetInputFocus(d, x.window, RevertToParent, CurrentTime);
    }
    XFlush(d);
}

X11Showing X11MapAndWait(SDL_Window* window, int patienceMs, const std::function<bool()>& stop) {
    X11Link x;
    if (!LinkOf(window, &x)) return X11Showing::Shown;
    if (Lost()) return X11Showing::Lost;
    Display* d = x.display;
    // A round asks the server twice and sleeps briefly; it counts as its sleep alone, so that a
    // machine too busy to run the game, its X server or its window manager waits longer.
    constexpr int kRoundMs = 10;
    constexpr int kRoundsBetweenRequests = 1000 / kRoundMs;
    ErrorTrap trap(d);
    for (int round = 0;; ++round) {
        if (round % kRoundsBetweenRequests == 0) {
            XMapRaised(d, x.window);
            XFlush(d);
        }
        XWindowAttributes a{};
        const bool read = XGetWindowAttributes(d, x.window, &a) != 0;
        if (Lost()) return X11Showing::Lost;
        if (read && a.map_state != IsUnmapped) return X11Showing::Shown;
        if (WindowManagerState(d, x.window) == IconicState) return X11Showing::Iconic;
        if (Lost()) return X11Showing::Lost;
        if (stop && stop()) return X11Showing::Interrupted;
        if (round * kRoundMs >= patienceMs) return X11Showing::NotAnswered;
        std::this_thread::sleep_for(std::chrono::milliseconds(kRoundMs));
    }
}

void X11WatchConnection(SDL_Window* window) {
    X11Link x;
    if (!LinkOf(window, &x)) return;
    X11StopWatching();
    g_lost = false;
    g_watched = x.display;
    g_previousIoHandler = XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(x.display, OnConnectionExit, nullptr);
    // A quit signal that the server does not let the game answer cuts this connection.
    SetCuttableConnection(ConnectionNumber(x.display));
}

void X11StopWatching() {
    Display* watched = g_watched.exchange(nullptr);
    if (!watched) return;
    // First: from here on the connection may be closed, and it is not cut any more.
    SetCuttableConnection(-1);
    XSetIOErrorHandler(g_previousIoHandler);
    g_previousIoHandler = nullptr;
    // Null puts Xlib's own exit handler back; a broken connection keeps ours.
    if (!Lost()) XSetIOErrorExitHandler(watched, nullptr, nullptr);
}

bool X11ConnectionAlive(SDL_Window* window) {
    X11Link x;
    if (!LinkOf(window, &x)) return true;
    if (!Lost()) XSync(x.display, False);
    return !Lost();
}

bool X11DisplayLost() {
    return Lost();
}

bool X11EventsWaiting(SDL_Window* window, int droppedType) {
    X11Link x;
    if (!LinkOf(window, &x)) return true;
    if (Lost()) return false;
    Display* d = x.display;
    for (;;) {
        // Xlib reads the connection only once its queue is empty: what came after an event
        // already queued is seen once that one is dropped. Reading notes a broken connection
        // as any read does.
        if (XEventsQueued(d, QueuedAfterReading) == 0 || Lost()) return false;
        XEvent e;
        XPeekEvent(d, &e);
        if (e.type != droppedType) return true;
        XNextEvent(d, &e);
    }
}

#else

bool OnX11(SDL_Window*) {
    return false;
}
bool X11Handles(SDL_Window*, void**, unsigned long*) {
    return false;
}
bool X11RequestsSucceed(SDL_Window*, const std::function<void()>&) {
    return false;
}
bool X11HasWindowManager(SDL_Window*) {
    return true;
}
void X11BringBack(SDL_Window*) {}
X11Showing X11MapAndWait(SDL_Window*, int, const std::function<bool()>&) {
    return X11Showing::Shown;
}
void X11WatchConnection(SDL_Window*) {}
void X11StopWatching() {}
bool X11ConnectionAlive(SDL_Window*) {
    return true;
}
bool X11DisplayLost() {
    return false;
}
bool X11EventsWaiting(SDL_Window*, int) {
    return true;
}

#endif

}  // namespace gamelib::detail
