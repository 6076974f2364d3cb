// The work screen's size: the fixed picture every scene draws into, which the window shows
// scaled to its mode and which the back buffer, the window's nominal size and the full-screen
// off-screens all take by default.
#pragma once

namespace gamelib {

constexpr int kWorkScreenWidth = 800;
constexpr int kWorkScreenHeight = 600;

}  // namespace gamelib
