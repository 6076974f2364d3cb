// The real program in its run folder, as a process.
#include "support/InstalledGame.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/Waiting.h"

namespace testsupport {

namespace fs = std::filesystem;

// Gives the wait as the stretched seconds, and adds the quiet-machine figure only when the
// slowness factor is above 1, so a failure on a slow machine shows both.
std::string WaitedFor(double seconds) {
    std::ostringstream text;
    text << Scaled(seconds) << " s";
    if (Slowness() > 1) text << " (" << seconds << " s on a quiet machine)";
    return text.str();
}

// Seconds on the steady clock, which never jumps with the wall clock; only differences between two
// readings mean anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {

// In the child: its standard error into the file, when one is named.
void SendErrorsTo(const std::string& errors) {
    // An empty name leaves standard error as the child inherited it; if the file cannot be opened,
    // it is left as well.
    if (errors.empty()) return;
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) dup2(fd, 2);
}

}  // namespace

pid_t Launch(const std::string& program, const std::string& errors, Video video) {
    return Launch(program, video, [&errors] { SendErrorsTo(errors); });
}

// The parent gets the child's pid, or -1 when fork fails; the child always gets dummy audio, dummy
// video only for Video::Dummy, runs prepare, then starts the program with no arguments, ending
// with 127 through _exit when exec fails.
pid_t Launch(const std::string& program, Video video, const std::function<void()>& prepare) {
    pid_t pid = fork();
    if (pid == 0) {
        if (video == Video::Dummy) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An ignored SIGHUP would survive exec, so the default is restored first.
        signal(SIGHUP, SIG_DFL);
        if (prepare) prepare();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// True only when the child has ended and been reaped, with its status filled; the last check
// catches an end between the final poll and the deadline.
bool WaitFor(pid_t pid, double seconds, int* status) {
    const Deadline deadline(seconds, {pid});
    do {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        Pause(0.02);
    } while (!deadline.Passed());
    return waitpid(pid, status, WNOHANG) == pid;
}

// With no wait, an ended child is only reaped; a running one is killed and then waited for, so no
// zombie is left.
void Stop(pid_t pid) {
    int status = 0;
    if (WaitFor(pid, 0, &status)) return;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// -1 means no exit code, since WEXITSTATUS only gives 0 to 255: either the program outran the wait
// and was killed, or a signal ended it.
int ExitStatus(pid_t pid, double seconds) {
    int status = 0;
    if (!WaitFor(pid, seconds, &status)) {
        Stop(pid);
        ADD_FAILURE() << "still running " << WaitedFor(seconds) << " later";
        return -1;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "did not exit normally: status " << status;
        return -1;
    }
    return WEXITSTATUS(status);
}

int EndWith(pid_t pid, int signal, double seconds) {
    kill(pid, signal);
    return ExitStatus(pid, seconds);
}

// SigCgt is a hex mask with bit n-1 for signal n: SIGTERM, 15, is bit 14, 0x4000. An unreadable
// status file yields false.
bool CatchesSigterm(pid_t pid) {
    std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find("SigCgt:");
    if (at == std::string::npos) return false;
    unsigned long long mask = std::stoull(status.substr(at + 7), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
}

InstalledGame::InstalledGame(bool ownData) {
    fs::copy_file(RuntimeDir() + "/halvenne", program());
    fs::permissions(program(), fs::perms::owner_all);
    LinkDemoData(dir_.path(), {"data", "license"});
    if (ownData) OwnPath("data/script.dat");
    fs::create_directory(file("user"));
}

// Each symlinked directory on the path becomes a real one holding links to its target's entries,
// so writes stay in the run folder; a symlinked last part is removed, leaving the name free. For
// "data/script.dat" with data a link: data becomes a directory of links, then script.dat's link
// goes.
std::string InstalledGame::OwnPath(const std::string& name) const {
    fs::path at = dir_.path();
    const fs::path relative(name);
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        at /= *part;
        std::error_code ec;
        if (!fs::is_symlink(at, ec)) continue;
        const fs::path target = fs::canonical(at, ec);
        fs::remove(at, ec);
        if (std::next(part) == relative.end() || !fs::is_directory(target, ec)) break;
        fs::create_directory(at, ec);
        for (const auto& entry : fs::directory_iterator(target, ec))
            fs::create_symlink(entry.path(), at / entry.path().filename(), ec);
        EXPECT_FALSE(ec) << "cannot make " << at << " the run folder's own: " << ec.message();
    }
    return at.string();
}

// The lambda runs in the forked child before exec, so it only needs locals that live until Launch
// returns.
pid_t InstalledGame::StartRunning(Video video, bool keepErrors, double settle) const {
    const std::string errorFile = keepErrors ? errors() : std::string();
    const int64_t limit = memoryLimit_;
    return WaitUntilRunning(Launch(program(), video,
                                   [&errorFile, limit] {
                                       SendErrorsTo(errorFile);
                                       if (limit > 0) LimitMemoryOfProgram(limit);
                                   }),
                            settle);
}

pid_t WaitUntilRunning(pid_t pid, double settle) {
    if (pid <= 0) {
        ADD_FAILURE() << "cannot start the program";
        return -1;
    }
    int status = 0;
    const Deadline deadline(20, {pid});
    // Catching SIGTERM is taken as the sign that start-up reached its handler; the child is reaped
    // if it ends first.
    while (!CatchesSigterm(pid) && !deadline.Passed()) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ADD_FAILURE() << "ended early with status " << status;
            return -1;
        }
        Pause(0.02);
    }
    if (!CatchesSigterm(pid)) {
        ADD_FAILURE() << "never caught SIGTERM within " << WaitedFor(20);
        Stop(pid);
        return -1;
    }
    // Seconds of its own progress, not stretched: a test that waits for more waits for it.
    const ProgressClock settling({pid});
    while (settling.Elapsed() < settle) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ADD_FAILURE() << "ended early with status " << status;
            return -1;
        }
        Pause(0.02);
    }
    // A last check, since the program can end within the final pause.
    if (waitpid(pid, &status, WNOHANG) == pid) {
        ADD_FAILURE() << "ended early with status " << status;
        return -1;
    }
    return pid;
}

}  // namespace testsupport
