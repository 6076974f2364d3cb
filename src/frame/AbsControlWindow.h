// The base of every screen layer that takes input: its keyboard cursor, its event queue and its
// cursor grid.
#pragma once

#include <deque>

#include "frame/CursorGrid.h"
#include "frame/Cursorキー.h"

namespace halvenne {

class AbsControlWindow {
  public:
    // Starts with an empty event queue and an empty (0 x 0) grid. Every layer allows W/A/S/D
    // cursor movement except the ADV scene, where those keys belong to the text.
    explicit AbsControlWindow(bool allowWasd = true);
    virtual ~AbsControlWindow();

    // The buttons and the keyboard cursor keep pointers to this layer's queue and grid, so a
    // copy or a move would leave them pointing at the old object.
    AbsControlWindow(const AbsControlWindow&) = delete;
    AbsControlWindow& operator=(const AbsControlWindow&) = delete;
    AbsControlWindow(AbsControlWindow&&) = delete;
    AbsControlWindow& operator=(AbsControlWindow&&) = delete;

    // Only the first call in the process does anything: it takes the mouse position and loads
    // the software mouse-cursor picture. Later calls (every later scene) change nothing.
    virtual void Initialize();

    // A button posts its event code at the front of the queue.
    void PostEvent(int code) { eventQueue.push_front(code); }
    // Takes the oldest posted code (from the back). false when the queue is empty. Owners
    // handle at most one code per update.
    bool TakeEvent(int* code);
    void ClearEvents() { eventQueue.clear(); }

    bool AllowWasd() const { return allowWasd_; }

    // The keyboard and pad cursor over this layer's grid.
    Cursorキー cursor;
    std::deque<int> eventQueue;
    CursorGrid cursorGrid;

  private:
    bool allowWasd_;
};

}  // namespace halvenne
