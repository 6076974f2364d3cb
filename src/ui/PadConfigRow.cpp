// The pad rows' actions, labels and button texts.
#include "ui/PadConfigRow.h"

#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "ui/KeyNames.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

// The rows are listed in the order of the row events, counted from kEventPadRowFirst. Adding or
// reordering a row changes which event each label belongs to.
const AssignmentEntry kRows[] = {
    {KeyAction::Enter, u"決定・テキスト送り"},
    {KeyAction::Cansel, u"キャンセル・テキスト枠非表示"},
    {KeyAction::Highspeed, u"高速既読テキスト送り"},
    {KeyAction::Auto, u"オート"},
    {KeyAction::Skip, u"既読スキップ"},
    {KeyAction::Backlog, u"バックログ"},
    {KeyAction::System, u"システムメニュー"},
};

const AssignmentEntry& EntryOf(int event) {
    return EntryOfEvent(kRows, kEventPadRowFirst, event);
}

}  // namespace

KeyAction PadConfigRow::ActionOf(int event) {
    return EntryOf(event).action;
}

const char16_t* PadConfigRow::LabelOf(int event) {
    return EntryOf(event).label;
}

PadConfigRow::PadConfigRow(int x, int y, int buttonId, int event, AbsControlWindow* owner)
    : AssignmentRow(x, y, kWidth, kTextOffset, buttonId, event, owner) {
    Refresh();
}

void PadConfigRow::Refresh() {
    std::u16string text;
    // Without the key config or the system data, the bound-button text stays empty but the label
    // is still set.
    if (g_keyConfig && g_systemData)
        text = GetPadButtonName(
            g_keyConfig->GetPadSet(g_systemData->values().padNumber).Get(ActionOf(event)));
    SetTexts(LabelOf(event), text);
}

}  // namespace halvenne
