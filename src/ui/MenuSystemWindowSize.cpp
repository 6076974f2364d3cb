// The screen panel: the size choice, applying it, and the cursor's auto-hide.
#include "ui/MenuSystemWindowSize.h"

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/WindowModes.h"
#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"
#include "ui/ConfigFrame.h"
#include "ui/MenuEvent.h"

namespace halvenne {

// largeOffered is declared before the radios, so it is already set when it is passed to
// radio1200's constructor.
MenuSystemWindowSize::MenuSystemWindowSize(AbsControlWindow* owner, int firstId)
    : frame(ConfigFrame::Acquire()),
      largeOffered(LargeWindowFits()),
      sizeCaption(261, 203, 559, 228, u"画面サイズ"),
      radio640(firstId, 271, 238, u"640×480", true, owner),
      radio800(firstId + 1, 271, 270, u"800×600（推奨）", false, owner),
      radio1200(firstId + 2, 271, 302, u"1200×900", false, owner, largeOffered),
      radioFull(firstId + 3, 271, 334, u"フルスクリーン", false, owner),
      applyButton(firstId + 4, 443, 368, u"適用", kEventApply, owner),
      cursorCaption(261, 432, 559, 457, u"マウスカーソル"),
      hideCursorBox(firstId + 5, 271, 467, 549, 493, kEventDecided, owner, true,
                    u"一定時間操作が無ければ非表示",
                    g_systemData ? g_systemData->values().hideIdleCursor : true) {
    // All radios join through radio640; when 1200x900 is not offered it stays out of the group.
    radio640.JoinGroup(radio800);
    if (largeOffered) radio640.JoinGroup(radio1200);
    radio640.JoinGroup(radioFull);
    cursorGrid.columns = 1;
    // When 1200x900 is not offered, firstId + 2 is left out of the grid, so the cursor goes
    // straight from 800x600 to full screen.
    if (largeOffered) {
        cursorGrid.rows = 6;
        cursorGrid.cells = {firstId,     firstId + 1, firstId + 2,
                            firstId + 3, firstId + 4, firstId + 5};
    } else {
        cursorGrid.rows = 5;
        cursorGrid.cells = {firstId, firstId + 1, firstId + 3, firstId + 4, firstId + 5};
    }
    // A stored mode with no radio (1200x900 on a desktop that cannot hold it, or an unknown value)
    // checks nothing, and the radios stay as they were constructed.
    if (ObjRadioButton* r = RadioOf(g_systemData ? g_systemData->values().windowMode : kMode800))
        r->Check();
}

bool MenuSystemWindowSize::LargeWindowFits() {
    return WindowModeFits(kMode1200);
}

// Returns null for 1200x900 when it is not offered and for any value outside the enum.
ObjRadioButton* MenuSystemWindowSize::RadioOf(int mode) {
    switch (mode) {
        case kMode640:
            return &radio640;
        case kMode800:
            return &radio800;
        case kMode1200:
            return largeOffered ? &radio1200 : nullptr;
        case kModeFullScreen:
            return &radioFull;
        default:
            return nullptr;
    }
}

int MenuSystemWindowSize::ChosenMode() const {
    if (radio640.checked) return kMode640;
    if (radio800.checked) return kMode800;
    // A checked 1200x900 radio counts only when it is offered.
    if (largeOffered && radio1200.checked) return kMode1200;
    if (radioFull.checked) return kModeFullScreen;
    return -1;
}

// The mode in effect is the one the player applied, or, where the window opened smaller than
// that because the desktop does not hold it, the smaller one the window shows: the panel speaks
// of the window the player sees.
void MenuSystemWindowSize::Initialize() {
    // Checks the stored mode's radio again, so a choice the player never applied does not survive
    // leaving the tab.
    if (ObjRadioButton* r = RadioOf(g_systemData ? g_systemData->values().windowMode : kMode800))
        r->Check();
}

void MenuSystemWindowSize::Update() {
    radio640.Update();
    radio800.Update();
    // radio1200 is updated even when it is not offered or drawn.
    radio1200.Update();
    radioFull.Update();
    applyButton.Update();
    hideCursorBox.Update();
    // Writing the check box's state every frame makes a toggle take effect without pressing "適用".
    if (g_systemData) g_systemData->Modify().hideIdleCursor = hideCursorBox.checked;
    const int chosen = ChosenMode();
    // With no radio checked, pendingChange keeps its last value.
    if (chosen < 0) return;
    // For example, a stored 1 (800x600) with the 640x480 radio checked gives 0 != 1, so a change
    // is pending.
    pendingChange = chosen != (g_systemData ? g_systemData->values().windowMode : kMode800);
}

bool MenuSystemWindowSize::Apply() {
    const int chosen = ChosenMode();
    // With no radio checked there is nothing to apply, and Apply still reports success.
    if (chosen < 0) return true;
    if (!SetWindowMode(chosen)) {
        // The window stays as it was: so do the settings, and the radio shows it.
        if (ObjRadioButton* r =
                RadioOf(g_systemData ? g_systemData->values().windowMode : kMode800))
            r->Check();
        pendingChange = false;
        return false;
    }
    if (g_systemData) {
        SystemData::Values& settings = g_systemData->Modify();
        settings.windowMode = chosen;
        // Both the mode in effect and the saved mode take the new value.
        settings.savedWindowMode = chosen;
    }
    pendingChange = false;
    return true;
}

void MenuSystemWindowSize::Draw() {
    // Two sections: window size with "適用", and the mouse cursor; the 1200x900 radio is drawn only
    // when it is offered.
    ConfigFrame::DrawPanel(kBox, {{261, 183, 559, 402}, {261, 412, 559, 512}});
    ConfigFrame::DrawStretched(frame, 261, 183, 559, 402);
    sizeCaption.Draw();
    radio640.Draw();
    radio800.Draw();
    if (largeOffered) radio1200.Draw();
    radioFull.Draw();
    applyButton.Draw();
    ConfigFrame::DrawStretched(frame, 261, 412, 559, 512);
    cursorCaption.Draw();
    hideCursorBox.Draw();
}

}  // namespace halvenne
