// The SDL window backend: the hidden-until-shown window, presentation of the back buffer, pacing
// and the message pump.
#include "gamelib/WindowBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/EventHooks.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"

namespace gamelib::detail {
namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureW = 0, textureH = 0;
    int nominalW = 800, nominalH = 600;
    bool windowed = true;
    bool vsync = false;
    bool shown = false;
    bool minimized = false;
    bool active = true;
    // The picture in the window may be stale: set by exposure and resizes, cleared by a
    // present that drew it again.
    bool dirty = true;
    std::vector<Pixel> lastFrame;
    SDL_Rect dest{0, 0, 800, 600};
    std::chrono::steady_clock::time_point nextStep{};
    std::chrono::steady_clock::time_point lastPresent{};
    int fastPresents = 0;
};

Window g_win;

// Whether the OpenGL renderer SDL would choose runs on the CPU (Mesa's llvmpipe, softpipe
// or swrast), told by a hidden probe window. Measured under Xvfb at 800x600: presenting
// through SDL's OpenGL renderer on llvmpipe costs about six times the CPU of SDL's software
// renderer writing straight to the X11 framebuffer (SDL_FRAMEBUFFER_ACCELERATION=0), and
// neither has a vsync to wait for there. So a CPU rasteriser means the software path; a real
// GPU keeps the accelerated renderer with vsync.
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

void ComputeDest() {
    int ow = g_win.nominalW, oh = g_win.nominalH;
    if (g_win.renderer) SDL_GetRendererOutputSize(g_win.renderer, &ow, &oh);
    if (ow <= 0 || oh <= 0) {
        g_win.dest = SDL_Rect{0, 0, g_win.nominalW, g_win.nominalH};
        return;
    }
    // The largest rectangle of the mode's aspect that fits, centred: black bars on the sides
    // or above and below.
    double scale = std::min(double(ow) / g_win.nominalW, double(oh) / g_win.nominalH);
    int w = int(g_win.nominalW * scale + 0.5), h = int(g_win.nominalH * scale + 0.5);
    g_win.dest = SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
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

bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver) return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int WindowStart(const std::string& title, int w, int h, bool windowed) {
    if (g_win.window) return kErrNone;
    // Quit signals are ours (the game saves on the way out); the close button only raises a
    // request, and SDL must not turn it into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return kErrWindowCreate;

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && SDL_BYTESPERPIXEL(desktop.format) == 3) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kErrColorDepth24;
    }

    // The player may name a renderer through SDL's own variable; otherwise choose by what the
    // OpenGL driver runs on.
    bool software = false;
    if (!std::getenv("SDL_RENDER_DRIVER")) {
        software = OpenGlIsSoftware();
        if (software) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }

    g_win.nominalW = w;
    g_win.nominalH = h;
    g_win.windowed = windowed;
    Uint32 flags = SDL_WINDOW_HIDDEN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    g_win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    w, h, flags);
    if (!g_win.window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return kErrWindowCreate;
    }
    Uint32 rflags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_PRESENTVSYNC;
    g_win.renderer = SDL_CreateRenderer(g_win.window, -1, rflags);
    if (!g_win.renderer && !software)
        g_win.renderer = SDL_CreateRenderer(g_win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!g_win.renderer) {
        WindowEnd();
        return kErrGraphicsObject;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(g_win.renderer, &info);
    // SDL's software renderer claims vsync without ever waiting for the screen.
    g_win.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                  !(info.flags & SDL_RENDERER_SOFTWARE) &&
                  std::strcmp(info.name ? info.name : "", "software") != 0;
    // The work screen is already filtered when it is stretched to the back buffer; the final
    // letterbox stretch (full screen only) may smooth.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (!EnsureTexture(w, h)) {
        WindowEnd();
        return kErrGraphicsInit;
    }
    g_win.active = true;
    g_win.minimized = false;
    g_win.shown = false;
    g_win.dirty = true;
    ComputeDest();
    InputStart();
    return kErrNone;
}

void WindowEnd() {
    if (g_win.window) InputEnd();
    if (g_win.texture) SDL_DestroyTexture(g_win.texture);
    if (g_win.renderer) SDL_DestroyRenderer(g_win.renderer);
    bool hadWindow = g_win.window != nullptr;
    if (g_win.window) SDL_DestroyWindow(g_win.window);
    if (hadWindow) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    g_win = Window{};
}

bool WindowStarted() {
    return g_win.window != nullptr;
}

void WindowShow() {
    SDL_ShowWindow(g_win.window);
    SDL_RaiseWindow(g_win.window);
    g_win.shown = true;
    g_win.dirty = true;
}

