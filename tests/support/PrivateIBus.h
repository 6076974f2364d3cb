// ibus-daemon with the Anthy engine in a private D-Bus session, for the tests of the IBus input
// method.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "platform/IBusInputMethod.h"
#include "support/TestSupport.h"
#include "support/Waiting.h"

namespace testsupport {

// ibus-daemon and its engines in a D-Bus session of their own, with configuration and cache
// folders under a temporary folder; the session and every process started from it end with the
// object.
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
            // The daemon and its engines first: they are in a process group of their own.
            Signal(SIGCONT);
            Signal(SIGTERM);
            kill(-pid_, SIGCONT);
            kill(-pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            kill(-pid_, SIGKILL);
        }
        // No later test finds the address of a daemon that is gone.
        unsetenv("IBUS_ADDRESS");
    }
    const std::string& problem() const { return problem_; }
    bool started() const { return problem_.empty() && pid_ > 0; }
    // Stops the daemon and its engines where they stand (a service that hangs); false when
    // no daemon was found. Thaw lets them go on.
    bool Freeze() { return Signal(SIGSTOP) > 0; }
    void Thaw() { Signal(SIGCONT); }

  private:
    // Sends a signal to the session's processes: the ones started from it, found through their
    // parents (the daemon makes a process group of its own). Returns how many were reached.
    int Signal(int signal) const {
        std::set<pid_t> session{pid_};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                const std::string name = entry.path().filename();
                if (name.find_first_not_of("0123456789") != std::string::npos) continue;
                // "pid (command) state ppid ...": the command may hold spaces and brackets.
                const std::string stat = testsupport::ReadFile(entry.path().string() + "/stat");
                const size_t close = stat.rfind(')');
                if (close == std::string::npos) continue;
                int parent = 0;
                char state = 0;
                if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
                const pid_t pid = pid_t(std::stoi(name));
                if (session.count(parent) && session.insert(pid).second) grew = true;
            }
        }
        int reached = 0;
        for (pid_t pid : session)
            if (pid != pid_ && kill(pid, signal) == 0) ++reached;
        return reached;
    }

    testsupport::TempDir dir_;
    pid_t pid_ = -1;
    std::string problem_;
};

// The address the private daemon wrote into its configuration folder; empty until it has.
// Read here rather than by the library, which remembers the first configuration folder of
// the process.
inline std::string PrivateIBusAddress() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::error_code error;
    if (!config) return std::string();
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(config) + "/ibus/bus", error)) {
        const std::string text = testsupport::ReadFile(entry.path().string());
        const std::string key = "IBUS_ADDRESS=";
        const size_t at = text.find("\n" + key);
        if (at == std::string::npos) continue;
        const size_t start = at + 1 + key.size();
        return text.substr(start, text.find('\n', start) - start);
    }
    return std::string();
}

// Connects once the daemon has written its address (ten seconds of a quiet machine at most).
inline std::unique_ptr<halvenne::platform::IBusInputMethod> ConnectIBus() {
    for (const Deadline deadline(10); !deadline.Passed();) {
        const std::string address = PrivateIBusAddress();
        if (address.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        setenv("IBUS_ADDRESS", address.c_str(), 1);
        auto source = std::make_unique<halvenne::platform::IBusInputMethod>();
        if (source->connected()) return source;
        source.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

}  // namespace testsupport
