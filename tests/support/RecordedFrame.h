// Checks of the frame recorder in whole scenes: a frame the game drew again only where it changed
// against the same frame drawn at once.
#pragma once

#include <string>
#include <vector>

#include "frame/MainLoopGame.h"
#include "gamelib/Graphics.h"

namespace testsupport {

// What differs between this frame as the game drew it and the same frame drawn at once: on the
// work screen, in the back buffer and, with window pixels given, in the window. Empty when
// nothing does; pictures of a difference are written as the screenshot tests write them. The
// scene's and the close handler's Draw run once more for the comparison, so they must not
// change anything.
std::string RecordedFrameProblems(halvenne::MainLoopGame& game, const std::string& name,
                                  const std::vector<gamelib::Pixel>* window = nullptr, int fbW = 0,
                                  int fbH = 0);

}  // namespace testsupport
