// The pink rounded frame every panel of the system menu stands on: one shared 139x367
// off-screen, "MENUSYSTEM_CONFIGBOX", drawn as it is or stretched over a rectangle.
#pragma once

#include <vector>

#include "frame/MouseCursorState.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ConfigFrame {
  public:
    static constexpr int kWidth = 139;
    static constexpr int kHeight = 367;
    // Each corner of the frame is a 40x40 cell of the dialog box picture.
    static constexpr int kCorner = 40;

    // The registered frame, made when missing, rendered again either way (the panels call it
    // as they are built). Null when no off-screen can be made.
    static gamelib::SharedScreen Acquire();
    // Renders the frame into its registered off-screen again (after a graphics reset).
    static void Restore();

    // The frame unscaled with its top-left at (x, y).
    static void Draw(gamelib::PictureRef frame, int x, int y);
    // The frame stretched over (x1, y1)-(x2, y2): the corners as they are, the middle column
    // and the middle rows stretched between them.
    static void DrawStretched(gamelib::PictureRef frame, int x1, int y1, int x2, int y2);

    // A panel's backing: box filled rose with a white inside one pixel in, left out under the
    // opaque parts of the frames (x1, y1, x2, y2 each) that the panel then draws on it.
    static void DrawPanel(ScreenRect box, const std::vector<ScreenRect>& frames);

    // The parts of a frame drawn over (x1, y1)-(x2, y2) that are opaque: everything but the four
    // rounded corners. What lies under them need not be drawn.
    static std::vector<ScreenRect> OpaqueParts(int x1, int y1, int x2, int y2);

  private:
    static void Render(gamelib::ScreenRef screen);
};

}  // namespace halvenne
