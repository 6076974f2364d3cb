// The real program measured from outside, in a window on a private X server: the time from its
// start to its first shown picture. Its memory has a program of its own (memory.cpp).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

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

// From the program's start to the first picture its window shows (the start-up picture).
void BM_GameStartupToFirstFrame(benchmark::State& state) {
    testsupport::VirtualDisplay display(1024, 768);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const testsupport::InstalledGame game;
    for (auto _ : state) {
        const double start = Now();
        const pid_t pid =
            testsupport::Launch(game.program(), std::string(), testsupport::Video::Window);
        GameWindow window(pid);
        double shown = -1;
        while (shown < 0 && Now() - start < 20) {
            if (window.Find(0) && ShowsAnything(window.Shot())) shown = Now() - start;
        }
        Quit(pid);
        if (shown < 0) return state.SkipWithError("the window showed nothing within 20 s");
        state.SetIterationTime(shown);
    }
    state.SetLabel("startup");
}
BENCHMARK(BM_GameStartupToFirstFrame)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
