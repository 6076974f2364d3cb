// Openbox started, waited for, and ended.
#include "support/WindowManager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/InstalledGame.h"
#include "support/VirtualDisplay.h"
#include "support/Waiting.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

namespace {

constexpr char kProgram[] = "/usr/bin/openbox";

// Whether a window manager has announced itself on the display's root window, as the desktop
// standard asks: the window named by _NET_SUPPORTING_WM_CHECK.
bool Announced() {
    // A fresh connection on each call, to the display DISPLAY names; while no server answers it
    // fails, which reads as not announced.
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // One 32-bit item of type WINDOW is asked for; only a property holding exactly one window
    // counts, and the data Xlib returned is freed either way.
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    XCloseDisplay(d);
    return found;
}

}  // namespace

WindowManager::WindowManager() {
    if (!FileExists(kProgram)) {
        problem_ =
            std::string(kProgram) + " is missing (Debian package openbox; make deps installs it)";
        return;
    }
    // home_ is a member, so its folder exists before this body runs and the child can point HOME
    // and the XDG folders into it; setenv in the child leaves the test's environment as it was.
    pid_ = fork();
    if (pid_ == 0) {
        BecomeQuietHelper();
        setenv("HOME", home_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home_.file("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", home_.file("cache").c_str(), 1);
        execl(kProgram, "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Watched from here on, so its waits for a processor stretch the deadline below.
    WatchHelper(pid_);
    const Deadline deadline(10, {pid_});
    while (!Announced() && !deadline.Passed()) {
        int status = 0;
        // An openbox that exits early is reaped here and forgotten; pid_ -1 keeps the destructor
        // from signalling a process id that may be reused.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ForgetHelper(pid_);
            pid_ = -1;
            problem_ = "openbox ended at its start with status " + std::to_string(status);
            return;
        }
        Pause(0.05);
    }
    // Asked once more because the deadline may pass just as openbox announces itself.
    ready_ = Announced();
    if (!ready_) problem_ = "openbox did not manage the display within " + WaitedFor(10);
}

WindowManager::~WindowManager() {
    if (pid_ > 0) {
        // Forgotten first so that progress clocks made later no longer watch it; then SIGTERM and
        // a blocking reap.
        ForgetHelper(pid_);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

}  // namespace testsupport
