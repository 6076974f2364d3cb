// The controller panel's rows and drawing.
#include "ui/MenuSystemController.h"

#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"
#include "ui/ConfigFrame.h"
#include "ui/MenuEvent.h"

namespace halvenne {

MenuSystemController::MenuSystemController(AbsControlWindow* owner, int firstId)
    : frame(ConfigFrame::Acquire()),
      deviceCaption(110, 130, 559, 155, u"デバイス設定"),
      deviceRow(120, 165, firstId, owner),
      buttonCaption(110, 240, 559, 265, u"ボタン設定") {
    // One column of kRows + 1 = 8 cells, pushed in drawing order: the device row's id first, then
    // the seven row ids, so the cursor runs down the panel top to bottom.
    cursorGrid.columns = 1;
    cursorGrid.rows = kRows + 1;
    cursorGrid.cells.push_back(firstId);
    for (int i = 0; i < kRows; ++i) {
        // Row i sits at y = 275 + 32 * i (the last, i = 6, at 467) and posts kEventPadRowFirst +
        // i.
        rows[i] = std::make_unique<PadConfigRow>(120, 275 + 32 * i, firstId + 1 + i,
                                                 kEventPadRowFirst + i, owner);
        cursorGrid.cells.push_back(firstId + 1 + i);
    }
}

void MenuSystemController::Initialize() {
    deviceRow.Refresh();
    for (auto& row : rows) row->Refresh();
}

void MenuSystemController::Update() {
    deviceRow.button.Update();
    for (auto& row : rows) row->button.Update();
}

void MenuSystemController::Draw() {
    // The two rectangles are the device section and the button section; each frame is drawn before
    // its caption and rows so they lie on top of it.
    ConfigFrame::DrawPanel(kBox, {{110, 110, 559, 210}, {110, 220, 559, 512}});
    ConfigFrame::DrawStretched(frame, 110, 110, 559, 210);
    deviceCaption.Draw();
    deviceRow.Draw();
    ConfigFrame::DrawStretched(frame, 110, 220, 559, 512);
    buttonCaption.Draw();
    for (auto& row : rows) row->Draw();
}

}  // namespace halvenne
