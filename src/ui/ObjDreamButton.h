// The choice button of the girlfriend's-looks scene (361x58), optionally showing its cost in
// hearts, with the menu button's spreading glow when it is pressed.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "frame/MouseCursorState.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ObjDreamButton : public AbsObjButton {
  public:
    static constexpr int kWidth = 361;
    static constexpr int kHeight = 58;

    // Without a cost. The shared greyed and glow pictures are made and registered by the first
    // button that misses them, and every new button renders them again.
    ObjDreamButton(int id, int x, int y, const std::u16string& label, int eventCode,
                   AbsControlWindow* owner, bool enabled = true);
    // With a cost of 1 to 10 half hearts (other values show no hearts). A button with a cost
    // presses silently: its owner plays the sound of what the press bought.
    ObjDreamButton(int id, int x, int y, int cost, const std::u16string& label, int eventCode,
                   AbsControlWindow* owner, bool enabled = true);

    // The glow holds the lock for seven updates after the press; the eighth ends it and sets
    // finished, which stays until Rearm. Every later press starts its glow wider.
    void Update() override;
    // Disabled, the picture, the hearts and the label are drawn at level 100.
    void Draw() override;
    // The same into a screen whose top-left stands at `origin` of the work screen (at or above
    // and left of Reach()): every pixel as Draw gives it there, moved by the origin.
    void DrawWithOrigin(ScreenPoint origin);
    // All that Draw can cover, the press's glow at its widest included, on the work screen.
    ScreenRect Reach() const;
    // Renders the shared pictures again (after a graphics reset).
    void RestoreGraphics();
    // Ready for another press: animation and finished cleared, the glow back to its first
    // size, idle unless disabled, the lock released when this button holds it.
    void Rearm();
    // Disables the button at once (state 3), without waiting for its next update.
    void Disable();

    int cost = 0;
    bool animating = false;
    int sizeAngle = 0;
    int alphaAngle = 90;
    bool finished = false;
    std::u16string label;
    int labelWidth = 0;
    int labelHeight = 0;
    gamelib::SharedPicture picture;  // "data/img/dreambutton.png": idle row above the selected row
    gamelib::SharedPicture
        costPicture;  // "data/img/dreamcost.png": the strip, then the heart cells
    gamelib::SharedScreen invalidPicture;     // 361x58
    gamelib::SharedScreen pushEffectPicture;  // the glow in its top-left 401x98
    gamelib::SharedSound hoverSound;
    gamelib::SharedSound decideSound;

  private:
    void RenderSharedPictures();
};

}  // namespace halvenne
