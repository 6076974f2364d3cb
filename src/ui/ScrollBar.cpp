// The scroll bar: thumb drag, wheel, keys and pad.
#include "ui/ScrollBar.h"

#include <algorithm>

#include "frame/Globals.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"

namespace halvenne {

namespace {

// Two further scroll keys are checked next to the arrow keys.
constexpr int kKeyW = 0x11;
constexpr int kKeyS = 0x1F;

}  // namespace

void ScrollBar::Configure(int content, int view, ScreenRect trackRect) {
    contentHeight = content;
    viewHeight = view;
    track = trackRect;
    const int length = track.bottom - track.top;
    // The thumb is the track length scaled by view / content. A track of 200 with view 100 and
    // content 400 gives a thumb of 50 and a range of 150. Content of 0 gives no thumb.
    thumbHeight = content == 0
                      ? 0
                      : static_cast<int>(static_cast<float>(length) * static_cast<float>(view) /
                                         static_cast<float>(content));
    // Content that fits its view (a thumb as long as the track or longer) leaves no travel.
    range = Scrollable() ? std::max(0, length - thumbHeight) : 0;
    // Both offsets are clamped again, so a shorter content or track never leaves the thumb past
    // the end.
    offset = std::clamp(offset, 0, range);
    dragOffset = std::clamp(dragOffset, 0, range);
}

int ScrollBar::ContentOffset() const {
    // When scrolling, range plus thumb is the track length. The content offset is the offset
    // scaled by content / length: offset 75 with content 400 and length 200 gives 150.
    const int length = range + thumbHeight;
    if (length <= 0) return 0;
    return static_cast<int>(static_cast<float>(contentHeight) / static_cast<float>(length) *
                            static_cast<float>(ShownOffset()));
}

void ScrollBar::Update() {
    if (!Scrollable()) return;
    if (g_mouseState && g_mouseState->Held(gamelib::kMouseLeft) != 0) {
        const auto clicks = g_mouseState->GetClicks(gamelib::kMouseLeft);
        if (!clicks.empty()) {
            const ScreenPoint p = clicks.back();
            // A drag starts only from the frame's last click, and only if it lands on the thumb at
            // its committed offset.
            if (p.x >= track.left && p.x < track.right && p.y >= track.top + offset &&
                p.y < track.top + offset + thumbHeight) {
                dragging = true;
                pressY = p.y;
            }
        }
        // While dragging, only dragOffset moves and the method returns, so the wheel, keys and pad
        // do nothing until release.
        if (dragging) {
            const int mouseY = ToLogicalPoint({mouse->x, mouse->y}).y;
            // The thumb follows the mouse from where it was pressed. Offset 40, press at y 120 and
            // mouse at 150 give 70, clamped to the range.
            dragOffset = std::clamp(offset + mouseY - pressY, 0, range);
            return;
        }
    }
    if (dragging && (!g_mouseState || g_mouseState->Held(gamelib::kMouseLeft) == 0)) {
        // On release the dragged position becomes the committed offset.
        offset = dragOffset;
        dragging = false;
    }
    const auto move = [this](int by) { offset = std::clamp(offset + by, 0, range); };
    // Each wheel notch moves the offset by kStep; a positive wheel value scrolls up.
    if (g_mouseState) move(-g_mouseState->wheel * kStep);
    if (g_keyHoldTable) {
        // Each held key moves the offset by kStep on every frame it is held. Opposite keys held
        // together cancel out.
        if (g_keyHoldTable->Held(gamelib::kKeyUp) > 0) move(-kStep);
        if (g_keyHoldTable->Held(gamelib::kKeyDown) > 0) move(kStep);
        if (g_keyHoldTable->Held(kKeyW) > 0) move(-kStep);
        if (g_keyHoldTable->Held(kKeyS) > 0) move(kStep);
    }
    if (g_padState) {
        if (g_padState->Held(gamelib::kPadUp) > 0) move(-kStep);
        if (g_padState->Held(gamelib::kPadDown) > 0) move(kStep);
    }
}

void ScrollBar::Draw() const {
    if (!Scrollable()) return;
    gamelib::DrawBox(track.left, track.top, track.right, track.bottom, gamelib::MakeColor(0, 0, 0),
                     true);
    // The thumb is drawn in white at ShownOffset over the black track.
    const int o = ShownOffset();
    gamelib::DrawBox(track.left, track.top + o, track.right, track.top + o + thumbHeight,
                     gamelib::MakeColor(255, 255, 255), true);
}

}  // namespace halvenne
