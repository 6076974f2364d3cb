// The desktop tests' set-up and their own view of the X server, through Xlib.
#include "DesktopSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/Waiting.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace desktoptest {

namespace {

// The header keeps the display as an untyped pointer; this turns it back into Xlib's type.
Display* Of(void* display) {
    return static_cast<Display*>(display);
}

// The 32-bit items of a window property; empty when it is missing.
std::vector<long> LongProperty(Display* d, Window w, const char* name, Atom type) {
    std::vector<long> items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 64 32-bit items of the named property with the given type. Xlib hands
    // format-32 data to the client as an array of long.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, type, &actual, &format,
                           &count, &after, &data) == Success &&
        data && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    // The buffer is freed even when the format did not match and nothing was copied.
    if (data) XFree(data);
    return items;
}

}  // namespace

std::string SettingsFile(int routeClearBits) {
    // Settings at their defaults but for the tutorial seen and the routes cleared.
    const std::vector<std::string> lines = {"System Version 40",
                                            "30",
                                            "200",
                                            "200",
                                            "200",
                                            "3",
                                            "3",
                                            "1",
                                            "1",
                                            "",
                                            "",
                                            "-1",
                                            "0",
                                            std::to_string(routeClearBits),
                                            "1",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0",
                                            "0"};
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string SettingsLine(const std::string& file, int n) {
    size_t at = 0;
    for (int line = 1; line < n && at != std::string::npos; ++line) {
        at = file.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    const size_t end = at == std::string::npos ? at : file.find("\r\n", at);
    return end == std::string::npos ? std::string() : file.substr(at, end - at);
}

void InstallHelper(const testsupport::InstalledGame& game, const std::string& body) {
    const std::string path = game.file("data/api.exe");
    // The demo's helper is a link into the build: it goes, never written through.
    ASSERT_TRUE(unlink(path.c_str()) == 0 || errno == ENOENT);
    // The replacement is a shell script built from the body and made executable with mode 0755.
    testsupport::WriteFile(path, "#!/bin/sh\n" + body);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

pid_t HelperPid(const testsupport::InstalledGame& game) {
    // An empty or unreadable pid file gives 0 through atol, which callers treat as no helper.
    return pid_t(std::atol(testsupport::ReadFile(game.file("data/helper.pid")).c_str()));
}

namespace {

// Whether one of the process's descriptors is a process descriptor of the other: its
// description in /proc names the process it stands for ("Pid:\t<pid>").
bool HoldsProcessDescriptor(pid_t holder, pid_t of) {
    // A process descriptor's fdinfo has a "Pid:" line. The leading newline lets the first line
    // match, and the trailing one keeps pid 12 from matching 123.
    const std::string folder = "/proc/" + std::to_string(holder) + "/fdinfo";
    const std::string line = "\nPid:\t" + std::to_string(of) + "\n";
    std::error_code error;
    // The error code turns a vanished process into an empty listing instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (("\n" + testsupport::ReadFile(entry.path().string())).find(line) != std::string::npos)
            return true;
    return false;
}

}  // namespace

pid_t WaitUntilTheGameWaitsForItsHelper(const testsupport::InstalledGame& game, pid_t gamePid,
                                        double seconds) {
    const testsupport::Deadline deadline(seconds, {gamePid});
    // The do-while checks at least once even when the time is already up. It returns the helper's
    // pid once the game holds a descriptor for it, or 0 if the deadline passes first.
    do {
        const pid_t helper = HelperPid(game);
        if (helper > 0 && HoldsProcessDescriptor(gamePid, helper)) return helper;
        testsupport::Pause(0.02);
    } while (!deadline.Passed());
    return 0;
}

void EndHelper(pid_t pid) {
    if (pid <= 0) return;
    // After SIGKILL it waits up to five seconds for the process to stop being alive.
    kill(pid, SIGKILL);
    const testsupport::Deadline deadline(5, {pid});
    while (testsupport::Alive(pid) && !deadline.Passed()) testsupport::Pause(0.02);
}

bool AgreeToTheQuestionnaire(testsupport::GameWindow& window) {
    window.Click(kQuestionnaireIcon.x, kQuestionnaireIcon.y);
    const testsupport::WindowShot shot = window.WaitForShot(5, testsupport::ShowsQuestion);
    if (!testsupport::ShowsQuestion(shot)) {
        ADD_FAILURE() << "no questionnaire question; last screen in "
                      << testsupport::KeepShot(shot, "no-questionnaire");
        return false;
    }
    window.Click(testsupport::aim::kYes.x, testsupport::aim::kYes.y);
    return true;
}

bool OpenTheScreenPanel(testsupport::GameWindow& window) {
    namespace aim = testsupport::aim;
    namespace sign = testsupport::sign;
    window.Click(aim::kTitleSystemMenu.x, aim::kTitleSystemMenu.y);
    if (!window.WaitToShow(sign::kSystemMenu, 5)) return false;
    window.Click(aim::kScreenTab.x, aim::kScreenTab.y);
    return window.WaitToShow(sign::kScreenPanel, 5);
}

bool ApplyWindowSize(testsupport::GameWindow& window, testsupport::WorkPoint radio,
                     const std::function<bool()>& applied) {
    // A click the game did not take (a busy machine) is made again.
    for (int i = 0; i < 3; ++i) {
        // Up to three rounds of radio click plus Apply, each waiting up to five seconds. `applied`
        // is asked again after the wait because the deadline may have ended the wait at the moment
        // it became true.
        window.Click(radio.x, radio.y);
        window.Click(testsupport::aim::kApply.x, testsupport::aim::kApply.y);
        const testsupport::Deadline deadline(5, {window.pid()});
        while (!applied() && !deadline.Passed()) testsupport::Pause(0.05);
        if (applied()) return true;
    }
    ADD_FAILURE() << "the size was not applied; last screen in "
                  << testsupport::KeepShot(window.Shot(), "size-not-applied");
    return false;
}

// For example, "800x600 at (10,20)".
std::string Describe(const ScreenRect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at (" + std::to_string(r.x) + "," +
           std::to_string(r.y) + ")";
}

// A null name makes XOpenDisplay use the DISPLAY environment variable. On failure display_ stays
// null and every query returns false. The handler is process-wide in Xlib.
DesktopView::DesktopView() : display_(XOpenDisplay(nullptr)) {
    // Xlib's own handler ends the process on any error, such as asking after a window that has
    // just gone; each query here reports failure by its result instead.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

DesktopView::~DesktopView() {
    if (display_) XCloseDisplay(Of(display_));
}

bool DesktopView::ready() const {
    return display_ != nullptr;
}

bool DesktopView::WorkArea(ScreenRect* area) const {
    if (!display_) return false;
    Display* d = Of(display_);
    // _NET_WORKAREA holds x, y, width and height for each desktop; the first four items belong to
    // the first desktop.
    const std::vector<long> a = LongProperty(d, DefaultRootWindow(d), "_NET_WORKAREA", XA_CARDINAL);
    if (a.size() < 4) return false;
    *area = ScreenRect{int(a[0]), int(a[1]), int(a[2]), int(a[3])};
    return true;
}

bool DesktopView::Frame(unsigned long window, ScreenRect* frame) const {
    if (!display_ || window == 0) return false;
    Display* d = Of(display_);
    // XSync waits until the server has handled earlier requests, so the tree read next reflects
    // them.
    XSync(d, False);
    Window top = window, root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Climbs from the window to the ancestor whose parent is the root. When a window manager has
    // reparented the window, that ancestor is its frame.
    for (;;) {
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        top = parent;
    }
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, top, &a)) return false;
    // A top-level window's position is its parent's, the root's.
    *frame = ScreenRect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    return true;
}

bool DesktopView::Size(unsigned long window, int* w, int* h) const {
    XWindowAttributes a{};
    if (!display_ || window == 0 || !XGetWindowAttributes(Of(display_), window, &a)) return false;
    *w = a.width;
    *h = a.height;
    return true;
}

bool DesktopView::Area(unsigned long window, ScreenRect* area) const {
    XWindowAttributes a{};
    if (!display_ || window == 0 || !XGetWindowAttributes(Of(display_), window, &a)) return false;
    Display* d = Of(display_);
    int x = 0, y = 0;
    Window child = 0;
    // Unlike Frame, this is the window's own area with its origin translated to root coordinates,
    // leaving out any frame or border.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    *area = ScreenRect{x, y, a.width, a.height};
    return true;
}

bool DesktopView::Viewable(unsigned long window) const {
    XWindowAttributes a{};
    // IsViewable requires the window and all its ancestors to be mapped.
    return display_ && window != 0 && XGetWindowAttributes(Of(display_), window, &a) &&
           a.map_state == IsViewable;
}

bool DesktopView::Focused(unsigned long window) const {
    if (!display_ || window == 0) return false;
    Display* d = Of(display_);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    // The focus may sit on a window inside the game's (an input method's).
    for (Window w = focus; w != 0 && w != PointerRoot;) {
        if (w == window) return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        if (w == root) return false;
        w = parent;
    }
    return false;
}

void DesktopView::WatchMapping(unsigned long window, pid_t owner) {
    if (!display_) return;
    watched_ = window;
    owner_ = owner;
    // XSync makes the event selection take effect before the caller acts, so a map or unmap that
    // follows at once is not missed.
    XSelectInput(Of(display_), window, StructureNotifyMask);
    XSync(Of(display_), False);
}

bool DesktopView::WaitForMapping(bool mapped, double seconds) {
    if (!display_ || watched_ == 0) return false;
    Display* d = Of(display_);
    const int type = mapped ? MapNotify : UnmapNotify;
    const testsupport::Deadline deadline(seconds, {owner_});
    do {
        XEvent e;
        // Each pass drains the queued structure events of the watched window; events of the other
        // type are dropped.
        while (XCheckWindowEvent(d, watched_, StructureNotifyMask, &e))
            if (e.type == type) return true;
        testsupport::Pause(0.01);
    } while (!deadline.Passed());
    return false;
}

TopPanel::TopPanel(int height) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    Display* d = Of(display_);
    const Window root = DefaultRootWindow(d);
    const int width = DisplayWidth(d, DefaultScreen(d));
    // A full-width window `height` pixels tall at the top of the screen, marked as a dock.
    const Window w =
        XCreateSimpleWindow(d, root, 0, 0, unsigned(width), unsigned(height), 0, 0, 0x808080);
    const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom; then the start and end of each along its edge.
    const long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
    XMapWindow(d, w);
    XSync(d, False);
    // window_ and height_ are set only once the panel exists. The window lasts until the
    // connection closes in the destructor.
    window_ = w;
    height_ = height;
}

bool TopPanel::Reserved(double seconds) const {
    DesktopView view;
    ScreenRect area;
    // The window manager is a watched helper: its waits for a processor hold the clock.
    const testsupport::Deadline deadline(seconds);
    // Polls the work area every 50 ms until its top equals the panel height or the time runs out.
    // The final check decides the result.
    while (!(view.WorkArea(&area) && area.y == height_) && !deadline.Passed())
        testsupport::Pause(0.05);
    return window_ != 0 && view.WorkArea(&area) && area.y == height_;
}

TopPanel::~TopPanel() {
    if (display_) XCloseDisplay(Of(display_));
}

}  // namespace desktoptest
