// The real program measured from outside, in a window on a private X server: the time from its
// start to its first shown picture, beside Debian's onscripter starting its one-line peer script.
// Its memory has a program of its own (memory.cpp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/GameWindow.h"
#include "support/VirtualDisplay.h"

namespace {

using testsupport::GameWindow;
using testsupport::Now;

// Ends the program without the tests' checks: a measurement has nothing to assert.
void Quit(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    if (!testsupport::WaitFor(pid, 20, &status)) testsupport::Stop(pid);
}

bool ShowsAnything(const testsupport::WindowShot& shot) {
    for (const gamelib::Pixel& p : shot.pixels)
        if (p.r | p.g | p.b) return true;
    return false;
}

// Times each start of a program until its window shows its first picture that is not all black,
// then ends the program; launch starts it and gives its process.
template <typename Launch>
void TimeToFirstPicture(benchmark::State& state, const char* label, Launch launch) {
    for (auto _ : state) {
        const double start = Now();
        const pid_t pid = launch();
        GameWindow window(pid);
        double shown = -1;
        while (shown < 0 && Now() - start < 20) {
            if (window.Find(0) && ShowsAnything(window.Shot())) shown = Now() - start;
        }
        Quit(pid);
        if (shown < 0) return state.SkipWithError("the window showed nothing within 20 s");
        state.SetIterationTime(shown);
    }
    state.SetLabel(label);
}

// From the program's start to the first picture its window shows (the start-up picture).
void BM_GameStartupToFirstFrame(benchmark::State& state) {
    testsupport::VirtualDisplay display(1024, 768);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const testsupport::InstalledGame game;
    TimeToFirstPicture(state, "startup", [&game] {
        return testsupport::Launch(game.program(), std::string(), testsupport::Video::Window);
    });
}
BENCHMARK(BM_GameStartupToFirstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// The peer beside it: onscripter from its start to the first picture its window shows (its text
// box), set up by the same script that every measure beside the peer uses.
void BM_PeerStartupToFirstFrame(benchmark::State& state) {
    if (access("/usr/games/onscripter", X_OK) != 0 && access("/usr/bin/onscripter", X_OK) != 0)
        return state.SkipWithError("onscripter is not installed (apt-get install onscripter)");
    testsupport::VirtualDisplay display(1024, 768);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const testsupport::TempDir root;
    const std::string script = testsupport::SourceDir() + "/bench/onscripter-peer.sh";
    TimeToFirstPicture(state, "startup: peer", [&] {
        const pid_t pid = fork();
        if (pid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, 1);
                dup2(quiet, 2);
            }
            execl("/bin/sh", "sh", script.c_str(), root.file("peer").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    });
}
BENCHMARK(BM_PeerStartupToFirstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
