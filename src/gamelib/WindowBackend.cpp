// The SDL window backend: the hidden-until-shown window, presentation of what changed in the
// back buffer, pacing and the message pump.
#include "gamelib/WindowBackend.h"

#include <SDL2/SDL.h>
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/EventHooks.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/Letterbox.h"
#include "gamelib/QuitDeadline.h"
#include "gamelib/SessionBusDrain.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"
#include "gamelib/Utf.h"
#include "gamelib/WorkScreen.h"
#include "gamelib/X11Desktop.h"
#include "gamelib/X11Framebuffer.h"

extern char** environ;

namespace gamelib::detail {
namespace {

struct Window {
    // Whether SDL's video runs on a display (OpenDisplay or Start).
    bool videoOpen = false;
    SDL_Window* window = nullptr;
    // A GPU renderer and its streaming texture, or none: then the back buffer goes into the
    // window's own framebuffer (shared memory under X).
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    SDL_Surface* surface = nullptr;  // the framebuffer presented into last, and its size
    int surfaceW = 0, surfaceH = 0;
    // Without a renderer on X: the window's picture in memory the X server reads itself, and
    // whether the display refused one (SDL's framebuffer serves then). While it fits the back
    // buffer exactly, the compositor keeps the back buffer in it (lentAt is where).
    std::unique_ptr<X11Framebuffer> shared;
    bool sharedRefused = false;
    const uint8_t* lentAt = nullptr;
    int nominalW = kWorkScreenWidth, nominalH = kWorkScreenHeight;
    bool windowed = true;
    bool vsync = false;
    bool shown = false;
    bool minimized = false;
    bool active = true;
    // The whole picture must be shown again (exposure, resizes, a new framebuffer); cleared
    // by a present that did.
    bool dirty = true;
    // Whether the loop presented since the last message round; a round that follows none
    // still waits out its step instead of spinning.
    bool presentedSinceMessages = true;
    SDL_Rect dest{0, 0, kWorkScreenWidth, kWorkScreenHeight};
    std::chrono::steady_clock::time_point nextStep{};
    std::chrono::steady_clock::time_point lastPresent{};
    int fastPresents = 0;
    WindowPresentRecord record;
    // When a round of messages last went through SDL's event pump.
    std::chrono::steady_clock::time_point lastSdlRound{};
    WindowMessageRecord messages;
};

// The longest a window goes without a round through SDL's event pump while nothing comes: what
// SDL does on its own time (a pad plugged in, a focus change it holds back, keeping the screen
// saver off) waits no longer than this.
constexpr auto kLongestWithoutSdlRound = std::chrono::milliseconds(250);

// Uploads of a present: requests beyond this many cost more than the pixels between them.
constexpr size_t kMostUploads = 8;
// Two uploads are one where that adds fewer pixels than this: about what a request costs.
constexpr int64_t kUploadSlack = 4096;
// The same for the picture in memory shared with the X server: a show there is a short request
// with no pixels in it, while the server copies every pixel it is asked to, so scattered changes
// (the title's lights) go up as many small rectangles rather than a few large ones.
constexpr size_t kMostSharedUploads = 64;
constexpr int64_t kSharedUploadSlack = 1024;

// How long the window's first showing may take, in the program's own progress: a window
// manager that is still starting with the desktop may take a while, and the game asks it again
// every second meanwhile.
constexpr int kShowPatienceMs = 20000;

Window g_win;

// The variable that names the session bus's address to libdbus.
constexpr char kSessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// SDL's video drivers that show nothing anywhere: its off-screen one it falls back to by
// itself, and the ones only a player's choice brings.
bool DriverWithoutDisplay(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0 ||
                      std::strcmp(driver, "evdev") == 0);
}

// Says on stderr that there is no display to show the game on, and why; SDL's own words too
// where a driver the player chose failed.
void SayNoDisplay(const char* sdlError) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why;
    if (x11 && *x11)
        why = std::string("cannot open the display \"") + x11 + "\"";
    else if (wayland && *wayland)
        why = std::string("cannot open the Wayland display \"") + wayland + "\"";
    else
        why = "DISPLAY is not set";
    if (sdlError && *sdlError) why += std::string(": ") + sdlError;
    std::fprintf(stderr, "halvenne: no display to show the game on (%s); the game ends\n",
                 why.c_str());
}

