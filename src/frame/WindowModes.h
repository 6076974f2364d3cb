// The window sizes the settings choose between, and changing the window to one of them.
#pragma once

namespace halvenne {

// The nominal size of a window mode: 0 640x480, 1 800x600, 2 full screen (the work screen's
// own 800x600, scaled into the desktop by the window), 3 1200x900.
void WindowModeSize(int mode, int* w, int* h);
// Whether a mode can be chosen on this desktop: the large window only when the desktop's
// usable area holds it; every other mode always.
bool WindowModeFits(int mode);
// The window the desktop's usable area holds for a mode: the mode itself where it does (full
// screen always), else the largest smaller window that it holds, the 640x480 window when it
// holds none.
int WindowModeWithinDesktop(int mode);
// Changes the window to a mode; when the large window changes size its frame (decorations
// included) moves up to the usable area's top edge, keeping its x where the frame fits. False,
// with the window left in its previous mode, when the window cannot take the mode (or the mode
// is unknown, or does not fit the desktop).
bool SetWindowMode(int mode);

}  // namespace halvenne
