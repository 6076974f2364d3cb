// Backend choice, window settings, clock, random numbers, date, quit signals and the headless
// controls.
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
#include "gamelib/SoundDevice.h"
#include "gamelib/Utf.h"
#include "gamelib/WindowBackend.h"

namespace gamelib {
namespace {

constexpr int64_t kDefaultInterval = 33333;  // 1 000 000 / 30, truncated like the loop's step
constexpr int64_t kHeadlessClockStart = 1000000;

struct Settings {
    Backend backend = Backend::Window;
    std::u16string title = u"Halvenne";
    int width = 800;
    int height = 600;
    bool windowed = true;
    bool started = false;
    int lastError = kErrNone;
    bool closeRequested = false;
    bool cursorVisible = true;
    int64_t presentInterval = kDefaultInterval;
    bool presentedSinceMessages = true;
    std::deque<int> pendingKeys;
};

// Everything a test can steer in the headless backend, reset by End().
struct Headless {
    int64_t clock = kHeadlessClockStart;
    bool clockManual = false;
    bool active = true;
    bool minimized = false;
    int apiLevel = 3;
    std::function<bool()> hook;
    int desktopW = 1920;
    int desktopH = 1080;
    int failNextStart = kErrNone;
    int64_t presents = 0;
    int errorBoxes = 0;
    std::u16string lastErrorBox;
};

Settings& settings() {
    static Settings s;
    return s;
}

Headless& hl() {
    static Headless h;
    return h;
}

bool IsHeadless() {
    return settings().backend == Backend::Headless;
}

volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int) {
    g_quitSignal = 1;
}

void InstallQuitSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A closed terminal ends the game like SIGTERM, so the player's files are written; a
    // game started with SIGHUP ignored (nohup) was asked to outlive its terminal.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &sa, nullptr);
}

