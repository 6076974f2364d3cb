// The panel without pads: its message and "更新".
#include "ui/MenuSystemNoController.h"

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"
#include "ui/ConfigFrame.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 15;

}  // namespace

// The font is font-table entry 15; "更新" sits at (286, 331).
MenuSystemNoController::MenuSystemNoController(AbsControlWindow* owner, int firstId)
    : frame(ConfigFrame::Acquire()),
      font(GetFontHandle(kFont)),
      refreshButton(firstId, 286, 331, u"更新", kEventRefresh, owner) {
    // Measured once here; Draw centres the message with these sizes on every frame.
    gamelib::GetStringSize(message, font, &messageWidth, &messageHeight);
    cursorGrid.columns = 1;
    cursorGrid.rows = 1;
    cursorGrid.cells = {firstId};
}

void MenuSystemNoController::Update() {
    refreshButton.Update();
}

void MenuSystemNoController::Draw() {
    ConfigFrame::DrawPanel(kBox, {{110, 110, 559, 512}});
    ConfigFrame::DrawStretched(frame, 110, 110, 559, 512);
    // Integer division truncates toward zero: a message height of 16 gives 326 + (-15) / 2 = 319.
    const int lineY = 326 + (1 - messageHeight) / 2;
    gamelib::DrawLine(120, lineY, 549, lineY, kConfigWhite, 1);
    // 449 is the panel's width (110..559), so x centres the message across it; y is worked out
    // like lineY, from 305.
    gamelib::DrawString(110 + (449 - messageWidth) / 2, 305 + (1 - messageHeight) / 2, message,
                        kConfigBlack, font);
    refreshButton.Draw();
}

}  // namespace halvenne
