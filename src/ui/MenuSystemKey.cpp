// The key panel's rows and drawing.
#include "ui/MenuSystemKey.h"

#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"
#include "ui/ConfigFrame.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

// The rows top to bottom; システムメニュー stands above テキスト枠非表示.
constexpr int kRowEvents[MenuSystemKey::kRows] = {36, 37, 38, 39, 40, 41, 43, 42};

}  // namespace

// Row i sits at y = 243 + 32 * i (i = 7 gives 467), with button id firstId + i and event
// kRowEvents[i], so the seventh row posts 43 and the eighth 42.
MenuSystemKey::MenuSystemKey(AbsControlWindow* owner, int firstId)
    : frame(ConfigFrame::Acquire()), caption(40, 208, 559, 233, u"キー設定") {
    cursorGrid.columns = 1;
    cursorGrid.rows = kRows;
    for (int i = 0; i < kRows; ++i) {
        rows[i] =
            std::make_unique<KeyConfigRow>(50, 243 + 32 * i, firstId + i, kRowEvents[i], owner);
        // Cells are pushed in row order, so the cursor moves through the rows in the order they
        // are drawn.
        cursorGrid.cells.push_back(firstId + i);
    }
}

void MenuSystemKey::Initialize() {
    for (auto& row : rows) row->Refresh();
}

void MenuSystemKey::Update() {
    for (auto& row : rows) row->button.Update();
}

void MenuSystemKey::Draw() {
    ConfigFrame::DrawPanel(kBox, {{40, 188, 559, 512}});
    // The frame goes down first so the caption and rows are drawn over it.
    ConfigFrame::DrawStretched(frame, 40, 188, 559, 512);
    caption.Draw();
    for (auto& row : rows) row->Draw();
}

}  // namespace halvenne
