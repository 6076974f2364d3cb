// The check box's toggle and the check rows' shared look.
#include "ui/ObjCheckBox.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"
#include "ui/ConfigColours.h"

namespace halvenne {

namespace {

// The label font is font-table entry 15; kCell is the side of one square cell of the sheet.
constexpr FontId kFont = 15;
constexpr int kCell = 21;

}  // namespace

void DrawConfigCheckRow(const AbsObjButton& row, int column, bool checked,
                        gamelib::PictureRef picture, const std::u16string& label, int labelHeight,
                        gamelib::FontRef font) {
    // For the hide-cursor row (467..493), h = 26, so the cell's top is 467 + (26 - 21) / 2 = 469
    // and its left edge is 549 - 31 = 518.
    const int h = row.bottom - row.top;
    gamelib::DrawLine(row.left, row.bottom - 1, row.right, row.bottom - 1, kConfigWhite, 1);
    const bool lit = row.state == kButtonSelected || row.state == kButtonPushed;
    // The sheet's rows: unchecked, checked, then the same two lit.
    const int cellRow = (lit ? 2 : 0) + (checked ? 1 : 0);
    gamelib::DrawPicturePart(row.right - 31, row.top + (h - kCell) / 2, column, cellRow * kCell,
                             kCell, kCell, picture, true);
    gamelib::DrawString(row.left + 10, row.top + (h - labelHeight) / 2, label, kConfigBlack, font);
    if (!lit) return;
    // Two outlines, one on the row's edge and one a pixel outside it, give a two-pixel pink
    // border.
    gamelib::DrawBox(row.left, row.top, row.right, row.bottom, kConfigPink, false);
    gamelib::DrawBox(row.left - 1, row.top - 1, row.right + 1, row.bottom + 1, kConfigPink, false);
}

// The label is measured once; labelHeight centres it vertically on every draw.
ObjCheckBox::ObjCheckBox(int id, int x1, int y1, int x2, int y2, int event, AbsControlWindow* owner,
                         bool enabled, const std::u16string& label, bool checked)
    : AbsObjButton(id, x1, y1, x2, y2, event, owner, enabled), label(label), checked(checked) {
    decideSound = GetCachedSound("data/se/move.wav");
    // Hovering and deciding share the same sound.
    hoverSound = decideSound;
    picture = GetCachedImage("data/img/configcheckbox.png");
    font = GetFontHandle(kFont);
    gamelib::GetStringSize(label, font, &labelWidth, &labelHeight);
}

void ObjCheckBox::Update() {
    // Each press that the helper reports flips the mark, so two presses bring it back.
    if (UpdateWithSounds(*this, hoverSound, decideSound)) checked = !checked;
}

void ObjCheckBox::Draw() {
    // Column kColumn (21) takes the check-box cells of the shared sheet.
    DrawConfigCheckRow(*this, kColumn, checked, picture, label, labelHeight, font);
}

}  // namespace halvenne
