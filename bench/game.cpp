// The real program measured from outside, in a window on a private X server: the time from its
// start to its first shown picture, and its resident memory over minutes of automatic play
// through the demo date (minute 1 against the last minute shows whether it grows).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "support/GameWindow.h"
#include "support/VirtualDisplay.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"

namespace {

using testsupport::GameWindow;
using testsupport::Now;
using testsupport::Pause;

// Ends the program without the tests' checks: a measurement has nothing to assert.
void Quit(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    if (!testsupport::WaitFor(pid, 20, &status)) testsupport::Stop(pid);
}

// The resident memory of a process in megabytes, from /proc; 0 when it is gone.
double ResidentMegabytes(pid_t pid) {
    const std::string status = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmRSS:");
    return at == std::string::npos ? 0.0 : std::stod(status.substr(at + 6)) / 1024.0;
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

using Point = halvenne::ScreenPoint;
using halvenne::MenuDialogOk;
using halvenne::MenuDialogTutorial;
using halvenne::MenuDialogYesNo;

// Work-screen points the automatic player aims at, besides the first choice of a date (always
// one with no condition in the demo): one more each step, in turn, so that every scene around
// the date is passed. Each lies where the date has no choice or only a last one.
constexpr Point kFirstChoice = {400, 117};
constexpr Point kInTurn[] = {
    {400, 280},                                            // the looks scene: accept her
    {MenuDialogTutorial::kForwardButton.Centre().x, 490},  // a tutorial's 次へ, low (below the
                                                           // title's ゲーム終了)
    MenuDialogOk::kOkButton.Centre(),                      // a notice's ＯＫ
    {399, 354},                            // the end menu's タイトルに戻る (three buttons)
    {399, 434},                            // the end menu's タイトルに戻る (five buttons)
    MenuDialogYesNo::kYesButton.Centre(),  // はい to its question
    {554, 347},                            // the title's はじめから
};

// Plays for the given minutes as an idle player would: the auto mode key (A by default) lets
// the date read itself, and every few seconds a click takes the first choice, and another one
// moves on whatever scene is around the date. The resident memory after the first minute and at the
// end.
void BM_GameResidentMemoryInAutoPlay(benchmark::State& state) {
    const double minutes = double(state.range(0));
    testsupport::VirtualDisplay display(1024, 768);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const testsupport::InstalledGame game;
    double firstMinute = 0, last = 0;
    for (auto _ : state) {
        const pid_t pid =
            testsupport::Launch(game.program(), std::string(), testsupport::Video::Window);
        GameWindow window(pid);
        if (!window.Find(20)) {
            testsupport::Stop(pid);
            return state.SkipWithError(window.problem().c_str());
        }
        const double start = Now();
        for (int step = 0; Now() - start < minutes * 60; ++step) {
            window.Click(kFirstChoice.x, kFirstChoice.y);
            const Point& next = kInTurn[size_t(step) % std::size(kInTurn)];
            window.Click(next.x, next.y);
            Pause(0.3);
            window.PressKey("a");
            Pause(1.5);
            if (firstMinute == 0 && Now() - start >= 60) firstMinute = ResidentMegabytes(pid);
        }
        last = ResidentMegabytes(pid);
        Quit(pid);
        if (last == 0 || firstMinute == 0) return state.SkipWithError("the game ended in play");
        state.SetIterationTime(Now() - start);
    }
    state.counters["resident_MB"] = last;
    state.counters["growth_MB"] = last - firstMinute;
    state.SetLabel("memory");
}
BENCHMARK(BM_GameResidentMemoryInAutoPlay)
    ->Arg(5)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
