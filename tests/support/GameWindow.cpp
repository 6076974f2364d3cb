// The game's window through Xlib and XTest.
#include "support/GameWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gamelib/WorkScreen.h"
#include "support/Screenshot.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

namespace {

// Where the window shows the work screen: stretched to the window, and kept at 4:3
// in the middle of a window of another shape (a full screen of another aspect).
struct Shown {
    double scale, left, top;
};

Shown ShownIn(int width, int height) {
    if (width * 3 == height * 4) return {double(width) / gamelib::kWorkScreenWidth, 0.0, 0.0};
    const double scale = std::min(double(width) / gamelib::kWorkScreenWidth,
                                  double(height) / gamelib::kWorkScreenHeight);
    return {scale, (width - gamelib::kWorkScreenWidth * scale) / 2,
            (height - gamelib::kWorkScreenHeight * scale) / 2};
}

}  // namespace

gamelib::Pixel WindowShot::AtWork(int x, int y) const {
    const Shown s = ShownIn(width, height);
    const int wx = int(s.left + (x + 0.5) * s.scale), wy = int(s.top + (y + 0.5) * s.scale);
    if (wx < 0 || wy < 0 || wx >= width || wy >= height) return gamelib::Pixel{0, 0, 0, 255};
    return pixels[size_t(wy) * size_t(width) + size_t(wx)];
}

gamelib::Pixel WindowShot::MeanOfWork(int x1, int y1, int x2, int y2) const {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            const gamelib::Pixel p = AtWork(x, y);
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ++n;
        }
    if (n == 0) return gamelib::Pixel{0, 0, 0, 255};
    return gamelib::Pixel{uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 255};
}

