// The wide 281x29 button of the title screen and the end menu, whose blurred glow spreads and
// fades when it is pressed.
#pragma once

#include <string>

#include "frame/AbsObjButton.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class Objメニューボタン : public AbsObjButton {
  public:
    static constexpr int kWidth = 281;
    static constexpr int kHeight = 29;

    // The shared greyed and glow pictures are made and registered by the first button that
    // misses them, and every new button renders them again.
    Objメニューボタン(int id, int x, int y, const std::u16string& label, int eventCode,
                      AbsControlWindow* owner, bool enabled = true);

    // The glow holds the lock for seven updates after the press; the eighth ends it and sets
    // finished, which stays until Rearm. Every later press starts its glow wider.
    void Update() override;
    void Draw() override;
    // Renders the shared pictures again (after a graphics reset).
    void RestoreGraphics();
    // Ready for another press: animation cleared, idle unless disabled, lock released when
    // this button holds it. The glow's size angle stays as it is.
    void Rearm();

    bool animating = false;
    int sizeAngle = 0;
    int alphaAngle = 90;
    bool finished = false;
    std::u16string label;
    int labelWidth = 0;
    int labelHeight = 0;
    gamelib::SharedPicture picture;  // "data/img/titlebutton.png": idle row above the selected row
    gamelib::SharedScreen invalidPicture;     // 281x29
    gamelib::SharedScreen pushEffectPicture;  // 512x128, the glow in its top-left 321x69
    gamelib::SharedSound hoverSound;
    gamelib::SharedSound decideSound;

  private:
    void RenderSharedPictures();
};

}  // namespace halvenne