// Starts SDL's video on a display, once; kErrWindowCreate, with the reason on stderr, where
// there is none.
int OpenVideo() {
    if (g_win.videoOpen) return kErrNone;
    // Quit signals are ours (the game saves on the way out); the close button only raises a
    // request, and SDL must not turn it into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    TheSessionBusDrain().BeforeVideoStart();
    // SDL connects to the session bus as its video starts. Where there is no bus to find,
    // libdbus would start one through dbus-launch and wait for it, deaf to quit signals: the
    // launcher asks the X server first, so a display that does not answer holds the game there,
    // and a game killed meanwhile leaves the launcher behind. The game needs no bus of its own
    // making (IBus, which it types through, has a bus of its own, and SDL keeps the screen saver
    // off through X as well), so SDL goes without one then.
    const bool withoutBus = !SessionBusDrain::BusToFind();
    if (withoutBus) setenv(kSessionBusVariable, SessionBusDrain::kNoBus, 1);
    // The opening itself waits on a display that does not answer.
    SetOnDisplay(true);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Programs the game starts look for the bus themselves.
    if (withoutBus) unsetenv(kSessionBusVariable);
    if (started != 0) {
        SetOnDisplay(false);
        SayNoDisplay(SDL_GetError());
        return kErrWindowCreate;
    }
    TheSessionBusDrain().AfterVideoStart();
    // Where no display can be opened SDL settles for its off-screen driver, and the game would
    // run on unseen. A driver the player chose stands.
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((!chosen || !*chosen) && DriverWithoutDisplay(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SetOnDisplay(false);
        SayNoDisplay(nullptr);
        return kErrWindowCreate;
    }
    SetOnDisplay(!DriverWithoutDisplay(SDL_GetCurrentVideoDriver()));
    g_win.videoOpen = true;
    return kErrNone;
}

void CloseVideo() {
    if (g_win.videoOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_win.videoOpen = false;
    SetOnDisplay(false);
}

// Whether a GPU could serve OpenGL at all, told without loading any of it: a driver that is
// told to rasterise on the CPU, a video driver without a display, or a machine without a
// render node that this process may open all mean Mesa's CPU rasteriser at best.
bool GpuMayServe() {
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::strcmp(forced, "0") != 0) return false;
    if (DriverWithoutDisplay(SDL_GetCurrentVideoDriver())) return false;
    for (int node = 128; node < 136; ++node) {
        const std::string path = "/dev/dri/renderD" + std::to_string(node);
        if (access(path.c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

// Whether the OpenGL renderer SDL would choose runs on the CPU (Mesa's llvmpipe, softpipe
// or swrast), told by a hidden probe window; asked only where a GPU may serve. Measured
// under Xvfb at 800x600: presenting through SDL's OpenGL renderer on llvmpipe costs about six
// times the CPU of writing straight to the X11 framebuffer, and it brings some 50 MB of
// libraries and threads. So a CPU rasteriser means the framebuffer; a real GPU keeps the
// accelerated renderer with vsync.
bool OpenGlIsSoftware() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return true;
    bool software = true;
    SDL_GLContext ctx = SDL_GL_CreateContext(probe);
    if (ctx) {
        using GetStringFn = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned int kGlRenderer = 0x1F01;
        const char* name =
            getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
        if (name) {
            software = std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                       std::strstr(name, "swrast") || std::strstr(name, "Software");
        }
        SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(probe);
    return software;
}

// The output size in pixels: the renderer's, or the window's framebuffer's.
void OutputSize(int* w, int* h) {
    *w = *h = 0;
    if (g_win.renderer)
        SDL_GetRendererOutputSize(g_win.renderer, w, h);
    else if (g_win.window)
        SDL_GetWindowSizeInPixels(g_win.window, w, h);
}

void ComputeDest() {
    int ow = 0, oh = 0;
    OutputSize(&ow, &oh);
    const OutputRect d = FitLetterbox(ow, oh, g_win.nominalW, g_win.nominalH);
    g_win.dest = SDL_Rect{d.x, d.y, d.w, d.h};
}

// Output pixels per window coordinate: more than one on high-density displays.
void OutputScale(double* sx, double* sy) {
    *sx = *sy = 1.0;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(g_win.window, &ww, &wh);
    OutputSize(&ow, &oh);
    if (ww > 0 && wh > 0 && ow > 0 && oh > 0) {
        *sx = double(ow) / ww;
        *sy = double(oh) / wh;
    }
}

bool EnsureTexture(int w, int h) {
    if (g_win.texture && g_win.textureW == w && g_win.textureH == h) return true;
    if (g_win.texture) SDL_DestroyTexture(g_win.texture);
    // Pixel is r, g, b, a in memory order.
    g_win.texture = SDL_CreateTexture(g_win.renderer, SDL_PIXELFORMAT_RGBA32,
                                      SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!g_win.texture) return false;
    SDL_SetTextureBlendMode(g_win.texture, SDL_BLENDMODE_NONE);
    g_win.textureW = w;
    g_win.textureH = h;
    g_win.dirty = true;
    return true;
}

// A vsync renderer whose presents keep returning at once (some drivers ignore the swap
// interval) does not pace anything: after a run of such presents the loop sleeps instead.
void CheckVsyncWaits() {
    using namespace std::chrono;
    auto now = steady_clock::now();
    if (g_win.lastPresent.time_since_epoch().count() != 0 &&
        now - g_win.lastPresent < milliseconds(4))
        ++g_win.fastPresents;
    else
        g_win.fastPresents = 0;
    g_win.lastPresent = now;
    if (g_win.fastPresents >= 10) g_win.vsync = false;
}

// Sleeps to the next multiple of the present interval after the last boundary.
void PaceToNextStep(int64_t interval) {
    using namespace std::chrono;
    auto step = microseconds(std::max<int64_t>(1, interval));
    auto now = steady_clock::now();
    if (g_win.nextStep.time_since_epoch().count() == 0 || g_win.nextStep + step < now) {
        // First call, or far behind (a stall): count from now instead of rushing to catch up.
        g_win.nextStep = now;
    }
    g_win.nextStep += step;
    if (g_win.nextStep > now) std::this_thread::sleep_until(g_win.nextStep);
}

bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver) return !DriverWithoutDisplay(driver);
    // Before the library starts: the driver SDL will be told to use decides, as it will then.
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if (wanted && DriverWithoutDisplay(wanted)) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// How often the game looks at its quit flag while an error box shows: a quit signal taken by
// another of the game's threads does not wake the wait.
constexpr int kBoxQuitCheckMillis = 50;

// The error box's own process (see WindowBackend::ShowErrorBox), as its toolkit's child sees it.
pid_t g_boxProcess = 0;

// Makes this process, just forked, end when its parent does; at once where the parent has
// ended already.
void EndWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
}

// Runs first in every process the box's process forks (SDL shows its X11 box from a child of
// its own): that one ends with the box's process, as the box's process ends with the game.
void EndWithTheBoxProcess() {
    EndWithParent(g_boxProcess);
}

// A descriptor that becomes readable when the child ends; -1 where the kernel has none.
int OpenProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Whether this process's parent runs the same program file as this one; false where either
// cannot be read.
bool ParentRunsThisProgram() {
    struct stat self = {}, parent = {};
    const std::string parentProgram = "/proc/" + std::to_string(getppid()) + "/exe";
    return stat("/proc/self/exe", &self) == 0 && stat(parentProgram.c_str(), &parent) == 0 &&
           self.st_dev == parent.st_dev && self.st_ino == parent.st_ino;
}

// The variable that makes the program show an error box instead of starting the game, holding the
// pid of the game that asked for it.
constexpr char kBoxVariable[] = "HALVENNE_ERROR_BOX_OF";

// Starts the box's process: the game's own program started anew, the caption and text its
// arguments, the game's pid in kBoxVariable. Not a fork of the game: the game may run threads by
// then (the picture decoded ahead, the sound device's), and a lock one of them held at the
// moment of a fork (in the C library, SDL or Xlib) would stay held for good in the child, which
// would show nothing and keep the game waiting. Only standard input, output and error go along,
// and the quit signals the game catches are back at their defaults there. The pid, or -1.
pid_t StartBoxProcess(const std::string& title, const std::string& message) {
    const std::string mark = std::string(kBoxVariable) + "=" + std::to_string(getpid());
    std::vector<char*> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, mark.c_str(), sizeof kBoxVariable) != 0)
            environment.push_back(*entry);
    environment.push_back(const_cast<char*>(mark.c_str()));
    environment.push_back(nullptr);
    char program[] = "halvenne";
    char* arguments[] = {program, const_cast<char*>(title.c_str()),
                         const_cast<char*>(message.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int rc = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t none;
    sigemptyset(&none);
    if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
    if (rc == 0) rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t box = -1;
    // The running program itself, even where its file has been replaced since it started.
    if (rc == 0)
        rc = posix_spawn(&box, "/proc/self/exe", &actions, &attributes, arguments,
                         environment.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? box : -1;
}

// Waits until the player closes the box, or until a quit signal, which ends the box at once.
void WaitForTheBox(pid_t box) {
    const int processFd = OpenProcessDescriptor(box);
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(box, &status, WNOHANG);
        if (ended == box || (ended < 0 && errno != EINTR)) break;
        if (QuitSignalArrived()) {
            // Its toolkit's process follows it (EndWithTheBoxProcess).
            kill(box, SIGKILL);
            while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        // Wakes when the box ends, when a quit signal is caught on this thread, or after the
        // check interval.
        pollfd end{processFd, POLLIN, 0};
        poll(processFd >= 0 ? &end : nullptr, processFd >= 0 ? 1 : 0, kBoxQuitCheckMillis);
    }
    if (processFd >= 0) close(processFd);
}

void Record(const std::vector<Rect>& rects) {
    ++g_win.record.uploads;
    g_win.record.lastRects = rects;
    g_win.record.fromSharedMemory = g_win.shared != nullptr;
    g_win.record.composedInPlace = NativeBackBufferLent();
    g_win.record.waits = g_win.shared ? g_win.shared->waits() : 0;
}

// The changed rectangles into the texture, then the texture letterboxed onto the screen.
bool PresentThroughRenderer(const Image& back, std::vector<Rect> damage) {
    if (!EnsureTexture(back.w, back.h)) return false;
    if (g_win.dirty) damage.assign(1, Rect{0, 0, back.w, back.h});
    if (damage.empty()) return false;
    damage = MergeForUpload(damage, kMostUploads, kUploadSlack);
    for (const Rect& r : damage) {
        const SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        SDL_UpdateTexture(g_win.texture, &area, back.Row(r.y0) + r.x0, back.w * int(sizeof(Pixel)));
    }
    SDL_SetRenderDrawColor(g_win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_win.renderer);
    SDL_RenderCopy(g_win.renderer, g_win.texture, nullptr, &g_win.dest);
    SDL_RenderPresent(g_win.renderer);
    g_win.dirty = false;
    if (g_win.vsync) CheckVsyncWaits();
    Record(std::move(damage));
    return true;
}

// Writes n opaque pixels into a framebuffer row in its own format.
void WriteFramebufferRow(uint8_t* pixels, int pitch, Uint32 format, int bytesPerPixel, int x, int y,
                         const Pixel* px, int n) {
    uint8_t* out = pixels + size_t(y) * size_t(pitch) + size_t(x) * size_t(bytesPerPixel);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)
        ConvertRowToArgb(px, n, out);
    else
        SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_RGBA32, px, n * int(sizeof(Pixel)), format, out,
                          pitch);
}

// A framebuffer to present into: SDL's window surface or the shared picture.
struct Canvas {
    uint8_t* pixels;
    int pitch, w, h;
    Uint32 format;
    int bytesPerPixel;
};

// The canvas outside the picture's rectangle black: the letterbox's bars.
void FillBars(const Canvas& canvas, const Rect& dest) {
    const std::vector<Pixel> black(size_t(std::max(canvas.w, 0)), Pixel{0, 0, 0, 255});
    auto fill = [&](int y, int x0, int x1) {
        if (x0 < x1)
            WriteFramebufferRow(canvas.pixels, canvas.pitch, canvas.format, canvas.bytesPerPixel,
                                x0, y, black.data(), x1 - x0);
    };
    for (int y = 0; y < canvas.h; ++y) {
        if (y < dest.y0 || y >= dest.y1) {
            fill(y, 0, canvas.w);
        } else {
            fill(y, 0, std::min(dest.x0, canvas.w));
            fill(y, std::max(dest.x1, 0), canvas.w);
        }
    }
}

// The damage of the back buffer's own pixels stretched into the canvas (all of it when the
// canvas lost its picture), letterboxed and scaled by the compositor's own stretch where the
// picture is not the back buffer's size. Returns the canvas rectangles written.
std::vector<Rect> StretchIntoCanvas(const Image& back, std::vector<Rect> damage,
                                    const Canvas& canvas, bool whole) {
    const Rect all{0, 0, canvas.w, canvas.h};
    const Rect dest{g_win.dest.x, g_win.dest.y, g_win.dest.x + g_win.dest.w,
                    g_win.dest.y + g_win.dest.h};
    if (back.w <= 0 || back.h <= 0 || dest.Empty()) return {};
    if (whole) damage.assign(1, Rect{0, 0, back.w, back.h});
    if (damage.empty()) return {};
    if (whole) FillBars(canvas, dest);
    const double sx = double(dest.x1 - dest.x0) / back.w, sy = double(dest.y1 - dest.y0) / back.h;
    std::vector<Rect> shown;
    for (const Rect& r : damage) {
        // Window pixels sample the back buffer up to a pixel around their centre, as in the
        // stretch onto the back buffer.
        const bool exact = dest.x1 - dest.x0 == back.w && dest.y1 - dest.y0 == back.h;
        const int grow = exact ? 0 : 1;
        Rect only{dest.x0 + int(std::floor((r.x0 - grow) * sx)),
                  dest.y0 + int(std::floor((r.y0 - grow) * sy)),
                  dest.x0 + int(std::ceil((r.x1 + grow) * sx)),
                  dest.y0 + int(std::ceil((r.y1 + grow) * sy))};
        only = Rect{std::max(only.x0, dest.x0), std::max(only.y0, dest.y0),
                    std::min(only.x1, dest.x1), std::min(only.y1, dest.y1)};
        if (only.Empty()) continue;
        StretchSpans(back, dest, all, only, true, [&](int y, int x, const Pixel* px, int n) {
            WriteFramebufferRow(canvas.pixels, canvas.pitch, canvas.format, canvas.bytesPerPixel, x,
                                y, px, n);
        });
        shown.push_back(only);
    }
    if (whole) shown.assign(1, all);
    return shown;
}

// SDL's window framebuffer: the back buffer's damage stretched into it, and those rectangles
// handed to the window system.
bool PresentToSdlSurface(const Image& back, std::vector<Rect> damage) {
    SDL_Surface* surface = SDL_GetWindowSurface(g_win.window);
    if (!surface) return false;
    if (surface != g_win.surface || surface->w != g_win.surfaceW || surface->h != g_win.surfaceH) {
        // A new framebuffer (the window was resized): its contents are undefined.
        g_win.surface = surface;
        g_win.surfaceW = surface->w;
        g_win.surfaceH = surface->h;
        ComputeDest();
        g_win.dirty = true;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const Canvas canvas{static_cast<uint8_t*>(surface->pixels),
                        surface->pitch,
                        surface->w,
                        surface->h,
                        surface->format->format,
                        surface->format->BytesPerPixel};
    std::vector<Rect> shown =
        MergeForUpload(StretchIntoCanvas(back, std::move(damage), canvas, g_win.dirty),
                       kMostUploads, kUploadSlack);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (shown.empty()) return false;
    std::vector<SDL_Rect> rects;
    for (const Rect& r : shown) rects.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    SDL_UpdateWindowSurfaceRects(g_win.window, rects.data(), int(rects.size()));
    g_win.dirty = false;
    Record(std::move(shown));
    return true;
}

// The shared picture: where it fits the back buffer exactly, the compositor has composed the
// frame straight into it and only where it changed is shown; elsewhere the back buffer's damage
// is stretched into it. Either way in a few uploads, without waiting for the server.
bool PresentToSharedPicture(Image& back) {
    X11Framebuffer& fb = *g_win.shared;
    const Rect dest{g_win.dest.x, g_win.dest.y, g_win.dest.x + g_win.dest.w,
                    g_win.dest.y + g_win.dest.h};
    const bool fits = dest.x1 - dest.x0 == back.w && dest.y1 - dest.y0 == back.h && dest.x0 >= 0 &&
                      dest.y0 >= 0 && dest.x1 <= fb.width() && dest.y1 <= fb.height();
    const Canvas canvas{
        fb.pixels(), fb.pitch(), fb.width(), fb.height(), SDL_PIXELFORMAT_ARGB8888, 4};
    // Kept from frame to frame: a present takes nothing from the heap for them.
    static std::vector<Rect> shown, changes, merged;
    shown.clear();
    if (fits) {
        uint8_t* at = fb.pixels() + size_t(dest.y0) * size_t(fb.pitch()) + size_t(dest.x0) * 4;
        if (!NativeBackBufferLent() || g_win.lentAt != at) {
            NativeBackBuffer native;
            native.pixels = at;
            native.pitch = fb.pitch();
            native.w = back.w;
            native.h = back.h;
            native.beforeWrite = [] {
                if (g_win.shared) g_win.shared->WaitUntilRead();
            };
            if (!LendNativeBackBuffer(native)) return false;
            g_win.lentAt = at;
            g_win.dirty = true;
        }
        TakeNativeChanges(&changes);
        if (g_win.dirty) {
            // The bars around the picture (none in a window of its size) and all of it.
            fb.WaitUntilRead();
            FillBars(canvas, dest);
            shown.assign(1, Rect{0, 0, fb.width(), fb.height()});
        } else {
            MergeForUpload(changes, kMostSharedUploads, kSharedUploadSlack, &merged);
            for (const Rect& r : merged)
                shown.push_back(
                    Rect{r.x0 + dest.x0, r.y0 + dest.y0, r.x1 + dest.x0, r.y1 + dest.y0});
        }
    } else {
        if (NativeBackBufferLent()) {
            // What was composed into the picture and not shown yet goes up with all the rest.
            WithdrawNativeBackBuffer();
            g_win.lentAt = nullptr;
            g_win.dirty = true;
        }
        std::vector<Rect> damage = back.TakeDamage();
        if (!g_win.dirty && damage.empty()) return false;
        fb.WaitUntilRead();
        shown = MergeForUpload(StretchIntoCanvas(back, std::move(damage), canvas, g_win.dirty),
                               kMostSharedUploads, kSharedUploadSlack);
    }
    if (shown.empty()) return false;
    fb.Show(shown);
    g_win.dirty = false;
    Record(shown);
    return true;
}

// Without a renderer: the shared picture where the display gives one, else SDL's framebuffer.
bool PresentToFramebuffer(Image& back) {
    int ow = 0, oh = 0;
    SDL_GetWindowSizeInPixels(g_win.window, &ow, &oh);
    if (!g_win.sharedRefused && ow > 0 && oh > 0 &&
        (!g_win.shared || g_win.shared->width() != ow || g_win.shared->height() != oh)) {
        // The compositor may keep the back buffer in the picture that goes now.
        WithdrawNativeBackBuffer();
        g_win.lentAt = nullptr;
        if (!g_win.shared) g_win.shared = std::make_unique<X11Framebuffer>();
        if (g_win.shared->Open(g_win.window, ow, oh)) {
            ComputeDest();
            g_win.dirty = true;
        } else {
            g_win.shared.reset();
            g_win.sharedRefused = true;
        }
    }
    if (g_win.shared) return PresentToSharedPicture(back);
    return PresentToSdlSurface(back, back.TakeDamage());
}

// Hands what changed in the back buffer to the window, or all of it where the window lost its
// picture; whether anything went up.
bool ShowBackBuffer() {
    // The back buffer's own pixels are brought up to date only where a present reads them.
    std::shared_ptr<Image> back = FindImageQuiet(kBackBuffer);
    bool drew = false;
    if (X11DisplayLost()) {
        // Nowhere to show it any more; the loop ends at its next round of messages.
    } else if (!g_win.shown || g_win.minimized) {
        // Nothing to see: the whole picture goes up once the window shows again. What changed
        // meanwhile stays noted where the compositor keeps the back buffer in the window's
        // picture; otherwise it is forgotten.
        g_win.dirty = true;
        if (!NativeBackBufferLent()) back->TakeDamage();
    } else if (g_win.renderer) {
        back = FindImage(kBackBuffer);
        drew = PresentThroughRenderer(*back, back->TakeDamage());
    } else {
        drew = PresentToFramebuffer(*back);
    }
    return drew;
}

}  // namespace

SystemBackend& TheWindowBackend() {
    static WindowBackend backend;
    return backend;
}

int WindowBackend::OpenDisplay() {
    return OpenVideo();
}

int WindowBackend::Start(const std::u16string& title16, int w, int h, bool windowed) {
    if (g_win.window) return kErrNone;
    const std::string title = Utf16ToUtf8(title16);
    const int opened = OpenVideo();
    if (opened != kErrNone) return opened;

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && SDL_BYTESPERPIXEL(desktop.format) == 3) {
        CloseVideo();
        return kErrColorDepth24;
    }

    // The player may name a renderer through SDL's own variable; otherwise a renderer is
    // used only where a GPU runs OpenGL, and OpenGL is not even loaded where none can.
    const bool wantRenderer =
        std::getenv("SDL_RENDER_DRIVER") || (GpuMayServe() && !OpenGlIsSoftware());

    g_win.nominalW = w;
    g_win.nominalH = h;
    g_win.windowed = windowed;
    Uint32 flags = SDL_WINDOW_HIDDEN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    g_win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, flags);
    if (!g_win.window) {
        CloseVideo();
        return kErrWindowCreate;
    }
    if (wantRenderer) {
        // The final letterbox stretch (full screen only) may smooth.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        g_win.renderer = SDL_CreateRenderer(g_win.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (g_win.renderer) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(g_win.renderer, &info);
            // SDL's software renderer claims vsync without ever waiting for the screen.
            g_win.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                          !(info.flags & SDL_RENDERER_SOFTWARE) &&
                          std::strcmp(info.name ? info.name : "", "software") != 0;
            if (!EnsureTexture(w, h)) {
                End();
                return kErrGraphicsInit;
            }
        }
    }
    if (!g_win.renderer) {
        // The window's own framebuffer, never one emulated through a renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g_win.surface = SDL_GetWindowSurface(g_win.window);
        if (!g_win.surface) {
            // A video driver without framebuffers of its own: any renderer SDL has.
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            g_win.renderer = SDL_CreateRenderer(g_win.window, -1, 0);
            if (!g_win.renderer) {
                End();
                return kErrGraphicsObject;
            }
            if (!EnsureTexture(w, h)) {
                End();
                return kErrGraphicsInit;
            }
        }
    }
    g_win.active = true;
    g_win.minimized = false;
    g_win.shown = false;
    g_win.dirty = true;
    ComputeDest();
    // A display that goes away ends the game through its shutdown, not on the spot.
    X11WatchConnection(g_win.window);
    InputStart();
    // A quit signal ends the game through the normal shutdown, so the player's files are
    // written; SDL's own handlers are switched off above.
    CatchQuitSignals();
    // No sound device is no failure: the game then runs silently.
    OpenSoundDevice();
    return kErrNone;
}

