// Internal to the library layer: the SDL window backend behind System.h, and the mapping of window
// to nominal pixels.
#pragma once

#include <cstdint>
#include <string>

namespace gamelib::detail {

// Opens SDL video, the hidden window, the renderer and the streaming texture. Returns 0 or
// one of System.h's error codes.
int WindowStart(const std::string& titleUtf8, int w, int h, bool windowed);
void WindowEnd();
bool WindowStarted();
void WindowShow();
// Pumps SDL events; false when a quit signal arrived.
bool WindowPump();
void WindowPresent(int64_t interval);
void WindowApplySize(int w, int h, bool windowed);
void WindowSetTitle(const std::string& titleUtf8);
bool WindowMinimized();
// Asks the desktop to minimise or restore the window; a desktop that refuses changes nothing.
void WindowMinimize();
void WindowRestore();
bool WindowActive();
void WindowDesktopSize(int* w, int* h);
void WindowSetCursorVisible(bool visible);
bool WindowCursorVisible();
bool WindowShowMessageBox(const std::string& captionUtf8, const std::string& textUtf8);
// Sleeps to the next multiple of the present interval after the last boundary; used when
// there is no vsync to wait for, and by ProcessMessages when an iteration did not present.
void PaceToNextStep(int64_t interval);

// Raises System.h's close request (the window's close button).
void RaiseCloseRequest();

// Maps a position in SDL window coordinates (as mouse events carry them) to nominal pixels of
// the window mode (640x480, 800x600 or 1200x900), undoing the full-screen letterbox stretch.
// Positions on the black bars land outside 0..size-1; callers clamp when they need to.
void WindowToNominal(int wx, int wy, int* nx, int* ny);
// The reverse: a nominal point to SDL window coordinates (for moving the system mouse).
void NominalToWindow(int nx, int ny, int* wx, int* wy);

}  // namespace gamelib::detail
