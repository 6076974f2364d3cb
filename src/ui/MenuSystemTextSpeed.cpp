// The text-speed panel's settings and drawing.
#include "ui/MenuSystemTextSpeed.h"

#include <algorithm>

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"
#include "ui/ConfigFrame.h"

namespace halvenne {

namespace {

// Reverses the slider's stops into a setting: with five stops, shown stop 2 gives 6 - 2 = 4, and a
// stop out of range such as 0 (giving 6) is clamped to 5.
int SettingOf(const ObjTextSpeedBar& slider) {
    return std::clamp(ObjTextSpeedBar::kStops + 1 - slider.ShownStop(), 1, ObjTextSpeedBar::kStops);
}

}  // namespace

// Each slider starts from its stored setting, or from 3 when no settings object exists.
MenuSystemTextSpeed::MenuSystemTextSpeed(AbsControlWindow* owner, int firstId)
    : frame(ConfigFrame::Acquire()),
      speedCaption(271, 165, 410, 190, u"テキスト速度"),
      speedSlider(firstId, 299, 220, g_systemData ? g_systemData->values().textSpeed : 3, true,
                  owner),
      intervalCaption(420, 165, 559, 190, u"オート間隔"),
      intervalSlider(firstId + 1, 448, 220, g_systemData ? g_systemData->values().autoSpeed : 3,
                     true, owner) {
    // Two columns in one row: the cursor moves left and right between the speed and interval
    // sliders.
    cursorGrid.columns = 2;
    cursorGrid.rows = 1;
    cursorGrid.cells = {firstId, firstId + 1};
}

void MenuSystemTextSpeed::Initialize() {
    preview.Restart();
}

void MenuSystemTextSpeed::Update() {
    // The sliders update first, so the settings and the preview use this frame's stops.
    speedSlider.Update();
    intervalSlider.Update();
    int t = SettingOf(speedSlider);
    int a = SettingOf(intervalSlider);
    // The settings are written every frame, even when unchanged; without a settings object only
    // the preview follows the sliders.
    if (g_systemData) {
        SystemData::Values& settings = g_systemData->Modify();
        settings.textSpeed = t;
        settings.autoSpeed = a;
    }
    preview.Step(t, a);
}

void MenuSystemTextSpeed::Draw() {
    // Each column's frame is drawn at its top-left corner and not stretched; each slider is drawn
    // before its caption, so the caption lies over it.
    ConfigFrame::DrawPanel(kBox, {{271, 145, 410, 512}, {420, 145, 559, 512}});
    ConfigFrame::Draw(frame, 271, 145);
    speedSlider.Draw();
    speedCaption.Draw();
    ConfigFrame::Draw(frame, 420, 145);
    intervalSlider.Draw();
    intervalCaption.Draw();
    preview.Draw();
}

}  // namespace halvenne