void WindowBackend::End() {
    CloseSoundDevice();
    // The back buffer goes back to its own pixels before the picture it was kept in goes.
    WithdrawNativeBackBuffer();
    if (g_win.shared) g_win.shared->Close();
    if (g_win.window) InputEnd();
    // Closing the window and SDL's video on a lost display would only talk to the dead server
    // again (SDL's second connection to it included, which would end the process with Xlib's
    // words); they go with the process, which ends next. The watch ends first: a connection cut
    // for a quit signal until then counts as lost, and none is cut after.
    X11StopWatching();
    const bool lost = X11DisplayLost();
    if (!lost) {
        if (g_win.texture) SDL_DestroyTexture(g_win.texture);
        if (g_win.renderer) SDL_DestroyRenderer(g_win.renderer);
        if (g_win.window) SDL_DestroyWindow(g_win.window);
        CloseVideo();
    } else {
        SetOnDisplay(false);
    }
    if (g_win.window && ConnectionCutForQuit()) SayEndedWithoutDisplay();
    g_win = Window{};
}

bool WindowStarted() {
    return g_win.window != nullptr;
}

namespace {

// Where a window of `size` pixels goes along one axis of the usable area (`start`, `length`),
// with `before` and `after` pixels of frame on its two sides: the whole frame centred where it
// fits; else the window wholly inside, with as much of the frame before it (the title bar) as
// fits; else the window's near edge at the area's.
int PlaceAlong(int start, int length, int size, int before, int after) {
    if (size + before + after <= length)
        return start + (length - size - before - after) / 2 + before;
    if (size <= length) return start + std::min(before, length - size);
    return start;
}

// SDL centres a new window on the whole screen, and a window manager then puts the frame, not
// the window, where the window asked to be: on a desktop barely larger than the window (or
// smaller) the window's picture runs off the screen's edges, the title's icons with it. Once
// the window is mapped and framed, a window that does not lie wholly within the usable area is
// moved, on each axis where it runs out, as PlaceAlong says.
void KeepWithinUsableArea() {
    if (!g_win.windowed) return;
    // The window manager's news of the frame (its extents, where it put the window) arrived
    // with the mapping; SDL reads it here.
    SDL_PumpEvents();
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(g_win.window)), &area) !=
            0 ||
        area.w <= 0 || area.h <= 0)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(g_win.window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(g_win.window, &x, &y);
    SDL_GetWindowSize(g_win.window, &w, &h);
    const bool insideX = x >= area.x && x + w <= area.x + area.w;
    const bool insideY = y >= area.y && y + h <= area.y + area.h;
    if (insideX && insideY) return;
    SDL_SetWindowPosition(g_win.window, insideX ? x : PlaceAlong(area.x, area.w, w, left, right),
                          insideY ? y : PlaceAlong(area.y, area.h, h, top, bottom));
}

}  // namespace

