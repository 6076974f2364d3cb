// Backend choice, window settings, clock, random numbers, date, quit signals and synthetic key
// presses; what differs between the window and headless backends is theirs (SystemBackend.h).
#include "gamelib/System.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <random>

#include "gamelib/EventHooks.h"
#include "gamelib/FileAccess.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/QuitDeadline.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/SystemBackend.h"
#include "gamelib/Utf.h"
#include "gamelib/WindowBackend.h"
#include "gamelib/WorkScreen.h"

namespace gamelib {
namespace {

// Integer division drops the remainder, so at 60 updates per second this would be 16666 µs, not
// 16666.67.
constexpr int64_t kDefaultInterval = 1000000 / kUpdatesPerSecond;  // truncated like the loop's step

// All the window, error and key state the calls below share; it lives in a function-local static,
// so it exists from the first call on, whatever order the calls come in.
struct Settings {
    Backend backend = Backend::Window;
    std::u16string title = u"Halvenne";
    int width = kWorkScreenWidth;
    int height = kWorkScreenHeight;
    bool windowed = true;
    bool started = false;
    int lastError = kErrNone;
    bool closeRequested = false;
    bool cursorVisible = true;
    int64_t presentInterval = kDefaultInterval;
    std::deque<int> pendingKeys;
};

Settings& settings() {
    static Settings s;
    return s;
}

// The backend is picked anew on every call from the stored choice, so every call after SetBackend
// goes to the newly chosen backend.
detail::SystemBackend& backend() {
    return settings().backend == Backend::Headless ? detail::TheHeadlessBackend()
                                                   : detail::TheWindowBackend();
}

// volatile sig_atomic_t is the type the C standard lets a signal handler write; the handler does
// nothing with it but set it to 1.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int) {
    g_quitSignal = 1;
    // A loop held up by a display that does not answer would never see the flag.
    detail::StartQuitDeadline();
}

// The deadline is prepared here, outside any handler, so the handler only has to start it.
void InstallQuitSignalHandlers() {
    detail::PrepareQuitDeadline();
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends the game like SIGTERM, so the player's files are written; a
    // game started with SIGHUP ignored (nohup) was asked to outlive its terminal.
    struct sigaction hangUp {};
    // Passing nullptr as the new action only reads SIGHUP's current disposition, so the ignore
    // inherited from nohup is kept.
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}

// Seeded once from the wall clock on first use; SeedRandom replaces that seed when a run must
// repeat its numbers.
std::mt19937& rng() {
    static std::mt19937 engine(
        uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

// The key events a synthetic press of a virtual key stands for.
bool KeyForVirtualKey(int vk, SDL_Scancode* sc, SDL_Keycode* kc) {
    // Only Enter, Space and the four arrow keys have events; any other code returns false and its
    // queued press is dropped.
    switch (vk) {
        case 13:
            *sc = SDL_SCANCODE_RETURN;
            *kc = SDLK_RETURN;
            return true;
        case 32:
            *sc = SDL_SCANCODE_SPACE;
            *kc = SDLK_SPACE;
            return true;
        case 37:
            *sc = SDL_SCANCODE_LEFT;
            *kc = SDLK_LEFT;
            return true;
        case 38:
            *sc = SDL_SCANCODE_UP;
            *kc = SDLK_UP;
            return true;
        case 39:
            *sc = SDL_SCANCODE_RIGHT;
            *kc = SDLK_RIGHT;
            return true;
        case 40:
            *sc = SDL_SCANCODE_DOWN;
            *kc = SDLK_DOWN;
            return true;
        default:
            return false;
    }
}

// Each queued press becomes a key-down followed by a key-up through the same dispatch as real SDL
// events, in the order the presses were posted.
void DispatchPendingKeys() {
    auto& keys = settings().pendingKeys;
    while (!keys.empty()) {
        int vk = keys.front();
        keys.pop_front();
        SDL_Scancode sc;
        SDL_Keycode kc;
        if (!KeyForVirtualKey(vk, &sc, &kc)) continue;
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = sc;
            e.key.keysym.sym = kc;
            detail::DispatchSdlEvent(e);
        }
    }
}

}  // namespace

void CatchQuitSignals() {
    InstallQuitSignalHandlers();
}

bool QuitSignalArrived() {
    return g_quitSignal != 0;
}

void SetBackend(Backend backend) {
    settings().backend = backend;
}
Backend GetBackend() {
    return settings().backend;
}

void SetWindowTitle(const std::u16string& title) {
    settings().title = title;
    backend().ApplyTitle(title);
}

// The stored size and mode change only when the backend accepts them; on refusal the old values
// stay, so GetWindowSize and IsWindowed still report what is shown.
bool ChangeWindow(int w, int h, bool windowed) {
    Settings& s = settings();
    // Before Start the backends refuse nothing: the window opens with the settings.
    if (!backend().ApplySize(w, h, windowed)) return false;
    s.width = w;
    s.height = h;
    s.windowed = windowed;
    return true;
}

bool SetWindowSize(int w, int h) {
    return ChangeWindow(w, h, settings().windowed);
}

bool SetWindowed(bool windowed) {
    return ChangeWindow(settings().width, settings().height, windowed);
}

bool IsWindowed() {
    return settings().windowed;
}

void GetWindowSize(int* w, int* h) {
    *w = settings().width;
    *h = settings().height;
}

// A failure is kept for LastError and reported as -1, as Start does.
int OpenDisplay() {
    Settings& s = settings();
    const int err = backend().OpenDisplay();
    if (err != kErrNone) {
        s.lastError = err;
        return -1;
    }
    return 0;
}

// A second call does nothing, so the stream layer starts once per run; started becomes true only
// on success, which also decides whether End ends the stream layer.
int Start() {
    Settings& s = settings();
    if (s.started) return 0;
    s.lastError = kErrNone;
    s.closeRequested = false;
    const int err = backend().Start(s.title, s.width, s.height, s.windowed);
    if (err != kErrNone) {
        s.lastError = err;
        return -1;
    }
    s.started = true;
    detail::RunStreamLayerStart();
    return 0;
}

int LastError() {
    return settings().lastError;
}

// Clearing the queued keys and the close request lets a later Start begin with no leftovers from
// this run.
void End() {
    Settings& s = settings();
    // The sound device first, although the window backend opened it: its thread may still be
    // reading streamed music.
    detail::CloseSoundDevice();
    if (s.started) detail::RunStreamLayerEnd();
    backend().End();
    // Tests steer the headless controls before they choose a backend: every run starts them
    // afresh, whichever backend it used.
    detail::TheHeadlessBackend().End();
    s.started = false;
    s.closeRequested = false;
    s.pendingKeys.clear();
}

bool ShowWindow() {
    return backend().Show();
}

// -1 means stop, either because the backend's pump failed or a quit signal was caught; queued
// synthetic keys are dispatched only after a pump that succeeded.
int ProcessMessages() {
    if (!backend().Pump(settings().presentInterval)) return -1;
    DispatchPendingKeys();
    return g_quitSignal ? -1 : 0;
}

bool CloseRequested() {
    return settings().closeRequested;
}
void ClearCloseRequest() {
    settings().closeRequested = false;
}

namespace detail {
void RaiseCloseRequest() {
    settings().closeRequested = true;
}

void MapWindowToNominal(int wx, int wy, int* nx, int* ny) {
    backend().WindowToNominal(wx, wy, nx, ny);
}

void MapNominalToWindow(int nx, int ny, int* wx, int* wy) {
    backend().NominalToWindow(nx, ny, wx, wy);
}
}  // namespace detail

bool IsMinimized() {
    return backend().Minimized();
}

bool IsActive() {
    return backend().Active();
}

void GetDesktopSize(int* w, int* h) {
    backend().DesktopSize(w, h);
}

void GetDesktopUsableArea(int* x, int* y, int* w, int* h) {
    backend().UsableArea(x, y, w, h);
}

void GetWindowPosition(int* x, int* y) {
    backend().WindowPosition(x, y);
}

void SetWindowPosition(int x, int y) {
    backend().MoveWindow(x, y);
}

void GetWindowFrameMargins(int* left, int* top, int* right, int* bottom) {
    backend().FrameMargins(left, top, right, bottom);
}

bool DisplayLost() {
    return backend().DisplayLost();
}

bool DisplayCutForQuit() {
    return detail::ConnectionCutForQuit();
}

int GraphicsApiLevel() {
    return backend().GraphicsApiLevel();
}

void Present() {
    backend().Present(settings().presentInterval);
}

void MinimizeWindow() {
    backend().Minimize();
}

void RestoreWindow() {
    backend().Restore();
}

// A caught quit signal ends the wait even when the backend would keep going.
bool KeepWindowAlive() {
    return backend().KeepAlive(settings().presentInterval) && !g_quitSignal;
}

void SetSystemCursorVisible(bool visible) {
    settings().cursorVisible = visible;
    backend().ApplyCursorVisible(visible);
}

// The backend gets the stored wish and decides what is actually shown.
bool IsSystemCursorVisible() {
    return backend().CursorVisible(settings().cursorVisible);
}

// The text goes to stderr and is flushed before the backend shows its box, so it is on record even
// if no box can be shown.
void ShowErrorBox(const std::u16string& caption, const std::u16string& text) {
    std::string c = Utf16ToUtf8(caption), t = Utf16ToUtf8(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    backend().ShowErrorBox(caption, text);
}

void RunAsErrorBoxIfAsked(int argc, char** argv) {
    detail::RunErrorBoxProcess(argc, argv);
}

void PostKeyPress(int virtualKey) {
    settings().pendingKeys.push_back(virtualKey);
}

// Zero or a negative value brings back the default of one update step.
void SetPresentInterval(int64_t micros) {
    settings().presentInterval = micros > 0 ? micros : kDefaultInterval;
}

// ---- Clock, random numbers, date ------------------------------------------------------

int64_t NowMicros() {
    return backend().NowMicros();
}

// Zero or a negative n returns 0 without drawing from the engine, so the sequence after a seed is
// left untouched.
int Random(int n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int> dist(0, n);
    return dist(rng());
}

void SeedRandom(uint32_t seed) {
    rng().seed(seed);
}

DateTime LocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // struct tm counts years from 1900 and months from 0, so tm_mon 0 becomes month 1.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The quit flag is this file's; the other headless controls are the headless backend's.
namespace headless {
// Cancelling the deadline as well lets a test clear a simulated signal without a pending deadline
// ending the process later.
void ClearQuitSignal() {
    g_quitSignal = 0;
    detail::CancelQuitDeadline();
}
}  // namespace headless

}  // namespace gamelib
