// Checks of what a real window shows: a child process for SDL's video state, and the pixels
// the window must hold for a given work screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gamelib/Graphics.h"

namespace testsupport {

// Runs check in a child process, so that SDL's video state (and the desktop-bus connection its
// X11 driver keeps until the process ends) stays out of the test program. Returns what check
// reported (empty when all held), or why the child failed.
std::string RunInChild(const std::function<std::string()>& check);
// The same with SDL's dummy video driver: a window whose framebuffer is memory, no display.
std::string RunInChildWithoutADisplay(const std::function<std::string()>& check);

// The work screen as the window must show it: stretched to the mode's size by the compositor,
// then letterboxed into a framebuffer of fbW x fbH (bilinear) where that has another size.
// Leaves the draw target on work.
std::vector<gamelib::Pixel> ExpectedWindowPixels(int work, int modeW, int modeH, int fbW, int fbH);

}  // namespace testsupport
