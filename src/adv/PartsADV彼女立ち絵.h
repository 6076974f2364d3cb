// The girlfriend's standing picture drawn plainly, and the base of her appearing and
// disappearing transitions.
#pragma once

#include "gamelib/UniqueHandle.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// Her picture is two layers: the 480x610 body and the 480x311 face over its top, standing on
// the bottom edge centred on x 400 and sized by the shared character scale. A part keeps the
// handles it was made with, so a face change (PS mode) does not reach a running transition.
// The pictures are the couple's named screens, shared with the registry; screens a variant
// makes for itself are its own. Variants count 30 updates a second.
class PartsADV彼女立ち絵 {
  public:
    PartsADV彼女立ち絵(gamelib::SharedScreen body, gamelib::SharedScreen expression,
                       const int& face);
    virtual ~PartsADV彼女立ち絵() = default;
    PartsADV彼女立ち絵(const PartsADV彼女立ち絵&) = delete;
    PartsADV彼女立ち絵& operator=(const PartsADV彼女立ち絵&) = delete;

    // One update. The plain picture is finished on its first one.
    virtual void Update();
    // Body and face cell.
    virtual void Draw() const;
    void SetFinished(bool value) { finished = value; }
    // Draws again whatever screen the part keeps (after a graphics reset).
    virtual void RestoreGraphics() {}

    // The body stretched to its place, then the face cell (column face, 480x311) over its top,
    // in the current blend mode.
    static void DrawBodyAndFace(gamelib::PictureRef body, gamelib::PictureRef expression, int face);
    // Where the body goes at the shared scale: (x1, y1)-(x2, y2).
    static void BodyRect(int* x1, int* y1, int* x2, int* y2);

    int x = 400;
    int y = gamelib::kWorkScreenHeight;
    gamelib::SharedScreen body;
    gamelib::SharedScreen expression;
    // The layer's face column.
    const int& face;
    bool finished = false;

  protected:
    // A picture stretched to the body rectangle in blend mode 17 at the level; the caller's
    // blend mode and level are kept.
    static void DrawOverBodyAtLevel(gamelib::PictureRef screen, int level);
    // A new 480x610 screen holding body and face (black when silhouette); empty on failure.
    gamelib::ScreenHandle MakeComposedScreen(bool silhouette) const;
    // Clears the screen and draws body and face into it again, black when silhouette.
    void RenderComposed(gamelib::ScreenRef screen, bool silhouette) const;
};

}  // namespace halvenne
