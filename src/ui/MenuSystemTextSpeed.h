// The system menu's text-speed panel: five-stop sliders for the text speed and the auto
// interval, and a preview of both.
#pragma once

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ConfigCaptionBox.h"
#include "ui/ObjTextSpeedBar.h"
#include "ui/TextSpeedPreview.h"

namespace halvenne {

class MenuSystemTextSpeed : public AbsMenu {
  public:
    // The sliders take ids firstId and firstId + 1 and post to owner (the system menu).
    MenuSystemTextSpeed(AbsControlWindow* owner, int firstId);

    // The preview starts again (entering the tab).
    void Initialize() override;
    // Both sliders; the settings follow their shown stops every frame (6 - stop, within
    // 1..5); one preview step.
    void Update() override;
    void Draw() override;

    // The panel's box, opaque: the menu's dimming leaves it out.
    static constexpr ScreenRect kBox = {261, 85, 569, 522};

    gamelib::SharedScreen frame;
    ConfigCaptionBox speedCaption;
    ObjTextSpeedBar speedSlider;
    ConfigCaptionBox intervalCaption;
    ObjTextSpeedBar intervalSlider;
    TextSpeedPreview preview;
};

}  // namespace halvenne
