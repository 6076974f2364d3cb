// The slowness factor, measured once, and the progress clock read from the kernel's scheduler
// statistics.
#include "support/Waiting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace testsupport {

namespace {

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A chain of shifts a processor cannot run ahead of, whatever the build's optimisation; about
// 20 ms on a quiet developer's machine.
constexpr long kCalibrationRounds = 10'000'000;
constexpr double kQuietCalibrationSeconds = 0.02;
// A machine this much slower is broken rather than busy: waits stay bounded.
constexpr double kMostSlowness = 20;

double CalibrationSeconds() {
    const double start = WallSeconds();
    volatile uint64_t sink = 0;
    uint64_t x = 88172645463325252ull;
    for (long i = 0; i < kCalibrationRounds; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    sink = x;
    (void)sink;
    return WallSeconds() - start;
}

double MeasureSlowness() {
    if (const char* set = std::getenv("HALVENNE_TEST_SLOWNESS")) {
        char* end = nullptr;
        const double factor = std::strtod(set, &end);
        if (end != set && factor > 0) return std::clamp(factor, 1.0, kMostSlowness);
    }
    // The middle of three runs: one preempted run neither makes nor hides a slow machine.
    double runs[3];
    for (double& run : runs) run = CalibrationSeconds();
    std::sort(runs, runs + 3);
    return std::clamp(runs[1] / kQuietCalibrationSeconds, 1.0, kMostSlowness);
}

std::mutex helpersLock;
std::vector<pid_t>& Helpers() {
    static std::vector<pid_t> helpers;
    return helpers;
}

// The run-queue nanoseconds of /proc/<pid>/schedstat ("<on cpu> <waiting> <slices>"), of the
// process's main thread; of the calling thread for 0. False when it cannot be read.
bool ReadQueued(pid_t pid, double* seconds) {
    const std::string path =
        pid == 0 ? "/proc/thread-self/schedstat" : "/proc/" + std::to_string(pid) + "/schedstat";
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file) return false;
    unsigned long long running = 0, waiting = 0;
    const bool read = std::fscanf(file, "%llu %llu", &running, &waiting) == 2;
    std::fclose(file);
    if (read) *seconds = double(waiting) * 1e-9;
    return read;
}

}  // namespace

double Slowness() {
    static const double slowness = MeasureSlowness();
    return slowness;
}

double Scaled(double seconds) {
    return seconds * Slowness();
}

bool Alive(pid_t pid) {
    if (pid <= 0) return false;
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "re");
    if (!file) return false;
    // "pid (command) state ...": the command may hold spaces and brackets.
    char buffer[512];
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    const std::string stat(buffer);
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' &&
           stat[close + 2] != 'X';
}

void WatchHelper(pid_t pid) {
    std::lock_guard<std::mutex> hold(helpersLock);
    Helpers().push_back(pid);
}

void ForgetHelper(pid_t pid) {
    std::lock_guard<std::mutex> hold(helpersLock);
    auto& helpers = Helpers();
    helpers.erase(std::remove(helpers.begin(), helpers.end(), pid), helpers.end());
}

ProgressClock::ProgressClock(std::vector<pid_t> watched)
    : start_(WallSeconds()), watched_(std::move(watched)) {
    watched_.push_back(0);
    {
        std::lock_guard<std::mutex> hold(helpersLock);
        watched_.insert(watched_.end(), Helpers().begin(), Helpers().end());
    }
    for (pid_t pid : watched_) {
        double queued = 0;
        if (ReadQueued(pid, &queued)) first_[pid] = last_[pid] = queued;
    }
}

double ProgressClock::Queued(pid_t pid) const {
    double queued = 0;
    if (ReadQueued(pid, &queued)) {
        if (!first_.count(pid)) first_[pid] = queued;
        last_[pid] = queued;
    }
    const auto first = first_.find(pid);
    return first == first_.end() ? 0.0 : last_[pid] - first->second;
}

double ProgressClock::Elapsed() const {
    double held = 0;
    for (pid_t pid : watched_) held = std::max(held, Queued(pid));
    return std::max(0.0, WallSeconds() - start_ - held);
}

Deadline::Deadline(double seconds, std::vector<pid_t> watched)
    : limit_(Scaled(seconds)), clock_(std::move(watched)) {}

}  // namespace testsupport
