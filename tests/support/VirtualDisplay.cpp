// Starting and stopping the tests' Xvfb server.
#include "support/VirtualDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/TestSupport.h"

namespace testsupport {

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    if (!FileExists("/usr/bin/Xvfb")) return;
    // The display number comes from the process id so parallel test programs rarely share one: 90
    // + pid % 800 lies in 90..889, e.g. pid 12345 gives :435.
    const int number = 90 + int(getpid() % 800);
    name_ = ":" + std::to_string(number);
    pid_ = fork();
    if (pid_ == 0) {
        execl("/usr/bin/Xvfb", "Xvfb", name_.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
              "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    // Xvfb creates this socket once it listens; the wait is at most 500 polls of 10 ms, and on
    // timeout the constructor returns with ready_ false and the environment untouched.
    for (int i = 0; i < 500 && !FileExists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!FileExists(socket)) return;
    if (const char* old = std::getenv("DISPLAY")) oldDisplay_ = old;
    if (const char* driver = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = driver;
    setenv("DISPLAY", name_.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    ready_ = true;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    // The environment was changed only once the socket appeared, so only then is it restored; with
    // no driver set before, SDL_VIDEODRIVER stays unset.
    if (!ready_) return;
    if (oldDisplay_.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", oldDisplay_.c_str(), 1);
    if (!oldDriver_.empty()) setenv("SDL_VIDEODRIVER", oldDriver_.c_str(), 1);
}

}  // namespace testsupport
