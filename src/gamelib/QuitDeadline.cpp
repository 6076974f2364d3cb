// The deadline a quit signal starts: a timer aimed at the main thread, and a handler that cuts
// the watched connection to the display or ends the program where the game has not ended.
#include "gamelib/QuitDeadline.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "gamelib/System.h"

// Older C libraries name the target thread of a timer's signal only through the union.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace gamelib::detail {
namespace {

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler reads these atomics");

std::atomic<bool> g_ready{false};
timer_t g_timer{};
// Whether the deadline runs, or has cut the connection (it then stays set: nothing more to do).
std::atomic<bool> g_running{false};
std::atomic<bool> g_onDisplay{false};
std::atomic<int> g_cuttable{-1};
std::atomic<bool> g_cut{false};

// The main thread's CPU clock, and what it read when the deadline last started: a main thread
// that has kept working since (a long shutdown on a busy machine) is not waiting on a display,
// and gets the grace again, a few times at most. One blocked on a display that does not answer
// uses next to none.
clockid_t g_mainCpuClock{};
std::atomic<bool> g_haveMainCpuClock{false};
std::atomic<int64_t> g_cpuAtStart{0};
std::atomic<int> g_extensions{0};
// A quarter of the grace spent working counts as working; after four more graces the deadline
// acts whatever the thread does.
constexpr int64_t kWorkingNanos = int64_t(kQuitGraceSeconds) * 1000000000 / 4;
constexpr int kMostExtensions = 4;

static_assert(std::atomic<int64_t>::is_always_lock_free, "the handlers read this atomic");

// The main thread's CPU time (async-signal-safe); 0 where it cannot be read.
int64_t MainThreadCpuNanos() {
    timespec t{};
    if (!g_haveMainCpuClock || clock_gettime(g_mainCpuClock, &t) != 0) return 0;
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void ArmTimer() {
    itimerspec when{};
    when.it_value.tv_sec = kQuitGraceSeconds;
    timer_settime(g_timer, 0, &when, nullptr);
}

// Whether the deadline acted on a main thread that was still working rather than waiting on its
// display: the game's own work held it, and the line on stderr says so.
std::atomic<bool> g_heldByWork{false};

// Whether the main thread kept working through the grace just passed; if so the grace starts
// again (async-signal-safe). When the graces are spent, notes whether the work held the game.
bool StillWorking() {
    const int64_t now = MainThreadCpuNanos();
    const bool working = now - g_cpuAtStart.load() >= kWorkingNanos;
    if (!working || g_extensions.load() >= kMostExtensions) {
        g_heldByWork = working;
        return false;
    }
    ++g_extensions;
    g_cpuAtStart = now;
    ArmTimer();
    return true;
}

// The lines the program leaves on stderr where the deadline ended it or its display: a display
// that did not answer, or the game's own work (a load that did not stop) that went on through
// every grace while the display was fine.
constexpr char kDisplayDidNotAnswer[] =
    "halvenne: the display did not answer within 2 s of the quit signal; the game has ended "
    "without it\n";
constexpr char kWorkDidNotStop[] =
    "halvenne: the game was still busy with its own work 10 s after the quit signal (not waiting "
    "on the display); the game has ended without its display\n";
static_assert(kQuitGraceSeconds == 2 && kQuitGraceSeconds * (1 + kMostExtensions) == 10,
              "the lines above name the graces");

// A real-time signal of its own: SIGALRM may be a library's.
int DeadlineSignal() {
    return SIGRTMIN + 1;
}

extern "C" void OnQuitDeadline(int) {
    const int savedErrno = errno;
    // A test that sent itself the signal may have cleared it since.
    if (!QuitSignalArrived()) {
        g_running = false;
        errno = savedErrno;
        return;
    }
    if (StillWorking()) {
        errno = savedErrno;
        return;
    }
    const int fd = g_cuttable.load();
    if (fd >= 0) {
        // The main thread is interrupted here, so the socket is still the connection's: it is
        // closed only after it stops being watched. Xlib finds it broken at its next read.
        g_cut = true;
        shutdown(fd, SHUT_RDWR);
    } else if (g_onDisplay.load()) {
        // Nothing of the player's is in memory before the window's connection is watched, and
        // all of it is written before the watch ends.
        SayEndedWithoutDisplay();
        _exit(0);
    } else {
        // Nothing waits on a display: the loop answers the flag itself. Should the game open
        // one after all, the deadline starts again then (SetOnDisplay).
        g_running = false;
    }
    errno = savedErrno;
}

}  // namespace

void PrepareQuitDeadline() {
    if (g_ready) return;
    struct sigaction sa {};
    sa.sa_handler = OnQuitDeadline;
    sigemptyset(&sa.sa_mask);
    // What the main thread was doing goes on where it can.
    sa.sa_flags = SA_RESTART;
    if (sigaction(DeadlineSignal(), &sa, nullptr) != 0) return;
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = DeadlineSignal();
    event.sigev_notify_thread_id = gettid();
    if (timer_create(CLOCK_MONOTONIC, &event, &g_timer) != 0) return;
    g_haveMainCpuClock = pthread_getcpuclockid(pthread_self(), &g_mainCpuClock) == 0;
    g_ready = true;
}

void StartQuitDeadline() {
    if (!g_ready || g_running.exchange(true)) return;
    g_cpuAtStart = MainThreadCpuNanos();
    g_extensions = 0;
    g_heldByWork = false;
    ArmTimer();
}

void CancelQuitDeadline() {
    if (!g_ready) return;
    const itimerspec never{};
    timer_settime(g_timer, 0, &never, nullptr);
    g_running = false;
}

void SetOnDisplay(bool on) {
    g_onDisplay = on;
    if (on && QuitSignalArrived()) StartQuitDeadline();
}

void SetCuttableConnection(int fd) {
    g_cuttable = fd;
    if (fd >= 0) {
        g_cut = false;
        if (QuitSignalArrived()) StartQuitDeadline();
    }
}

bool ConnectionCutForQuit() {
    return g_cut;
}

void SayEndedWithoutDisplay() {
    const bool work = g_heldByWork.load();
    const ssize_t written =
        work ? write(STDERR_FILENO, kWorkDidNotStop, sizeof kWorkDidNotStop - 1)
             : write(STDERR_FILENO, kDisplayDidNotAnswer, sizeof kDisplayDidNotAnswer - 1);
    (void)written;
}

}  // namespace gamelib::detail
