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
    int x = 0, y = 0, w = 0, h = 0;
    gamelib::GetDesktopUsableArea(&x, &y, &w, &h);
    return w >= 1200 && h >= 900;
}

bool SetWindowMode(int mode) {
    if (mode < 0 || mode > 3 || !WindowModeFits(mode)) return false;
    int w = 0, h = 0;
    WindowModeSize(mode, &w, &h);
    int shownW = 0, shownH = 0;
    gamelib::GetWindowSize(&shownW, &shownH);
    const bool resized = shownW != w || shownH != h || !gamelib::IsWindowed();
    if (!gamelib::ChangeWindow(w, h, mode != 2)) return false;
    if (mode == 3 && resized) {
        // The tall window goes up to the top of the usable area (below a top panel), keeping
        // its x, so that as much of it as possible shows.
        int x = 0, y = 0, areaX = 0, areaY = 0, areaW = 0, areaH = 0;
        gamelib::GetWindowPosition(&x, &y);
        gamelib::GetDesktopUsableArea(&areaX, &areaY, &areaW, &areaH);
        gamelib::SetWindowPosition(x, areaY);
    }
    return true;
}

}  // namespace halvenne
