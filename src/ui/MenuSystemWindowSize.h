// The system menu's screen panel: four radio buttons for the window size with "適用", and a
// check box for hiding the idle mouse cursor.
#pragma once

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/ConfigCaptionBox.h"
#include "ui/ObjCheckBox.h"
#include "ui/ObjMiniButton.h"
#include "ui/ObjRadioButton.h"

namespace halvenne {

class MenuSystemWindowSize : public AbsMenu {
  public:
    // Window modes as the settings store them.
    enum WindowMode { kMode640 = 0, kMode800 = 1, kModeFullScreen = 2, kMode1200 = 3 };

    // Controls take ids firstId.. and post to owner (the system menu); the radio of the mode
    // in effect is checked. The 1200x900 radio is offered only when the desktop holds it.
    MenuSystemWindowSize(AbsControlWindow* owner, int firstId);

    // Checks the radio of the mode in effect again: a choice not applied is dropped.
    void Initialize() override;
    // The controls; the check box's state is the auto-hide setting from this frame on; the
    // pending flag tells whether the checked radio differs from the mode in effect.
    void Update() override;
    void Draw() override;

    // The panel's box, opaque: the menu's dimming leaves it out.
    static constexpr ScreenRect kBox = {251, 173, 569, 522};
    // Applies the checked size: the settings take the mode and the window changes. A size the
    // window cannot take leaves the mode in effect and the settings as they were, with that
    // mode's radio checked again. False then.
    bool Apply();
    // The mode of the first checked radio (in the order 640, 800, 1200, full screen); -1 when
    // none is.
    int ChosenMode() const;
    // Whether the 1200x900 window fits this desktop.
    static bool LargeWindowFits();

    gamelib::SharedScreen frame;
    bool largeOffered = false;
    ConfigCaptionBox sizeCaption;
    ObjRadioButton radio640;
    ObjRadioButton radio800;
    ObjRadioButton radio1200;
    ObjRadioButton radioFull;
    ObjMiniButton applyButton;
    bool pendingChange = false;
    ConfigCaptionBox cursorCaption;
    ObjCheckBox hideCursorBox;

  private:
    ObjRadioButton* RadioOf(int mode);
};

}  // namespace halvenne
