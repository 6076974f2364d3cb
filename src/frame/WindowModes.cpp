// Window modes: their sizes, whether they fit, and switching between them.
#include "frame/WindowModes.h"

#include "gamelib/System.h"

namespace halvenne {

void WindowModeSize(int mode, int* w, int* h) {
    switch (mode) {
        case 0:
            *w = 640;
            *h = 480;
            break;
        case 3:
            *w = 1200;
            *h = 900;
            break;
        default:
            *w = 800;
            *h = 600;
            break;
    }
}

bool WindowModeFits(int mode) {
    if (mode != 3) return true;
    int w = 0, h = 0;
    gamelib::GetDesktopSize(&w, &h);
    return w >= 1200 && h >= 900;
}

bool SetWindowMode(int mode) {
    if (mode < 0 || mode > 3) return false;
    int w = 0, h = 0;
    WindowModeSize(mode, &w, &h);
    gamelib::SetWindowSize(w, h);
    gamelib::SetWindowed(mode != 2);
    return true;
}

}  // namespace halvenne
