// The key rows' actions, labels and key texts.
#include "ui/KeyConfigRow.h"

#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "ui/KeyNames.h"
#include "ui/MenuEvent.h"

namespace halvenne {

namespace {

// Each entry answers one row event, looked up through EntryOfEvent with kEventKeyRowFirst (36) as
// the base, so the order here fixes each row's action and label: 36 is 決定・テキスト送り and 43 is
// システムメニュー.
const AssignmentEntry kRows[] = {
    {KeyAction::Enter, u"決定・テキスト送り"},
    {KeyAction::Cansel, u"キャンセル"},
    {KeyAction::Highspeed, u"高速既読テキスト送り"},
    {KeyAction::Auto, u"オート"},
    {KeyAction::Skip, u"既読スキップ"},
    {KeyAction::Backlog, u"バックログ"},
    {KeyAction::Hide, u"テキスト枠非表示"},
    {KeyAction::System, u"システムメニュー"},
};

const AssignmentEntry& EntryOf(int event) {
    return EntryOfEvent(kRows, kEventKeyRowFirst, event);
}

}  // namespace

KeyAction KeyConfigRow::ActionOf(int event) {
    return EntryOf(event).action;
}

const char16_t* KeyConfigRow::LabelOf(int event) {
    return EntryOf(event).label;
}

// This must name exactly the actions that PairOf maps to a second action. An action that is listed
// here but falls to PairOf's default would be its own pair, and Refresh would show its key twice,
// as "A/A".
bool KeyConfigRow::Paired(KeyAction action) {
    return action == KeyAction::Enter || action == KeyAction::Cansel ||
           action == KeyAction::Highspeed;
}

// Any other action comes back unchanged.
KeyAction KeyConfigRow::PairOf(KeyAction action) {
    switch (action) {
        case KeyAction::Enter:
            return KeyAction::Enter2;
        case KeyAction::Cansel:
            return KeyAction::Cansel2;
        case KeyAction::Highspeed:
            return KeyAction::Highspeed2;
        default:
            return action;
    }
}

// Refresh runs here so that the row shows its label and keys from its first frame.
KeyConfigRow::KeyConfigRow(int x, int y, int buttonId, int event, AbsControlWindow* owner)
    : AssignmentRow(x, y, kWidth, kTextOffset, buttonId, event, owner) {
    Refresh();
}

void KeyConfigRow::Refresh() {
    std::u16string text;
    // Without the key table or the system data, the key text stays "", but the label is still set
    // below.
    if (g_keyConfig && g_systemData) {
        const KeyAssignSet& keys = g_keyConfig->keyboard;
        const KeyAction action = ActionOf(event);
        const int first = keys.Get(action);
        // A key code of 0 means unbound. For example, Enter on 0x1C and Enter2 on 0x39 gives
        // "Enter↵/Space". With only Enter2 bound, the row shows "Space". With neither bound, it
        // shows "".
        if (Paired(action)) {
            const int second = keys.Get(PairOf(action));
            if (first != 0) {
                text = GetKeyName(first);
                if (second != 0) text += u"/" + GetKeyName(second);
            } else if (second != 0) {
                text = GetKeyName(second);
            }
        } else if (first != 0) {
            text = GetKeyName(first);
        }
    }
    // The label is always set, even while the key text is empty.
    SetTexts(LabelOf(event), text);
}

}  // namespace halvenne
