// Internal to the library layer: what System.h asks of a backend (a window, or headless).
//
// System.h keeps what both share (the settings made before Start, quit signals, synthetic key
// presses, random numbers); everything that differs between a real window and the headless
// test backend goes through this interface, so System.cpp never asks which one it has.
#pragma once

#include <cstdint>
#include <string>

namespace gamelib::detail {

class SystemBackend {
  public:
    virtual ~SystemBackend() = default;

    // Connects to the display ahead of Start, which does it itself otherwise. 0 or one of
    // System.h's error codes.
    virtual int OpenDisplay() = 0;
    // Opens what the backend needs (window hidden). 0 or one of System.h's error codes.
    virtual int Start(const std::u16string& title, int w, int h, bool windowed) = 0;
    // Closes it again; safe when it never started. Puts the backend's controls back.
    virtual void End() = 0;
    // false when the window could not be shown (the backend has said why on stderr).
    virtual bool Show() = 0;
    // One round of message processing: waits out or advances the step as the backend
    // paces, then takes pending events. false when the run is to end.
    virtual bool Pump(int64_t interval) = 0;
    // Shows the back buffer and paces the loop.
    virtual void Present(int64_t interval) = 0;

    // Settings changed after Start; a backend that has nothing to change ignores them.
    virtual void ApplyTitle(const std::u16string& title) = 0;
    // The nominal size (the window's client size when windowed) and windowed or desktop full
    // screen, together. false when the window cannot take them: it then stays as it was.
    virtual bool ApplySize(int w, int h, bool windowed) = 0;
    virtual void ApplyCursorVisible(bool visible) = 0;
    // The cursor as the backend shows it; `requested` when it cannot tell.
    virtual bool CursorVisible(bool requested) = 0;

    virtual bool Minimized() = 0;
    virtual bool Active() = 0;
    // Asks the desktop to minimise or restore the window; one that refuses changes nothing.
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // While the game's thread waits for something outside it: takes the pending events (what
    // they raise stays for the game's next update) and shows the back buffer again, paced like
    // Present. false when the run is to end (the window or its display is gone).
    virtual bool KeepAlive(int64_t interval) = 0;
    virtual void DesktopSize(int* w, int* h) = 0;
    // The part of the desktop that windows may take (without panels and docks), in desktop
    // coordinates.
    virtual void UsableArea(int* x, int* y, int* w, int* h) = 0;
    // The window's top-left corner in desktop coordinates, and moving it there.
    virtual void WindowPosition(int* x, int* y) = 0;
    virtual void MoveWindow(int x, int y) = 0;
    // The window manager's decorations around the window (title bar, borders), in pixels.
    virtual void FrameMargins(int* left, int* top, int* right, int* bottom) = 0;
    // Whether the display the window is on has gone away.
    virtual bool DisplayLost() = 0;
    // A point in window coordinates (as mouse events carry them) to nominal pixels of the mode,
    // through the rectangle the picture really fills in the window's output; and a nominal
    // pixel's centre back to window coordinates.
    virtual void WindowToNominal(int wx, int wy, int* nx, int* ny) = 0;
    virtual void NominalToWindow(int nx, int ny, int* wx, int* wy) = 0;
    virtual int GraphicsApiLevel() = 0;
    // The message box itself; System.h has already written the text to stderr.
    virtual void ShowErrorBox(const std::u16string& caption, const std::u16string& text) = 0;
    // Monotonic microseconds, never 0.
    virtual int64_t NowMicros() = 0;
};

// The two backends, living as long as the program.
SystemBackend& TheWindowBackend();
SystemBackend& TheHeadlessBackend();

// Raises System.h's close request (the window's close button, or a test).
void RaiseCloseRequest();

// The chosen backend's mapping of window coordinates to nominal pixels and back, for the input
// layer.
void MapWindowToNominal(int wx, int wy, int* nx, int* ny);
void MapNominalToWindow(int nx, int ny, int* wx, int* wy);

}  // namespace gamelib::detail