bool WindowPump() {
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

void WindowPresent(int64_t interval) {
    bool visible = g_win.shown && !g_win.minimized;
    bool drew = false;
    int w = 0, h = 0;
    const Pixel* pixels = visible ? BackBufferPixels(&w, &h) : nullptr;
    if (pixels && w > 0 && h > 0 && EnsureTexture(w, h)) {
        size_t count = size_t(w) * size_t(h);
        // An unchanged picture in an intact window needs no upload: an idle scene then costs
        // no presentation work beyond this comparison.
        bool same = !g_win.dirty && g_win.lastFrame.size() == count &&
                    std::memcmp(pixels, g_win.lastFrame.data(), count * sizeof(Pixel)) == 0;
        if (!same) {
            SDL_UpdateTexture(g_win.texture, nullptr, pixels, w * int(sizeof(Pixel)));
            SDL_SetRenderDrawColor(g_win.renderer, 0, 0, 0, 255);
            SDL_RenderClear(g_win.renderer);
            SDL_RenderCopy(g_win.renderer, g_win.texture, nullptr, &g_win.dest);
            SDL_RenderPresent(g_win.renderer);
            g_win.lastFrame.assign(pixels, pixels + count);
            g_win.dirty = false;
            drew = true;
            if (g_win.vsync) CheckVsyncWaits();
        }
    }
    // Only a present that went through a vsync renderer has waited for the screen.
    if (!(drew && g_win.vsync)) PaceToNextStep(interval);
}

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

void WindowApplySize(int w, int h, bool windowed) {
    if (!g_win.window) return;
    g_win.nominalW = w;
    g_win.nominalH = h;
    if (windowed != g_win.windowed) {
        SDL_SetWindowFullscreen(g_win.window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        g_win.windowed = windowed;
    }
    if (windowed) {
        SDL_SetWindowSize(g_win.window, w, h);
        SDL_SetWindowPosition(g_win.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    ComputeDest();
    g_win.dirty = true;
}

void WindowSetTitle(const std::string& title) {
    if (g_win.window) SDL_SetWindowTitle(g_win.window, title.c_str());
}

bool WindowMinimized() {
    return g_win.minimized;
}
void WindowMinimize() {
    SDL_MinimizeWindow(g_win.window);
}
void WindowRestore() {
    SDL_RestoreWindow(g_win.window);
    g_win.dirty = true;
}
bool WindowActive() {
    return g_win.active;
}

void WindowDesktopSize(int* w, int* h) {
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        *w = mode.w;
        *h = mode.h;
    } else {
        *w = 1920;
        *h = 1080;
    }
}

void WindowSetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool WindowCursorVisible() {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool WindowShowMessageBox(const std::string& caption, const std::string& text) {
    if (!HasDisplay()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) ==
           0;
}

void WindowToNominal(int wx, int wy, int* nx, int* ny) {
    const SDL_Rect& d = g_win.dest;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    // Renderer output may be larger than window coordinates on high-density displays.
    double sx = 1.0, sy = 1.0;
    if (g_win.window && g_win.renderer) {
        SDL_GetWindowSize(g_win.window, &ww, &wh);
        SDL_GetRendererOutputSize(g_win.renderer, &ow, &oh);
        if (ww > 0 && wh > 0) {
            sx = double(ow) / ww;
            sy = double(oh) / wh;
        }
    }
    if (d.w <= 0 || d.h <= 0) {
        *nx = wx;
        *ny = wy;
        return;
    }
    double px = wx * sx - d.x, py = wy * sy - d.y;
    *nx = int(std::floor(px * g_win.nominalW / d.w));
    *ny = int(std::floor(py * g_win.nominalH / d.h));
}

void NominalToWindow(int nx, int ny, int* wx, int* wy) {
    const SDL_Rect& d = g_win.dest;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    double sx = 1.0, sy = 1.0;
    if (g_win.window && g_win.renderer) {
        SDL_GetWindowSize(g_win.window, &ww, &wh);
        SDL_GetRendererOutputSize(g_win.renderer, &ow, &oh);
        if (ww > 0 && wh > 0) {
            sx = double(ow) / ww;
            sy = double(oh) / wh;
        }
    }
    if (d.w <= 0 || d.h <= 0 || g_win.nominalW <= 0 || g_win.nominalH <= 0) {
        *wx = nx;
        *wy = ny;
        return;
    }
    // The centre of the nominal pixel, so that mapping back lands on the same pixel.
    double px = (nx + 0.5) * d.w / g_win.nominalW + d.x;
    double py = (ny + 0.5) * d.h / g_win.nominalH + d.y;
    *wx = int(std::floor(px / sx));
    *wy = int(std::floor(py / sy));
}

}  // namespace gamelib::detail
