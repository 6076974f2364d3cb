// A private Xvfb server for the tests that need a real X display: the window backend's and the
// real program's in a window.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/TestSupport.h"

namespace testsupport {

// A private Xvfb server with a screen of the given size (a wide 1280x720 unless named), for as
// long as the object lives.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& screen = "1280x720") {
        if (!FileExists("/usr/bin/Xvfb")) {
            problem_ = "/usr/bin/Xvfb is missing (Debian package xvfb; make deps installs it)";
            return;
        }
        number_ = 90 + int(getpid() % 800);
        std::string name = ":" + std::to_string(number_);
        pid_ = fork();
        if (pid_ == 0) {
            const std::string mode = screen + "x24";
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", mode.c_str(), "-nolisten",
                  "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
        for (int i = 0; i < 500 && !FileExists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!FileExists(socket)) {
            problem_ = "Xvfb did not open " + socket + " within 5 seconds";
            return;
        }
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
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (oldDisplay_.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", oldDisplay_.c_str(), 1);
        if (!oldDriver_.empty()) setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
    }
    bool ready() const { return ready_; }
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
