// ibus-daemon with the Anthy engine in a private D-Bus session, for the tests of the IBus input
// method.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "platform/IBusInputMethod.h"
#include "support/TestSupport.h"

namespace testsupport {

// ibus-daemon and its engines in a D-Bus session of their own, with configuration and cache
// folders under a temporary folder; the whole process group ends with the object.
class PrivateIBus {
  public:
    PrivateIBus() {
        for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/bin/ibus-daemon",
                                 "/usr/libexec/ibus-engine-anthy"}) {
            if (!testsupport::FileExists(tool)) {
                problem_ = std::string(tool) + " is missing (tools/install-deps.sh installs it)";
                return;
            }
        }
        // Everything IBus reads or writes stays in the temporary folder; set before GLib first
        // asks for these folders, which it remembers.
        setenv("HOME", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", dir_.file("cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
        unsetenv("IBUS_ADDRESS");
        // The Anthy engine is a Python program started as "python3": Debian's own must run it.
        setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
        // Only the settings kept in memory: no dconf service in this session.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            execl("/usr/bin/dbus-run-session", "dbus-run-session", "--", "/usr/bin/ibus-daemon",
                  "--panel=disable", "--replace", "--cache=refresh", "--config=disable",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid_, pid_);
    }
    ~PrivateIBus() {
        if (pid_ > 0) {
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            kill(-pid_, SIGKILL);
        }
    }
    const std::string& problem() const { return problem_; }
    bool started() const { return problem_.empty() && pid_ > 0; }

  private:
    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    std::string problem_;
};

// Connects once the daemon has written its address (ten seconds at most).
inline std::unique_ptr<halvenne::platform::IBusInputMethod> ConnectIBus() {
    for (int i = 0; i < 200; ++i) {
        auto source = std::make_unique<halvenne::platform::IBusInputMethod>();
        if (source->connected()) return source;
        source.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

}  // namespace testsupport
