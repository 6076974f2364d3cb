// posix_spawn of a helper program and the wait for its end, ticking while it runs.
#include "platform/ProgramLauncher.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace halvenne::platform {

namespace {

std::unique_ptr<ProgramLauncher>& Installed() {
    static std::unique_ptr<ProgramLauncher> launcher;
    return launcher;
}

// The signals whose handling the game changes (quit signals caught, broken pipes ignored):
// the child starts with the default for each.
constexpr int kResetSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGQUIT};

// Reaps the child if it has ended. true once it is gone (also when it cannot be waited for
// any more, which leaves nothing to wait on).
bool Reaped(pid_t pid) {
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true;
    }
}

// A descriptor that becomes readable when the child ends; -1 where the kernel has none.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Waits until the child has ended, reaping it, or the time is up. true once it has ended.
bool WaitForEnd(pid_t pid, int processFd, std::chrono::microseconds time) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + time;
    for (;;) {
        if (Reaped(pid)) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (processFd >= 0) {
            // Readable once the child has ended.
            pollfd p{processFd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count() / 1000 + 1, INT_MAX)));
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::microseconds(5000)));
        }
    }
}

}  // namespace

bool SpawnLauncher::RunAndWait(const std::vector<std::string>& arguments, const WaitTick& tick) {
    if (arguments.empty() || arguments[0].empty()) return false;
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // Only standard input, output and error reach the program, whatever the libraries under
    // the game left open without close-on-exec.
    int rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : kResetSignals) sigaddset(&defaults, s);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0) rc = posix_spawnattr_setsigdefault(&attributes, &defaults);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    if (rc == 0) rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        std::fprintf(stderr, "halvenne: cannot start %s: %s\n", argv[0], std::strerror(rc));
        return false;
    }

    const int processFd = OpenProcessDescriptor(pid);
    const auto interval = std::chrono::microseconds(tickMicros_ > 0 ? tickMicros_ : 1);
    auto spent = std::chrono::microseconds(0);
    while (!WaitForEnd(pid, processFd, interval - spent)) {
        const auto tickStart = std::chrono::steady_clock::now();
        // The game is ending: the program is the player's, so it is neither ended nor waited
        // for; it is reaped by whoever inherits it once the game has gone.
        if (tick && !tick()) break;
        spent = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - tickStart);
    }
    if (processFd >= 0) close(processFd);
    return true;
}

ProgramLauncher& CurrentLauncher() {
    static SpawnLauncher real;
    return Installed() ? *Installed() : real;
}

void InstallLauncher(std::unique_ptr<ProgramLauncher> launcher) {
    Installed() = std::move(launcher);
}

std::string CurrentFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace halvenne::platform