bool Near(gamelib::Pixel a, gamelib::Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(gamelib::Pixel p) {
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

bool Shows(const WindowShot& shot, const ScreenSign& sign) {
    return !shot.empty() && sign.holds(shot.MeanOfWork(sign.x1, sign.y1, sign.x2, sign.y2));
}

std::string KeepShot(const WindowShot& shot, const std::string& name) {
    const std::string path = FailureDir() + "/" + name + ".png";
    WritePngRaw(path, shot.pixels, shot.width, shot.height);
    return path;
}

bool GameWindow::WaitToShow(const ScreenSign& sign, double seconds) const {
    const WindowShot shot =
        WaitForShot(seconds, [&](const WindowShot& s) { return Shows(s, sign); });
    if (Shows(shot, sign)) return true;
    std::string kept = "missing-";
    for (const char* c = sign.name; *c; ++c)
        kept += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '-';
    ADD_FAILURE() << "no " << sign.name << " within " << WaitedFor(seconds)
                  << (Alive(pid_) ? "" : ", and the program has ended") << ": the region shows "
                  << Describe(shot.MeanOfWork(sign.x1, sign.y1, sign.x2, sign.y2))
                  << "; last screen in " << KeepShot(shot, kept);
    return false;
}

struct GameWindow::Connection {
    Display* display = nullptr;
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

GameWindow::GameWindow(pid_t pid) : pid_(pid), x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(nullptr);
    if (!x_->display) problem_ = "cannot open the X display";
    // Xlib's own handler ends the process on any error, such as asking after a window the game
    // has just closed; each call here reports failure by its result instead.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

GameWindow::~GameWindow() = default;

bool GameWindow::Ready() const {
    return x_->display && window_ != 0;
}

void GameWindow::Sync() const {
    XSync(x_->display, False);
}

namespace {

// The _NET_WM_PID of a window; -1 when it has none.
long PidOf(Display* d, Window w) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// A shown window of the process among w and its descendants; 0 when there is none.
Window FindShown(Display* d, Window w, long pid, int depth) {
    XWindowAttributes a{};
    if (PidOf(d, w) == pid && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    if (depth == 0) return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindShown(d, children[i], pid, depth - 1);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

bool GameWindow::Find(double seconds) {
    if (!x_->display) return false;
    const Deadline deadline(seconds, {pid_});
    do {
        window_ = FindShown(x_->display, DefaultRootWindow(x_->display), long(pid_), 2);
        if (window_) {
            // No window manager gives the focus here; a player's click would.
            XSetInputFocus(x_->display, window_, RevertToParent, CurrentTime);
            Sync();
            return true;
        }
        if (!Alive(pid_)) {
            problem_ = "the program ended before it showed a window";
            return false;
        }
        Pause(0.02);
    } while (!deadline.Passed());
    problem_ = "the program showed no window within " + WaitedFor(seconds);
    return false;
}

void GameWindow::Size(int* width, int* height) const {
    XWindowAttributes a{};
    if (!Ready() || !XGetWindowAttributes(x_->display, window_, &a)) {
        *width = *height = 0;
        return;
    }
    *width = a.width;
    *height = a.height;
}

void GameWindow::MoveTo(int workX, int workY) {
    if (!Ready()) return;
    int w = 0, h = 0;
    Size(&w, &h);
    const Shown s = ShownIn(w, h);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(x_->display, window_, DefaultRootWindow(x_->display),
                          int(s.left + (workX + 0.5) * s.scale),
                          int(s.top + (workY + 0.5) * s.scale), &rootX, &rootY, &child);
    XTestFakeMotionEvent(x_->display, DefaultScreen(x_->display), rootX, rootY, CurrentTime);
    Sync();
}

void GameWindow::Click(int workX, int workY, int button) {
    if (!Ready()) return;
    // The game reads its input once an update (30 a second). A cursor hidden after three idle
    // seconds parks the system pointer in the corner, and the first move brings it back to
    // where it was hidden: the hand then moves it onto the point again, rests there for a few
    // updates before it presses, and holds the button for a few more.
    MoveTo(workX, workY);
    Pause(0.1);
    MoveTo(workX, workY);
    Pause(0.1);
    XTestFakeButtonEvent(x_->display, unsigned(button), True, CurrentTime);
    Sync();
    Pause(0.08);
    XTestFakeButtonEvent(x_->display, unsigned(button), False, CurrentTime);
    Sync();
}

void GameWindow::QuickClick(int workX, int workY, int button) {
    if (!Ready()) return;
    // No pause anywhere: the press and its release go out in one flush, right behind the move.
    MoveTo(workX, workY);
    XTestFakeButtonEvent(x_->display, unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(x_->display, unsigned(button), False, CurrentTime);
    Sync();
}

namespace {

// The key code of a key symbol, and whether Shift must be held for it; code 0 when the display
// has no key for it.
KeyCode CodeOf(Display* d, KeySym sym, bool* shifted) {
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    *shifted = code != 0 && XkbKeycodeToKeysym(d, code, 0, 0) != sym &&
               XkbKeycodeToKeysym(d, code, 0, 1) == sym;
    return code;
}

// The key symbol of a key name; the modifier names stand for their left-hand keys.
KeySym SymOf(const std::string& name) {
    if (name == "ctrl") return XK_Control_L;
    if (name == "shift") return XK_Shift_L;
    if (name == "alt") return XK_Alt_L;
    return XStringToKeysym(name.c_str());
}

}  // namespace

void GameWindow::PressKey(const std::string& keys) {
    if (!Ready()) return;
    // "ctrl+shift+a": every key held in turn, then released in reverse order.
    std::vector<KeyCode> held;
    size_t from = 0;
    while (from <= keys.size()) {
        size_t plus = keys.find('+', from + 1);
        if (plus == std::string::npos) plus = keys.size();
        const std::string name = keys.substr(from, plus - from);
        bool shifted = false;
        const KeyCode code = CodeOf(x_->display, SymOf(name), &shifted);
        if (code == 0) {
            ADD_FAILURE() << "no key " << name << " on this display";
            break;
        }
        if (shifted) held.push_back(CodeOf(x_->display, XK_Shift_L, &shifted));
        held.push_back(code);
        from = plus + 1;
    }
    XSetInputFocus(x_->display, window_, RevertToParent, CurrentTime);
    // The game reads its keys once an update: each stays down for a few.
    for (KeyCode code : held) {
        XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
        Sync();
        Pause(0.02);
    }
    Pause(0.08);
    for (auto code = held.rbegin(); code != held.rend(); ++code) {
        XTestFakeKeyEvent(x_->display, *code, False, CurrentTime);
        Sync();
        Pause(0.02);
    }
}

void GameWindow::Type(const std::string& text) {
    for (char c : text) {
        // The key symbols of printable ASCII are the characters' own codes.
        bool shifted = false;
        const KeyCode code = CodeOf(x_->display, KeySym(static_cast<unsigned char>(c)), &shifted);
        if (code == 0 || !Ready()) {
            ADD_FAILURE() << "no key for '" << c << "' on this display";
            continue;
        }
        XSetInputFocus(x_->display, window_, RevertToParent, CurrentTime);
        const KeyCode shift = XKeysymToKeycode(x_->display, XK_Shift_L);
        if (shifted) XTestFakeKeyEvent(x_->display, shift, True, CurrentTime);
        XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
        Sync();
        Pause(0.04);
        XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(x_->display, shift, False, CurrentTime);
        Sync();
        Pause(0.04);
    }
}

void GameWindow::TapKey(const std::string& key) {
    if (!Ready()) return;
    bool shifted = false;
    const KeyCode code = CodeOf(x_->display, SymOf(key), &shifted);
    if (code == 0 || shifted) {
        ADD_FAILURE() << "no unshifted key " << key << " on this display";
        return;
    }
    XSetInputFocus(x_->display, window_, RevertToParent, CurrentTime);
    XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
    Sync();
}

void GameWindow::RequestClose() {
    if (!Ready()) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(x_->display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x_->display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_->display, window_, False, NoEventMask, &e);
    Sync();
}

WindowShot GameWindow::Shot() const {
    WindowShot shot;
    if (!Ready()) return shot;
    int w = 0, h = 0;
    Size(&w, &h);
    if (w <= 0 || h <= 0) return shot;
    XImage* image =
        XGetImage(x_->display, window_, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    Sync();
    if (!image) return shot;
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return uint8_t(0);
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long v = (pixel & mask) >> shift, top = mask >> shift;
        return uint8_t(v * 255 / top);
    };
    shot.width = w;
    shot.height = h;
    shot.pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            shot.pixels[size_t(y) * size_t(w) + size_t(x)] =
                gamelib::Pixel{channel(p, image->red_mask), channel(p, image->green_mask),
                               channel(p, image->blue_mask), 255};
        }
    XDestroyImage(image);
    return shot;
}

}  // namespace testsupport
