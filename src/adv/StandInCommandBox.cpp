// Keys, pad buttons and clicks of the stand-in command strip.
#include "adv/StandInCommandBox.h"

#include "adv/ADVDrawRecorder.h"
#include "frame/AbsControlWindow.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

// Per button: the keyboard action, the pad action and the event posted to the owner.
struct CommandKind {
    KeyAction key;
    KeyAction pad;
    int event;
};

// The strip's buttons from left to right; on a pad the cancel button hides the text box.
constexpr CommandKind kKinds[5] = {
    {KeyAction::Auto, KeyAction::Auto, 9},        {KeyAction::Skip, KeyAction::Skip, 10},
    {KeyAction::Backlog, KeyAction::Backlog, 11}, {KeyAction::System, KeyAction::System, 5},
    {KeyAction::Hide, KeyAction::Cansel, 12},
};

}  // namespace

StandInCommandBox::StandInCommandBox(int x, int y, AbsControlWindow* owner)
    : x(x), y(y), picture(GetCachedImage("data/img/commandbox.png")), owner_(owner) {}

void StandInCommandBox::Update() {
    // After one post, further passes in the same update do nothing until BeginUpdate.
    if (postedThisUpdate_ || !owner_) return;
    int pressed = -1;
    // The loop stops at the first press found, so the leftmost pressed button wins.
    for (int k = 0; k < 5 && pressed < 0; ++k) {
        if (g_keyConfig && g_keyHoldTable) {
            const int code = g_keyConfig->keyboard.Get(kKinds[k].key);
            // A code of 0 is an unbound key. A hold count of 1 means the first update of the
            // press.
            if (code != 0 && g_keyHoldTable->Held(code) == 1) pressed = k;
        }
        if (pressed < 0 && g_keyConfig && g_padState && g_systemData) {
            // The pad mask comes from the pad set chosen in system data.
            const int mask = g_keyConfig->GetPadSet(g_systemData->padNumber).Get(kKinds[k].pad);
            if (mask != 0 && g_padState->Held(static_cast<uint32_t>(mask)) == 1) pressed = k;
        }
        if (pressed < 0 && g_mouseState && g_mouseState->Held(1) == 1) {
            // For example, k = 2 hits x + 235 up to x + 330, and y + 33 up to y + 54.
            const int bx = x + 35 + 100 * k, by = y + 33;
            for (const ScreenPoint& p : g_mouseState->GetClicks(1)) {
                if (p.x >= bx && p.x < bx + 96 && p.y >= by && p.y < by + 22) pressed = k;
            }
        }
    }
    if (pressed >= 0) {
        owner_->PostEvent(kKinds[pressed].event);
        postedThisUpdate_ = true;
    }
}

void StandInCommandBox::Draw() const {
    ADVDrawRecorder::Note("command box");
    gamelib::DrawPicture(x, y, picture, true);
}

}  // namespace halvenne
