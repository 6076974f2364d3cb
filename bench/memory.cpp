// The real program's memory, measured from outside while it runs in a window on a private X
// server: at the date's first text box beside Debian's onscripter at its own text box in the
// same run, in and after the looks scene, with the girlfriend shown, and over minutes of
// automatic play.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "support/DemoDatePlayer.h"
#include "support/GameScreens.h"
#include "support/GameWindow.h"
#include "support/VirtualDisplay.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"

namespace {

using testsupport::GameWindow;
using testsupport::Now;
using testsupport::Pause;
using testsupport::ScreenSign;
using testsupport::Shows;
using testsupport::WindowShot;
namespace sign = testsupport::sign;

// What a process holds in memory, in megabytes: its resident set, and its proportional share
// (each page it shares with other processes counted by its share of it); 0 once it is gone.
struct Memory {
    double resident = 0;
    double proportional = 0;
};

// The kilobytes a /proc file gives on the line that starts with a field ("VmRSS:"), in megabytes.
double MegabytesAt(const std::string& text, const std::string& field) {
    const std::string line = "\n" + field;
    const size_t at = ("\n" + text).find(line);
    return at == std::string::npos ? 0.0 : std::atof(text.c_str() + at + field.size()) / 1024;
}

Memory MemoryOf(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    return {MegabytesAt(testsupport::ReadFile(proc + "/status"), "VmRSS:"),
            MegabytesAt(testsupport::ReadFile(proc + "/smaps_rollup"), "Pss:")};
}

// Ends a program without the tests' checks: a measurement has nothing to assert.
void Quit(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    if (!testsupport::WaitFor(pid, 20, &status)) testsupport::Stop(pid);
}

// How long a screen is given to settle (its fades over, its pictures loaded, its text shown)
// before its memory is read.
constexpr double kSettleSeconds = 5;

Memory Settled(pid_t pid) {
    Pause(kSettleSeconds);
    return MemoryOf(pid);
}

// Debian's onscripter at the text box of a one-line script, started by the script the idle
// measure starts it with; ended with the object.
class Peer {
  public:
    Peer() {
        const std::string script = testsupport::SourceDir() + "/bench/onscripter-peer.sh";
        const std::string words = folder_.file("words.txt");
        const std::string root = folder_.file("game");
        pid_ = fork();
        if (pid_ == 0) {
            signal(SIGHUP, SIG_DFL);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen(words.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(126);
            execl("/bin/sh", "sh", script.c_str(), root.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Peer() {
        if (pid_ > 0) Quit(pid_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Waits for its window; false, with problem() set, when it shows none.
    bool Shown() {
        GameWindow window(pid_);
        if (pid_ > 0 && window.Find(20)) return true;
        problem_ =
            "onscripter showed no window: " + testsupport::ReadFile(folder_.file("words.txt"));
        return false;
    }
    pid_t pid() const { return pid_; }
    const std::string& problem() const { return problem_; }

  private:
    testsupport::TempDir folder_;
    pid_t pid_ = -1;
    std::string problem_;
};

// The looks scene: the pink ground of the dream below her, in both lower corners.
constexpr ScreenSign kLooksGround = {
    "the looks scene's pink ground", 20, 560, 100, 600, [](gamelib::Pixel p) {
        return testsupport::Near(p, gamelib::Pixel{204, 160, 191, 255}, 15);
    }};
// The looks scene waiting for the player: the violet face of the button that accepts her.
constexpr ScreenSign kLooksButton = {
    "the looks scene's violet button", 300, 265, 320, 295, [](gamelib::Pixel p) {
        return testsupport::Near(p, gamelib::Pixel{128, 100, 199, 255}, 20);
    }};
// The date while she speaks: her pink text box over the lower screen.
constexpr ScreenSign kHerTextBox = {"her pink text box", 110, 460, 690, 500, [](gamelib::Pixel p) {
                                        return p.r > p.g + 30 && p.r > p.b + 10 && p.r < 140;
                                    }};

bool InTheRoom(const WindowShot& s) {
    return Shows(s, sign::kTextBox) && Shows(s, sign::kRoomSky);
}

// Clicks a point while `clickable` holds of the screen, every second and a half, until `reached`
// holds; false when it does not within the given seconds.
template <typename Clickable, typename Reached>
bool ClickUntil(GameWindow& window, int x, int y, double seconds, Clickable clickable,
                Reached reached) {
    const double until = Now() + seconds;
    while (Now() < until) {
        const WindowShot shot = window.WaitForShot(1.5, reached);
        if (reached(shot)) return true;
        if (clickable(shot)) window.Click(x, y);
    }
    return false;
}

// The date's screens whose memory has goals, and the looks scene between them, reached as a
// player reaches them: the first text box (beside the peer's), the looks scene once it waits for
// the player, the text box in the room after it, and the girlfriend speaking at the meeting
// place.
void BM_GameMemoryAtItsScreens(benchmark::State& state) {
    testsupport::VirtualDisplay display(1024, 768);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const testsupport::InstalledGame game;
    Memory peer, textBox, looks, afterLooks, girlfriend;
    const auto any = [](const WindowShot&) { return true; };
    for (auto _ : state) {
        const double start = Now();
        // Without onscripter the game's own screens are still measured.
        if (Peer ons; ons.Shown())
            peer = Settled(ons.pid());
        else
            std::fprintf(stderr, "no peer measured: %s\n", ons.problem().c_str());
        const pid_t pid =
            testsupport::Launch(game.program(), std::string(), testsupport::Video::Window);
        GameWindow window(pid);
        const auto fail = [&](const std::string& why) {
            Quit(pid);
            state.SkipWithError(why.c_str());
        };
        if (!window.Find(20)) return fail(window.problem());
        if (!testsupport::PlayIntoTheDate(window)) return fail("the date's text box never showed");
        textBox = Settled(pid);
        // The first choice, then the text box on through the last lines before the dream.
        if (!testsupport::ReadOnToTheFirstChoice(window)) return fail("no first choice");
        window.Click(400, testsupport::DemoDatePlayer::ChoiceY(0));
        const auto reading = [](const WindowShot& s) { return Shows(s, sign::kTextBox); };
        const auto looksWaits = [](const WindowShot& s) { return Shows(s, kLooksButton); };
        if (!ClickUntil(window, 400, 490, 30, reading, looksWaits))
            return fail("the looks scene never waited for the player");
        looks = Settled(pid);
        // Her button, through both reveals, until the date takes over again.
        const auto inLooks = [](const WindowShot& s) { return Shows(s, kLooksGround); };
        if (!ClickUntil(window, 400, 280, 60, inLooks, InTheRoom))
            return fail("the date never came back from the looks scene");
        afterLooks = Settled(pid);
        const auto herLine = [](const WindowShot& s) { return Shows(s, kHerTextBox); };
        if (!ClickUntil(window, 400, 490, 30, any, herLine))
            return fail("the girlfriend never spoke at the meeting place");
        girlfriend = Settled(pid);
        Quit(pid);
        state.SetIterationTime(Now() - start);
    }
    state.counters["text_box_MB"] = textBox.resident;
    state.counters["text_box_pss_MB"] = textBox.proportional;
    state.counters["peer_text_box_MB"] = peer.resident;
    state.counters["peer_text_box_pss_MB"] = peer.proportional;
    state.counters["looks_MB"] = looks.resident;
    state.counters["after_looks_MB"] = afterLooks.resident;
    state.counters["girlfriend_MB"] = girlfriend.resident;
    state.counters["girlfriend_pss_MB"] = girlfriend.proportional;
    state.SetLabel("memory: screens");
}
BENCHMARK(BM_GameMemoryAtItsScreens)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

using Point = halvenne::ScreenPoint;
using halvenne::MenuDialogOk;
using halvenne::MenuDialogTutorial;
using halvenne::MenuDialogYesNo;

// Work-screen points the automatic player aims at, besides the first choice of a date (always
// one with no condition in the demo): one more each step, in turn, so that every scene around
// the date is passed. Each lies where the date has no choice or only a last one.
const Point kFirstChoice = {400, testsupport::DemoDatePlayer::ChoiceY(0)};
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

// The minutes of automatic play: five, or as many as HALVENNE_BENCH_PLAY_MINUTES says (a
// shorter run for a quick look).
double PlayMinutes() {
    const char* given = std::getenv("HALVENNE_BENCH_PLAY_MINUTES");
    const double minutes = given ? std::atof(given) : 0;
    return minutes > 0 ? minutes : 5;
}

// The screen a reading falls on: the room where the date opens, with its text box, any other
// screen of the date, or another scene.
enum class Screen { kOther, kRoom, kDate };

Screen ScreenOf(const WindowShot& s) {
    if (InTheRoom(s)) return Screen::kRoom;
    return Shows(s, sign::kTextBox) || Shows(s, kHerTextBox) ? Screen::kDate : Screen::kOther;
}

// The resident memory read once a step, and the screen shown then.
struct Sample {
    double at;
    double resident;
    Screen screen;
    bool inTheDate() const { return screen != Screen::kOther; }
};

// The last sample of the stretch of the date that holds sample `from`: a single sample without
// the text box (a background's fade to black) does not end it.
size_t StretchEnd(const std::vector<Sample>& samples, size_t from) {
    size_t last = from;
    while (last + 1 < samples.size() &&
           (samples[last + 1].inTheDate() ||
            (last + 2 < samples.size() && samples[last + 2].inTheDate())))
        ++last;
    return last;
}

// The end against minute one on like screens: the date as it opens in its room, at the start of
// a date and again back from the looks scene. The room shows again late in the date too, but
// then the date holds what its later scenes showed (the previous background, the people still
// there, her pictures), so only a stretch of the date that opens in the room is read, at the
// last of its first readings in the room. From the first minute on, the first and the last such
// reading; false when there were not two.
struct Growth {
    double minuteOne = 0, end = 0;
};
bool GrowthWhereTheDateOpens(const std::vector<Sample>& samples, double from, Growth* growth) {
    std::vector<const Sample*> openings;
    const size_t n = samples.size();
    for (size_t i = 0; i < n;) {
        if (!samples[i].inTheDate()) {
            ++i;
            continue;
        }
        const size_t last = StretchEnd(samples, i);
        size_t k = i;
        while (k + 1 <= last && samples[k + 1].screen == Screen::kRoom) ++k;
        if (samples[i].screen == Screen::kRoom && samples[k].at >= from) {
            openings.push_back(&samples[k]);
            std::fprintf(stderr, "the date opens in its room: %.1f MB at %.0f s\n",
                         samples[k].resident, samples[k].at);
        }
        i = last + 1;
    }
    if (openings.size() < 2) return false;
    *growth = {openings.front()->resident, openings.back()->resident};
    return true;
}

// The largest step up that a scene left behind: the least memory the date holds while its text
// box shows again after a scene away from it (the looks scene, a film), less its memory when it
// was last shown before. The least, because the date may give back a scene's memory some time
// after it shows again; a step that stays is there all along. A scene that gives back what it
// loaded leaves none. Each step over a megabyte is reported on the way.
double LargestStepLeftBehind(const std::vector<Sample>& samples) {
    double largest = 0;
    const size_t n = samples.size();
    size_t i = 0;
    while (i < n && !samples[i].inTheDate()) ++i;
    while (i < n) {
        const size_t last = StretchEnd(samples, i);
        size_t next = last + 1;
        while (next < n && !samples[next].inTheDate()) ++next;
        if (next == n) break;
        double least = samples[next].resident;
        const size_t nextEnd = StretchEnd(samples, next);
        for (size_t k = next; k <= nextEnd; ++k) least = std::min(least, samples[k].resident);
        const double step = least - samples[last].resident;
        if (step > 1)
            std::fprintf(
                stderr, "left behind: %.1f MB in the date at %.0f s, %.1f MB back from %.0f s on\n",
                samples[last].resident, samples[last].at, least, samples[next].at);
        largest = std::max(largest, step);
        i = next;
    }
    return largest;
}

// Plays for minutes as an idle player would: the auto mode key (A by default) lets the date read
// itself, and every few seconds a click takes the first choice, and another one moves on
// whatever scene is around the date. The resident memory from the first minute on to the end,
// both read where the date opens in its room, and the largest step a scene left behind in the
// date.
void BM_GameMemoryInAutomaticPlay(benchmark::State& state) {
    const double minutes = PlayMinutes();
    testsupport::VirtualDisplay display(1024, 768);
    if (!display.ready()) return state.SkipWithError(display.problem().c_str());
    const testsupport::InstalledGame game;
    Growth growth;
    double leftBehind = 0;
    for (auto _ : state) {
        const pid_t pid =
            testsupport::Launch(game.program(), std::string(), testsupport::Video::Window);
        GameWindow window(pid);
        if (!window.Find(20)) {
            testsupport::Stop(pid);
            return state.SkipWithError(window.problem().c_str());
        }
        const double start = Now();
        std::vector<Sample> samples;
        for (int step = 0; Now() - start < minutes * 60; ++step) {
            window.Click(kFirstChoice.x, kFirstChoice.y);
            const Point& next = kInTurn[size_t(step) % std::size(kInTurn)];
            window.Click(next.x, next.y);
            Pause(0.3);
            window.PressKey("a");
            Pause(1.5);
            const double resident = MemoryOf(pid).resident;
            samples.push_back({Now() - start, resident, ScreenOf(window.Shot())});
        }
        const bool ran = !samples.empty() && samples.back().resident > 0;
        Quit(pid);
        if (!ran) return state.SkipWithError("the game ended in play");
        // A run shorter than a minute compares its end with its start.
        const double from = minutes >= 1 ? 60 : 0;
        if (!GrowthWhereTheDateOpens(samples, from, &growth))
            return state.SkipWithError("the date did not open in its room twice");
        leftBehind = LargestStepLeftBehind(samples);
        state.SetIterationTime(Now() - start);
    }
    state.counters["minute_one_MB"] = growth.minuteOne;
    state.counters["end_MB"] = growth.end;
    state.counters["growth_MB"] = growth.end - growth.minuteOne;
    state.counters["left_behind_MB"] = leftBehind;
    state.counters["minutes"] = minutes;
    state.SetLabel("memory: automatic play");
}
BENCHMARK(BM_GameMemoryInAutomaticPlay)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