bool WindowBackend::Show() {
    // A server that went away while the game was starting: the loop ends at its first round.
    if (!g_win.window || !X11ConnectionAlive(g_win.window)) return true;
    // SDL maps the window and then waits for the server's word that it is mapped, without end:
    // a window manager that never maps it (one still starting may miss the request) would hold
    // the game there unseen for good, deaf to quit signals. So the window is mapped here first,
    // within a bound; SDL then finds it mapped and does not wait.
    switch (X11MapAndWait(g_win.window, kShowPatienceMs, [] { return QuitSignalArrived(); })) {
        case X11Showing::Shown:
            break;
        case X11Showing::NotAnswered:
            std::fprintf(stderr,
                         "halvenne: the desktop did not show the game's window within %d s (its "
                         "window manager did not map it); the game ends\n",
                         kShowPatienceMs / 1000);
            return false;
        case X11Showing::Iconic:
            // Shown once the player brings it back: SDL learns that from the window's events.
            return true;
        case X11Showing::Lost:
        case X11Showing::Interrupted:
            // The loop ends at its first round, through its shutdown.
            return true;
    }
    SDL_ShowWindow(g_win.window);
    KeepWithinUsableArea();
    SDL_RaiseWindow(g_win.window);
    g_win.shown = true;
    g_win.dirty = true;
    // A window paints itself from the back buffer as soon as it is mapped: what the game drew
    // there before its first frame (the start-up picture) shows at once, rather than an empty
    // window until the loop's first present a step after it starts. Nothing is paced here; the
    // loop's own presents keep their step.
    ShowBackBuffer();
    return true;
}

