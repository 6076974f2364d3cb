// The girlfriend's standing picture drawn plainly, and the base of her appearing and
// disappearing transitions.
#pragma once

#include "gamelib/WorkScreen.h"

namespace halvenne {

// Her picture is two layers: the 480x610 body and the 480x311 face over its top, standing on
// the bottom edge centred on x 400 and sized by the shared character scale. A part keeps the
// handles it was made with, so a face change (PS mode) does not reach a running transition.
// The handles are the couple's named screens, never released here; screens a variant makes
// for itself are its own. Variants count 30 updates a second.
class PartsADV彼女立ち絵 {
  public:
    PartsADV彼女立ち絵(int body, int expression, const int& face);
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
    static void DrawBodyAndFace(int body, int expression, int face);
    // Where the body goes at the shared scale: (x1, y1)-(x2, y2).
    static void BodyRect(int* x1, int* y1, int* x2, int* y2);

    int x = 400;
    int y = gamelib::kWorkScreenHeight;
    int body;
    int expression;
    // The layer's face column.
    const int& face;
    bool finished = false;

  protected:
    // A picture stretched to the body rectangle in blend mode 17 at the level; the caller's
    // blend mode and level are kept.
    static void DrawOverBodyAtLevel(int screen, int level);
    // A new 480x610 screen holding body and face (black when silhouette); -1 on failure.
    int MakeComposedScreen(bool silhouette) const;
    // Clears the screen and draws body and face into it again, black when silhouette.
    void RenderComposed(int screen, bool silhouette) const;
};

}  // namespace halvenne
