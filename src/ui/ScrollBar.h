// The vertical scroll bar of the scrollable panels: a black track with a white thumb that the
// mouse drags, the wheel, the arrow keys, W/S and the pad move.
#pragma once

#include "frame/MouseCursorState.h"

namespace halvenne {

// A plain record its owner embeds, sets up with Configure and updates and draws each frame.
// The owner scrolls its content by ContentOffset().
struct ScrollBar {
    // Pixels the wheel, a key or the pad moves the thumb in one update.
    static constexpr int kStep = 10;

    // Heights of the content and of the view, and the track (x1, y1)-(x2, y2): the thumb is
    // the view's share of the track, trunc(track * view / content) (0 for no content), and
    // can travel the rest of it. A content that fits its view leaves the thumb no travel.
    // The offset is kept within the new travel.
    void Configure(int content, int view, ScreenRect trackRect);

    // Nothing while the content fits its view. A press on the thumb starts a drag that
    // follows the mouse until the left button is up; otherwise the wheel, then ↑ ↓ W S, then
    // the pad's up and down move the thumb, each within 0..range.
    void Update();
    // Nothing while the content fits its view; else the track in black and the thumb in white.
    void Draw() const;

    // The thumb offset shown: the drag's while dragging.
    int ShownOffset() const { return dragging ? dragOffset : offset; }
    // How far the content is scrolled for the shown offset (0 for an empty track).
    int ContentOffset() const;
    bool Scrollable() const { return viewHeight < contentHeight; }

    const MouseCursorState* mouse = &g_mouseCursor;
    int contentHeight = 0;
    int viewHeight = 0;
    ScreenRect track;
    int thumbHeight = 0;
    int range = 0;  // the largest thumb offset
    int offset = 0;
    bool dragging = false;
    int pressY = 0;
    int dragOffset = 0;
};

}  // namespace halvenne