// Whether this round of messages goes through SDL's event pump. On X a resting round skips it
// when nothing waits for the game: the pump reads the connection twice and looks for new
// devices twice every time, whether anything came or not, which at rest is a good part of a
// round's cost. What only the pump reads keeps it running: an input method's messages while
// the player types, an open pad (read from its own device), events already in SDL's queue, and
// SDL's own timed work (see kLongestWithoutSdlRound). Events the server sent are read here
// however they came in, so none waits for a later round.
bool SdlRoundNeeded() {
    if (std::chrono::steady_clock::now() - g_win.lastSdlRound >= kLongestWithoutSdlRound)
        return true;
    if (SDL_IsTextInputActive() || IsKeyInputActive() || SystemPadsOpen()) return true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    // The server's notes that it read the shown picture are for the present alone.
    return X11EventsWaiting(g_win.window, g_win.shared ? g_win.shared->completionEventType() : -1);
}

bool WindowBackend::Pump(int64_t interval) {
    if (!g_win.window || X11DisplayLost()) return false;
    if (!g_win.presentedSinceMessages) PaceToNextStep(interval);
    g_win.presentedSinceMessages = false;
    TheSessionBusDrain().Drain(SDL_IsTextInputActive() == SDL_TRUE);
    ++g_win.messages.rounds;
    if (!SdlRoundNeeded()) return !X11DisplayLost();
    ++g_win.messages.throughSdl;
    g_win.lastSdlRound = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            RaiseCloseRequest();
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    RaiseCloseRequest();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    g_win.active = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    g_win.active = false;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    g_win.minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    g_win.minimized = false;
                    g_win.dirty = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    g_win.shown = true;
                    g_win.dirty = true;
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    g_win.shown = false;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    g_win.dirty = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    ComputeDest();
                    g_win.dirty = true;
                    break;
                default:
                    break;
            }
        }
        DispatchSdlEvent(e);
    }
    return true;
}

