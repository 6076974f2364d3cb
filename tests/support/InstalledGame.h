// The real program as a player's machine runs it: installed in a run folder of its own, started
// as a process, and ended by a signal; with the small clock helpers the waits share.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "support/TestSupport.h"

namespace testsupport {

// Sleeps for the given seconds.
void Pause(double seconds);
// Seconds of a steady clock, for timing a wait.
double Now();
// A limit of a quiet machine as this machine waits it, for failure messages: "12 s (4 s on a
// quiet machine)".
std::string WaitedFor(double seconds);

// How the program shows itself: nowhere (SDL's dummy video driver), or in a window on the
// display named by DISPLAY.
enum class Video { Dummy, Window };

// Runs a program with the dummy audio driver, the video of its choice and the default hang-up
// action (the test runner's own may be "ignore"); its standard error goes to errors when
// given. Its pid, or -1.
pid_t Launch(const std::string& program, const std::string& errors = std::string(),
             Video video = Video::Dummy);
// The same, with `prepare` run in the child just before the program takes its place (to close
// or replace its standard descriptors, say).
pid_t Launch(const std::string& program, Video video, const std::function<void()>& prepare);
// The limits below are a quiet machine's seconds: they are stretched by the slowness factor and
// counted on a progress clock of the program (support/Waiting.h), so a busy machine waits
// longer.
// Waits up to `seconds` for the child; true with its status when it ended.
bool WaitFor(pid_t pid, double seconds, int* status);
// Ends a program that did not do what it should (SIGKILL) and reaps it.
void Stop(pid_t pid);

// A program a test started, stopped when the test ends however it ends, unless the test took
// it over to end it its own way (and set pid to -1).
struct Running {
    pid_t pid;
    ~Running() {
        if (pid > 0) Stop(pid);
    }
};

// Sends a signal and waits up to `seconds` for the end. The exit status, or -1 (the test
// failed) when the program had to be killed or did not exit normally.
int EndWith(pid_t pid, int signal, double seconds);
// Waits up to `seconds` for the child to exit by itself: its exit status, or -1 (the test
// failed) when it did not end, or ended through a signal.
int ExitStatus(pid_t pid, double seconds);
// Waits until a program just launched catches SIGTERM (the busier the machine, the longer that
// takes), then gives it `settle` seconds of its progress in its loop (not stretched). The pid;
// -1, with the test failed and the program ended, when it ends early or never catches the
// signal.
pid_t WaitUntilRunning(pid_t pid, double settle = 1.0);
// Whether the process has a handler for SIGTERM (its caught-signals mask in /proc): the game
// installs its handler first thing.
bool CatchesSigterm(pid_t pid);

// The built program copied into a folder of its own, with the build's data and licence linked
// beside it and an empty user folder: started from elsewhere, it must find everything beside
// itself and save there. With ownData, data/ is a folder of links to the build's files but
// script.dat, so that a test can put its own script there.
class InstalledGame {
  public:
    explicit InstalledGame(bool ownData = false);
    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string program() const { return dir_.file("halvenne"); }
    std::string folder() const { return dir_.path(); }
    // Makes a path of the run folder its own, so that a test can put something there without
    // touching the build's data: every linked folder on the way becomes a real folder of links
    // to what it held, and a link at the path itself is removed. The full path.
    std::string OwnPath(const std::string& name) const;

    // Starts the program and waits until it catches SIGTERM (the busier the machine, the longer
    // that takes), then gives it `settle` seconds of its progress in its loop (not stretched). The
    // pid; -1, with the test failed, when it ends early or never catches the signal. Standard error
    // goes to errors() when kept.
    pid_t StartRunning(Video video = Video::Dummy, bool keepErrors = false,
                       double settle = 1.0) const;
    std::string errors() const { return file("errors.txt"); }
    // The programs StartRunning starts from now on run within this memory limit (see
    // LimitMemoryOfProgram), for a test that gives the game a hostile file.
    void LimitMemory(int64_t bytes) { memoryLimit_ = bytes; }

  private:
    TempDir dir_;
    int64_t memoryLimit_ = 0;
};

}  // namespace testsupport
