// A private Xvfb server for the tests that need a real X display: the window backend's and the
// real program's in a window.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/TestSupport.h"
#include "support/Waiting.h"

namespace testsupport {

// In a child the test starts to serve it (a display server, a window manager): it ends with the
// test, also when the test crashes, and keeps its words out of the test's output (a pipe it
// held open would outlive the test).
inline void BecomeQuietHelper() {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = open("/dev/null", O_RDWR);
    if (quiet >= 0) {
        dup2(quiet, 1);
        dup2(quiet, 2);
    }
}

// A private Xvfb server, by default with a wide 1280x720 screen, for as long as the object lives.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(int width = 1280, int height = 720) {
        if (!FileExists("/usr/bin/Xvfb")) {
            problem_ = "/usr/bin/Xvfb is missing (Debian package xvfb; make deps installs it)";
            return;
        }
        // Xvfb picks a free display itself and writes its number down the pipe once it listens,
        // so parallel tests never meet on one display nor mistake a stale socket for a server.
        int ready[2];
        if (pipe(ready) != 0) {
            problem_ = "no pipe for Xvfb";
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            // The server keeps its state (atoms too) when its last client leaves.
            BecomeQuietHelper();
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Its waits for a processor hold back the tests' progress clocks while it serves them.
        WatchHelper(pid_);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        const Deadline deadline(10, {pid_});
        while (number.find('\n') == std::string::npos && !deadline.Passed() &&
               poll(&wait, 1, 100) >= 0) {
            char c = 0;
            if ((wait.revents & (POLLIN | POLLHUP)) == 0) continue;
            if (read(ready[0], &c, 1) != 1) break;
            number.push_back(c);
        }
        close(ready[0]);
        if (number.find('\n') == std::string::npos) {
            problem_ = "Xvfb did not start within " + std::to_string(deadline.limit()) + " s";
            return;
        }
        number_ = std::atoi(number.c_str());
        const std::string name = ":" + std::to_string(number_);
        const char* old = std::getenv("DISPLAY");
        if (old) oldDisplay_ = old;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver) oldDriver_ = driver;
        setenv("DISPLAY", name.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        ready_ = true;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ForgetHelper(pid_);
            kill(pid_, SIGTERM);
            // A stopped server ends only once it goes on.
            kill(pid_, SIGCONT);
            waitpid(pid_, nullptr, 0);
        }
        if (oldDisplay_.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", oldDisplay_.c_str(), 1);
        if (!oldDriver_.empty()) setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    }
    bool ready() const { return ready_; }
    // Ends the server at once, as a crash or a dropped remote session ends it; DISPLAY still
    // names it.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Stops the server where it stands, as a hung X server does: its clients' requests stay
    // unanswered until Continue (or the object's end).
    void Stop() {
        if (pid_ > 0) kill(pid_, SIGSTOP);
    }
    void Continue() {
        if (pid_ > 0) kill(pid_, SIGCONT);
    }
    // The display's name, as DISPLAY holds it while the object lives.
    std::string name() const { return ":" + std::to_string(number_); }
    // Why the display is not ready.
    const std::string& problem() const { return problem_; }

  private:
    int number_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string oldDisplay_, oldDriver_;
    std::string problem_;
};

}  // namespace testsupport
