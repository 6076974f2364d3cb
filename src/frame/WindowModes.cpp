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

namespace {

bool UsableAreaHolds(int mode) {
    int x = 0, y = 0, w = 0, h = 0;
    gamelib::GetDesktopUsableArea(&x, &y, &w, &h);
    int modeW = 0, modeH = 0;
    WindowModeSize(mode, &modeW, &modeH);
    return w >= modeW && h >= modeH;
}

}  // namespace

bool WindowModeFits(int mode) {
    return mode != 3 || UsableAreaHolds(mode);
}

int WindowModeWithinDesktop(int mode) {
    if (mode == 2) return mode;
    // From the mode down through the smaller windows: 1200x900, 800x600, 640x480.
    if (mode == 3 && UsableAreaHolds(3)) return 3;
    if ((mode == 3 || mode == 1) && UsableAreaHolds(1)) return 1;
    return 0;
}

namespace {

// The large window's frame, the window manager's title bar included, goes up to the top of the
// usable area (below a top panel), so that as much of the tall window as possible shows. It
// keeps the x the window had before where its frame still fits across the usable area, and
// moves in just enough otherwise (from x 240 a 1200-wide window would run off a 1280-wide
// desktop); a frame wider than the area keeps its left edge in sight.
void PlaceLargeWindow(int oldX, int width) {
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
    gamelib::GetDesktopUsableArea(&areaX, &areaY, &areaW, &areaH);
    int left = 0, top = 0, right = 0, bottom = 0;
    gamelib::GetWindowFrameMargins(&left, &top, &right, &bottom);
    int x = oldX;
    const int lastX = areaX + areaW - right - width;
    if (x > lastX) x = lastX;
    if (x < areaX + left) x = areaX + left;
    gamelib::SetWindowPosition(x, areaY + top);
}

}  // namespace

bool SetWindowMode(int mode) {
    if (mode < 0 || mode > 3 || !WindowModeFits(mode)) return false;
    int w = 0, h = 0;
    WindowModeSize(mode, &w, &h);
    int shownW = 0, shownH = 0;
    gamelib::GetWindowSize(&shownW, &shownH);
    const bool resized = shownW != w || shownH != h || !gamelib::IsWindowed();
    int oldX = 0, oldY = 0;
    gamelib::GetWindowPosition(&oldX, &oldY);
    if (!gamelib::ChangeWindow(w, h, mode != 2)) return false;
    if (mode == 3 && resized) PlaceLargeWindow(oldX, w);
    return true;
}

}  // namespace halvenne