std::mt19937& rng() {
    static std::mt19937 engine(
        uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return engine;
}

// The key events a synthetic press of a virtual key stands for.
bool KeyForVirtualKey(int vk, SDL_Scancode* sc, SDL_Keycode* kc) {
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
    if (!IsHeadless() && detail::WindowStarted())
        detail::WindowSetTitle(detail::Utf16ToUtf8(title));
}

void SetWindowSize(int w, int h) {
    settings().width = w;
    settings().height = h;
    if (!IsHeadless() && detail::WindowStarted())
        detail::WindowApplySize(w, h, settings().windowed);
}

void SetWindowed(bool windowed) {
    settings().windowed = windowed;
    if (!IsHeadless() && detail::WindowStarted())
        detail::WindowApplySize(settings().width, settings().height, windowed);
}

bool IsWindowed() {
    return settings().windowed;
}

int Start() {
    Settings& s = settings();
    if (s.started) return 0;
    s.lastError = kErrNone;
    s.closeRequested = false;
    if (IsHeadless()) {
        if (hl().failNextStart != kErrNone) {
            s.lastError = hl().failNextStart;
            hl().failNextStart = kErrNone;
            return -1;
        }
        s.started = true;
        detail::RunStreamLayerStart();
        return 0;
    }
    int err = detail::WindowStart(detail::Utf16ToUtf8(s.title), s.width, s.height, s.windowed);
    if (err != kErrNone) {
        s.lastError = err;
        return -1;
    }
    // A quit signal ends the game through the normal shutdown, so the player's files are
    // written; SDL's own handlers are switched off in the window backend.
    CatchQuitSignals();
    // No sound device is no failure: the game then runs silently.
    detail::OpenSoundDevice();
    s.started = true;
    detail::RunStreamLayerStart();
    return 0;
}

int LastError() {
    return settings().lastError;
}

void End() {
    Settings& s = settings();
    detail::CloseSoundDevice();
    // After the sound device: its thread may still be reading streamed music.
    if (s.started) detail::RunStreamLayerEnd();
    if (!IsHeadless()) detail::WindowEnd();
    s.started = false;
    s.closeRequested = false;
    s.pendingKeys.clear();
    s.presentedSinceMessages = true;
    hl() = Headless{};
}

void ShowWindow() {
    if (!IsHeadless() && detail::WindowStarted()) detail::WindowShow();
}

int ProcessMessages() {
    Settings& s = settings();
    if (IsHeadless()) {
        Headless& h = hl();
        if (!h.clockManual) h.clock += s.presentInterval;
        if (h.hook && !h.hook()) return -1;
        DispatchPendingKeys();
        return g_quitSignal ? -1 : 0;
    }
    if (!detail::WindowStarted()) return -1;
    // An iteration that drew nothing still waits out its step instead of spinning.
    if (!s.presentedSinceMessages) detail::PaceToNextStep(s.presentInterval);
    s.presentedSinceMessages = false;
    bool alive = detail::WindowPump();
    DispatchPendingKeys();
    if (!alive || g_quitSignal) return -1;
    return 0;
}

bool CloseRequested() {
    return settings().closeRequested;
}
void ClearCloseRequest() {
    settings().closeRequested = false;
}

namespace detail {
// The window backend raises the close request from its pump.
void RaiseCloseRequest() {
    settings().closeRequested = true;
}
}  // namespace detail

bool IsMinimized() {
    if (IsHeadless()) return hl().minimized;
    return detail::WindowStarted() && detail::WindowMinimized();
}

bool IsActive() {
    if (IsHeadless()) return hl().active;
    return !detail::WindowStarted() || detail::WindowActive();
}

void GetDesktopSize(int* w, int* h) {
    if (IsHeadless()) {
        *w = hl().desktopW;
        *h = hl().desktopH;
        return;
    }
    detail::WindowDesktopSize(w, h);
}

int GraphicsApiLevel() {
    return IsHeadless() ? hl().apiLevel : 3;
}

void Present() {
    settings().presentedSinceMessages = true;
    if (IsHeadless()) {
        ++hl().presents;
        return;
    }
    if (detail::WindowStarted()) detail::WindowPresent(settings().presentInterval);
}

void SetSystemCursorVisible(bool visible) {
    settings().cursorVisible = visible;
    if (!IsHeadless() && detail::WindowStarted()) detail::WindowSetCursorVisible(visible);
}

bool IsSystemCursorVisible() {
    if (!IsHeadless() && detail::WindowStarted()) return detail::WindowCursorVisible();
    return settings().cursorVisible;
}

void ShowErrorBox(const std::u16string& caption, const std::u16string& text) {
    std::string c = detail::Utf16ToUtf8(caption), t = detail::Utf16ToUtf8(text);
    std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
    std::fflush(stderr);
    if (IsHeadless()) {
        ++hl().errorBoxes;
        hl().lastErrorBox = text;
        return;
    }
    detail::WindowShowMessageBox(c, t);
}

void PostKeyPress(int virtualKey) {
    settings().pendingKeys.push_back(virtualKey);
}

void SetPresentInterval(int64_t micros) {
    settings().presentInterval = micros > 0 ? micros : kDefaultInterval;
}

// ---- Clock, random numbers, date ------------------------------------------------------

int64_t NowMicros() {
    if (IsHeadless()) return hl().clock;
    using namespace std::chrono;
    static const steady_clock::time_point origin = steady_clock::now();
    // Counted from the first reading, offset by a second so that no reading is ever 0 (the
    // loop takes 0 as "no previous reading").
    return duration_cast<microseconds>(steady_clock::now() - origin).count() + 1000000;
}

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
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// ---- Headless controls ------------------------------------------------------------------

namespace headless {

void SetClock(int64_t micros) {
    hl().clock = micros;
    hl().clockManual = true;
}

void AdvanceClock(int64_t micros) {
    hl().clock += micros;
    hl().clockManual = true;
}

void SetActive(bool active) {
    hl().active = active;
}
void SetMinimized(bool minimized) {
    hl().minimized = minimized;
}
void RequestClose() {
    settings().closeRequested = true;
}
void SetGraphicsApiLevel(int level) {
    hl().apiLevel = level;
}
void SetMessageHook(std::function<bool()> hook) {
    hl().hook = std::move(hook);
}
void SetDesktopSize(int w, int h) {
    hl().desktopW = w;
    hl().desktopH = h;
}
void ClearQuitSignal() {
    g_quitSignal = 0;
}

void FailNextStart(int errorCode) {
    hl().failNextStart = errorCode;
}
int64_t PresentCount() {
    return hl().presents;
}
int ErrorBoxCount() {
    return hl().errorBoxes;
}
std::u16string LastErrorBoxText() {
    return hl().lastErrorBox;
}

}  // namespace headless
}  // namespace gamelib
