// Filling, picking and drawing of a stand-in choice.
#include "adv/StandInChoiceButton.h"

#include "adv/ADVDrawRecorder.h"
#include "adv/ADVEngine.h"
#include "adv/ObjADVTextBox.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

// For example, k = 2 gives (175, 226) to (625, 281); the 65-pixel step leaves a 10-pixel gap
// between buttons.
StandInChoiceButton::StandInChoiceButton(int k, AbsControlWindow* owner)
    : AbsObjButton(k, 175, 96 + 65 * k, 175 + 450, 96 + 65 * k + 55, 0, owner) {}

void StandInChoiceButton::Clear() {
    visible = false;
    caption.clear();
    conditions.clear();
    effects.clear();
    label.clear();
}

void StandInChoiceButton::Update() {
    ADVEngine* engine = g_advEngine;
    if (!engine) return;
    const int32_t code = engine->CurrentCode();
    // A visible button ignores SelectionAdd, so each record is taken by a button that is still
    // empty, which then consumes it and advances.
    if (code == kAdvSelectionAdd && !visible) {
        ADVSelectionAddArgs args;
        engine->GetSelection(args);
        caption = ObjADVTextBox::PrepareText(args.caption);
        conditions = args.conditions;
        effects = args.effects;
        label = args.label;
        visible = true;
        engine->ConsumeRecord(kCursorSelectionAdd);
        engine->Advance();
        return;
    }
    if (code != kAdvSelectionStandby || !visible) return;
    // The state is saved before the base update so that the choice is made only on the change into
    // pushed, not on every update while the button stays pushed.
    const int before = state;
    AbsObjButton::Update();
    if (state == kButtonPushed && before != kButtonPushed) {
        // If this button held the lock, the lock is released.
        if (LockedButtonId == id) LockedButtonId = -1;
        engine->SelectChoice(label, conditions, effects);
    }
}

void StandInChoiceButton::Draw() {
    if (!visible) return;
    ADVDrawRecorder::Note("choice");
    // The selected state gets the lighter fill.
    const uint32_t fill = state == kButtonSelected ? gamelib::MakeColor(81, 106, 160)
                                                   : gamelib::MakeColor(40, 50, 80);
    gamelib::DrawBox(left, top, right, bottom, fill, true);
    gamelib::DrawBox(left, top, right, bottom, gamelib::MakeColor(192, 220, 255), false);
    gamelib::DrawString(left + 20, top + 16, caption, gamelib::MakeColor(255, 255, 255),
                        GetFontHandle(5));
}

}  // namespace halvenne