void WindowBackend::Present(int64_t interval) {
    g_win.presentedSinceMessages = true;
    if (!g_win.window) return;
    const bool drew = ShowBackBuffer();
    // Only a present that went through a vsync renderer has waited for the screen.
    if (!(drew && g_win.vsync)) PaceToNextStep(interval);
}

bool WindowBackend::ApplySize(int w, int h, bool windowed) {
    if (!g_win.window) return true;
    // What to put back when the window does not take the change.
    const int oldNominalW = g_win.nominalW, oldNominalH = g_win.nominalH;
    const bool wasWindowed = g_win.windowed;
    int oldW = 0, oldH = 0, oldX = 0, oldY = 0;
    SDL_GetWindowSize(g_win.window, &oldW, &oldH);
    SDL_GetWindowPosition(g_win.window, &oldX, &oldY);
    const auto refuse = [&] {
        if (g_win.windowed != wasWindowed)
            SDL_SetWindowFullscreen(g_win.window, wasWindowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (wasWindowed) {
            SDL_SetWindowSize(g_win.window, oldW, oldH);
            SDL_SetWindowPosition(g_win.window, oldX, oldY);
        }
        g_win.windowed = wasWindowed;
        g_win.nominalW = oldNominalW;
        g_win.nominalH = oldNominalH;
        ComputeDest();
        g_win.dirty = true;
        return false;
    };
    if (!windowed && wasWindowed && !X11HasWindowManager(g_win.window)) {
        // Full screen is the window manager's to give: without one the window would keep its
        // size while SDL took it for the screen's, and the picture would be cut off.
        std::fprintf(stderr,
                     "halvenne: full screen needs a window manager, and this display has none; "
                     "the window keeps its size\n");
        return false;
    }
    if (windowed != g_win.windowed) {
        g_win.windowed = windowed;
        if (SDL_SetWindowFullscreen(g_win.window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) !=
            0)
            return refuse();
    }
    if (windowed) {
        SDL_SetWindowSize(g_win.window, w, h);
        // SDL keeps a window within its size limits; a size it changed is not the mode's.
        int gotW = 0, gotH = 0;
        SDL_GetWindowSize(g_win.window, &gotW, &gotH);
        if (gotW != w || gotH != h) return refuse();
        // A window that keeps its size stays where the player put it.
        if (!wasWindowed || oldW != w || oldH != h)
            SDL_SetWindowPosition(g_win.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    g_win.nominalW = w;
    g_win.nominalH = h;
    ComputeDest();
    g_win.dirty = true;
    return true;
}

void WindowBackend::ApplyTitle(const std::u16string& title) {
    if (g_win.window) SDL_SetWindowTitle(g_win.window, Utf16ToUtf8(title).c_str());
}

bool WindowBackend::Minimized() {
    return g_win.window && g_win.minimized;
}
bool WindowBackend::Active() {
    return !g_win.window || g_win.active;
}

void WindowBackend::Minimize() {
    if (g_win.window && !X11DisplayLost()) SDL_MinimizeWindow(g_win.window);
}

void WindowBackend::Restore() {
    if (!g_win.window || X11DisplayLost()) return;
    if (OnX11(g_win.window)) {
        // SDL restores only a window it has already seen minimised, and a helper program that
        // ends at once is back before the desktop's news of the minimise: the window is mapped,
        // raised and focused by X11's own requests instead, whatever SDL believes.
        X11BringBack(g_win.window);
    } else {
        SDL_RestoreWindow(g_win.window);
        SDL_RaiseWindow(g_win.window);
    }
    g_win.dirty = true;
}

bool WindowBackend::KeepAlive(int64_t interval) {
    // A quit signal stays noted for the loop's next round of messages.
    const bool alive = Pump(interval);
    Present(interval);
    return alive;
}

void WindowBackend::DesktopSize(int* w, int* h) {
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *w = mode.w;
        *h = mode.h;
    } else {
        *w = 1920;
        *h = 1080;
    }
}

void WindowBackend::UsableArea(int* x, int* y, int* w, int* h) {
    SDL_Rect area{};
    const int display = g_win.window ? std::max(0, SDL_GetWindowDisplayIndex(g_win.window)) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(display, &area) == 0 &&
        area.w > 0 && area.h > 0) {
        *x = area.x;
        *y = area.y;
        *w = area.w;
        *h = area.h;
        return;
    }
    *x = *y = 0;
    DesktopSize(w, h);
}

void WindowBackend::WindowPosition(int* x, int* y) {
    *x = *y = 0;
    if (g_win.window) SDL_GetWindowPosition(g_win.window, x, y);
}

void WindowBackend::MoveWindow(int x, int y) {
    if (g_win.window && g_win.windowed) SDL_SetWindowPosition(g_win.window, x, y);
}

void WindowBackend::FrameMargins(int* left, int* top, int* right, int* bottom) {
    // SDL reads them from the window manager's _NET_FRAME_EXTENTS, and takes them into
    // account when it moves the window.
    if (!g_win.window || !g_win.windowed ||
        SDL_GetWindowBordersSize(g_win.window, top, left, bottom, right) != 0)
        *left = *top = *right = *bottom = 0;
}

bool WindowBackend::DisplayLost() {
    return X11DisplayLost();
}

void WindowBackend::WindowToNominal(int wx, int wy, int* nx, int* ny) {
    detail::WindowToNominal(wx, wy, nx, ny);
}

void WindowBackend::NominalToWindow(int nx, int ny, int* wx, int* wy) {
    detail::NominalToWindow(nx, ny, wx, wy);
}

void WindowBackend::ApplyCursorVisible(bool visible) {
    if (g_win.window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool WindowBackend::CursorVisible(bool requested) {
    if (!g_win.window) return requested;
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void WindowBackend::ShowErrorBox(const std::u16string& caption, const std::u16string& text) {
    if (!HasDisplay()) return;
    // A quit signal that came first ends the game without a box.
    if (QuitSignalArrived()) return;
    // The box is the game's last word, shown only when the start fails. The window, never shown
    // by then, and SDL's video go first: the box's process must not share the game's
    // connection to the display.
    if (g_win.window) End();
    const std::string title = Utf16ToUtf8(caption), message = Utf16ToUtf8(text);
    // The box runs in a process of its own (RunErrorBoxProcess), which the game can end when a
    // quit signal comes (SDL's own wait for its box would go on through any signal), and which
    // ends with the game however the game ends.
    const pid_t box = StartBoxProcess(title, message);
    if (box < 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr);
        return;
    }
    WaitForTheBox(box);
}

void RunErrorBoxProcess(int argc, char** argv) {
    const char* mark = std::getenv(kBoxVariable);
    if (!mark) {
        // The game starts its own program only to show a box. A copy started so whose mark was
        // lost on the way (a launcher or a sandbox that clears the environment) would run as the
        // game, fail its start as its parent did, and start a box of its own in turn: a process
        // after process without end. It ends here instead, with a line on standard error.
        if (ParentRunsThisProgram()) {
            std::fprintf(stderr,
                         "halvenne: started by the game's own program without the mark of its "
                         "error box; this copy ends\n");
            _exit(1);
        }
        return;
    }
    const pid_t game = pid_t(std::atol(mark));
    // Nothing this process starts is a box in turn.
    unsetenv(kBoxVariable);
    if (game <= 0 || argc != 3) _exit(1);
    EndWithParent(game);
    // Started as /proc/self/exe, it would be listed as "exe".
    prctl(PR_SET_NAME, "halvenne");
    g_boxProcess = getpid();
    pthread_atfork(nullptr, nullptr, EndWithTheBoxProcess);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[1], argv[2], nullptr);
    // What SDL and Xlib leave at the box's end is the system's to clear: no handlers at exit.
    _exit(0);
}

int64_t WindowBackend::NowMicros() {
    using namespace std::chrono;
    static const steady_clock::time_point origin = steady_clock::now();
    // Counted from the first reading, offset by a second so that no reading is ever 0 (the
    // loop takes 0 as "no previous reading").
    return duration_cast<microseconds>(steady_clock::now() - origin).count() + 1000000;
}

void WindowToNominal(int wx, int wy, int* nx, int* ny) {
    if (!g_win.window) {
        *nx = wx;
        *ny = wy;
        return;
    }
    double sx = 1.0, sy = 1.0;
    OutputScale(&sx, &sy);
    const SDL_Rect& d = g_win.dest;
    OutputToNominal(OutputRect{d.x, d.y, d.w, d.h}, g_win.nominalW, g_win.nominalH, wx * sx,
                    wy * sy, nx, ny);
}

void NominalToWindow(int nx, int ny, int* wx, int* wy) {
    if (!g_win.window) {
        *wx = nx;
        *wy = ny;
        return;
    }
    double sx = 1.0, sy = 1.0;
    OutputScale(&sx, &sy);
    const SDL_Rect& d = g_win.dest;
    double ox = 0, oy = 0;
    NominalToOutput(OutputRect{d.x, d.y, d.w, d.h}, g_win.nominalW, g_win.nominalH, nx, ny, &ox,
                    &oy);
    *wx = int(std::floor(ox / sx));
    *wy = int(std::floor(oy / sy));
}

const WindowPresentRecord& WindowPresents() {
    return g_win.record;
}

const WindowMessageRecord& WindowMessageRounds() {
    return g_win.messages;
}

bool ReadWindowFramebuffer(std::vector<Pixel>* out, int* w, int* h) {
    if (!g_win.window || g_win.renderer) return false;
    if (g_win.shared) {
        // Words 0xAARRGGBB: the same swap of red and blue as the other way round.
        const X11Framebuffer& fb = *g_win.shared;
        out->assign(size_t(fb.width()) * size_t(fb.height()), Pixel{});
        for (int y = 0; y < fb.height(); ++y)
            ConvertRowToArgb(
                reinterpret_cast<const Pixel*>(fb.pixels() + size_t(y) * size_t(fb.pitch())),
                fb.width(), out->data() + size_t(y) * size_t(fb.width()));
        *w = fb.width();
        *h = fb.height();
        return true;
    }
    if (!g_win.surface) return false;
    SDL_Surface* s = g_win.surface;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    out->assign(size_t(s->w) * size_t(s->h), Pixel{});
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32,
                      out->data(), s->w * int(sizeof(Pixel)));
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // The framebuffer has no alpha of its own: it shows every pixel opaque.
    for (Pixel& p : *out) p.a = 255;
    *w = s->w;
    *h = s->h;
    return true;
}

}  // namespace gamelib::detail
