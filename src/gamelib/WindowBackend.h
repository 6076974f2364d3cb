// Internal to the library layer: the SDL window backend behind System.h, and the mapping of window
// to nominal pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamelib/Compositor.h"
#include "gamelib/SystemBackend.h"

namespace gamelib::detail {

// Opens SDL video and the hidden window at Start, and the sound device too (its absence is no
// failure). Where a GPU runs OpenGL the back buffer is shown through an SDL renderer with vsync;
// elsewhere it is written into the window's own framebuffer and OpenGL is never loaded: on X, a
// picture in memory shared with the server, into which frames of the window's size are composed
// straight away; otherwise SDL's. Either way a present shows only what changed in the back
// buffer since the last one, in a few uploads, and nothing when nothing did; it waits for the
// X server only when a frame would overwrite a picture the server has not read yet.
// SDL_VIDEODRIVER=dummy runs it without a display.
class WindowBackend final : public SystemBackend {
  public:
    // SDL's video on a display; a video driver without one that SDL falls back to by itself
    // (its off-screen one) is refused. A driver the player names through SDL_VIDEODRIVER is
    // taken as it is.
    int OpenDisplay() override;
    int Start(const std::u16string& title, int w, int h, bool windowed) override;
    void End() override;
    // On X the game maps the window itself and waits, within a bound, for the display to show
    // it: SDL's own wait has no end. false when nothing showed it in that time.
    bool Show() override;
    bool Pump(int64_t interval) override;
    void Present(int64_t interval) override;
    void ApplyTitle(const std::u16string& title) override;
    // Refused when SDL reports a failure or the window does not take the size; everything is
    // then put back as it was. Full screen is refused on an X display without a window manager,
    // where nobody would make the window fill the screen.
    bool ApplySize(int w, int h, bool windowed) override;
    void ApplyCursorVisible(bool visible) override;
    bool CursorVisible(bool requested) override;
    bool Minimized() override;
    bool Active() override;
    void Minimize() override;
    // Through X11 itself where the window is on X (SDL restores only a window it has already
    // seen minimised), else through SDL.
    void Restore() override;
    bool KeepAlive(int64_t interval) override;
    void DesktopSize(int* w, int* h) override;
    void UsableArea(int* x, int* y, int* w, int* h) override;
    void WindowPosition(int* x, int* y) override;
    void MoveWindow(int x, int y) override;
    void FrameMargins(int* left, int* top, int* right, int* bottom) override;
    bool DisplayLost() override;
    void WindowToNominal(int wx, int wy, int* nx, int* ny) override;
    void NominalToWindow(int nx, int ny, int* wx, int* wy) override;
    int GraphicsApiLevel() override { return 3; }
    void ShowErrorBox(const std::u16string& caption, const std::u16string& text) override;
    int64_t NowMicros() override;
};

// Whether the window is open (between a successful Start and End).
bool WindowStarted();

// In a process that ShowErrorBox started to show its box: shows it, ending with the game, and
// then ends the process. A process that the game's own program started without the box's mark
// ends at once, having started nothing. Returns at once in any other process.
void RunErrorBoxProcess(int argc, char** argv);

// What the presents since Start handed to the window: how many uploaded anything, and the
// rectangles the last of them uploaded (framebuffer pixels, or back-buffer pixels through a
// renderer); whether it went from memory shared with the X server, and with the frame composed
// straight into it; how many presents so far had to wait for the server to read the picture.
struct WindowPresentRecord {
    int64_t uploads = 0;
    std::vector<Rect> lastRects;
    bool fromSharedMemory = false;
    bool composedInPlace = false;
    int64_t waits = 0;
};
const WindowPresentRecord& WindowPresents();
// The window's rounds of messages, and how many of them went through SDL's own event pump.
struct WindowMessageRecord {
    int64_t rounds = 0;
    int64_t throughSdl = 0;
};
const WindowMessageRecord& WindowMessageRounds();
// The window's framebuffer as it is now, read back as opaque pixels; false when the window
// presents through a renderer instead.
bool ReadWindowFramebuffer(std::vector<Pixel>* out, int* w, int* h);

// Maps a position in SDL window coordinates (as mouse events carry them) to nominal pixels of
// the window mode (640x480, 800x600 or 1200x900), undoing the full-screen letterbox stretch.
// Positions on the black bars land outside 0..size-1; callers clamp when they need to.
// Unchanged while no window is open.
void WindowToNominal(int wx, int wy, int* nx, int* ny);
// The reverse: a nominal point to SDL window coordinates (for moving the system mouse).
void NominalToWindow(int nx, int ny, int* wx, int* wy);

}  // namespace gamelib::detail
