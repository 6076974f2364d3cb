// The system menu's tab: its sounds and its closed, hovered and open looks.
#include "ui/ObjMenuTabButton.h"

#include "frame/FontTable.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"
#include "ui/ConfigColours.h"

namespace halvenne {

namespace {

// The closed and open looks use separate font-table entries, so the constructor measures the label
// once in each font.
constexpr FontId kClosedFont = 11;
constexpr FontId kOpenFont = 12;

}  // namespace

// The event is kept twice: the base class posts it when the tab is decided, and Draw compares this
// field with *currentTab to choose the open look.
ObjMenuTabButton::ObjMenuTabButton(int id, int x1, int y1, int x2, int y2,
                                   const std::u16string& label, int event, const int* currentTab,
                                   AbsControlWindow* owner)
    : AbsObjButton(id, x1, y1, x2, y2, event, owner, true),
      label(label),
      event(event),
      currentTab(currentTab) {
    decideSound = GetCachedSound("data/se/ok.wav");
    hoverSound = GetCachedSound("data/se/move.wav");
    font = GetFontHandle(kClosedFont);
    openFont = GetFontHandle(kOpenFont);
    gamelib::GetStringSize(label, font, &labelWidth, &labelHeight);
    gamelib::GetStringSize(label, openFont, &openWidth, &openHeight);
}

void ObjMenuTabButton::Update() {
    UpdateWithSounds(*this, hoverSound, decideSound);
}

// The rose fill comes first in every state, so a disabled tab still shows its bar; it only loses
// its label.
void ObjMenuTabButton::Draw() {
    gamelib::DrawBox(left, top, right, bottom, kConfigRose, true);
    // A null currentTab means the tab is never drawn open. Being open depends only on the owner's
    // value, not on the button's state.
    const bool open = currentTab && *currentTab == event;
    if (!open && state != kButtonPushed) {
        // Disabled and not open: only the bare rose bar.
        if (state == kButtonDisabled) return;
        if (state == kButtonSelected) gamelib::DrawBox(left, top, right, bottom, kConfigPink, true);
        gamelib::DrawString(left + (right - left - labelWidth) / 2,
                            top + (bottom - top - labelHeight) / 2, label, kConfigWhite, font);
        return;
    }
    // Open (rose) or pushed (pink): the bar grows by a pixel and opens to its left in white.
    const uint32_t rim = open ? kConfigRose : kConfigPink;
    // The rim is one pixel larger than the tab on every side.
    gamelib::DrawBox(left - 1, top - 1, right + 1, bottom + 1, rim, true);
    // The white box starts two pixels left of the tab and ends at its right edge. It covers the
    // rim's left side, so the rim stays visible only above, below and to the right.
    gamelib::DrawBox(left - 2, top, right, bottom, kConfigWhite, true);
    // Centred with the open font's own size, which was measured in the constructor.
    gamelib::DrawString(left + (right - left - openWidth) / 2,
                        top + (bottom - top - openHeight) / 2, label, kConfigBlack, openFont);
}

}  // namespace halvenne
