// How long a test waits for other processes, so that a small or busy machine waits longer
// instead of failing: one slowness factor, and a clock that stands still while the processes
// waited on stand in a queue for a processor.
#pragma once

#include <sys/types.h>

#include <map>
#include <vector>

namespace testsupport {

// How many times longer than on a quiet developer's machine the tests should wait here, at least
// 1: HALVENNE_TEST_SLOWNESS when the environment sets it, else measured once per test program
// (the first time it is asked) by timing a short loop of arithmetic against its time on a quiet
// machine.
double Slowness();
// A limit that holds on a quiet machine, in seconds, stretched by Slowness().
double Scaled(double seconds);

// Whether a process still runs: it exists and is no zombie.
bool Alive(pid_t pid);

// A helper that a test started and waits through (the X server, the window manager): while it is
// watched, every progress clock also stops while the helper waits for a processor.
void WatchHelper(pid_t pid);
void ForgetHelper(pid_t pid);

// The seconds since it was made that count as progress of the processes a test waits on: wall
// time less the longest time that this thread, one of the given processes or a watched helper
// spent ready to run but kept from a processor (the kernel's run-queue time). On a quiet machine
// that is wall time; on a loaded one it grows only as fast as they get to run.
class ProgressClock {
  public:
    explicit ProgressClock(std::vector<pid_t> watched = {});
    double Elapsed() const;

  private:
    // Seconds the process (or this thread, for 0) waited for a processor so far; the last value
    // read once it has gone.
    double Queued(pid_t pid) const;

    double start_;
    std::vector<pid_t> watched_;
    mutable std::map<pid_t, double> first_;
    mutable std::map<pid_t, double> last_;
};

// A limit for a wait on other processes: a quiet machine's `seconds`, stretched by Slowness(),
// counted on a progress clock of the given processes (and this thread and the watched helpers).
class Deadline {
  public:
    explicit Deadline(double seconds, std::vector<pid_t> watched = {});
    bool Passed() const { return clock_.Elapsed() >= limit_; }
    // The stretched limit, for failure messages.
    double limit() const { return limit_; }

  private:
    double limit_;
    ProgressClock clock_;
};

}  // namespace testsupport
