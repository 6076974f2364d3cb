// The screen-layer base: event queue discipline and the once-per-process cursor set-up.
#include "frame/AbsControlWindow.h"

namespace halvenne {

AbsControlWindow::AbsControlWindow(bool allowWasd) : allowWasd_(allowWasd) {}

AbsControlWindow::~AbsControlWindow() = default;

void AbsControlWindow::Initialize() {
    // TODO(input): on the first call in the process, read the mouse position into the
    // mouse-cursor state and load "data/img/mousecursor.png" as its picture (through the
    // picture cache), then mark that state initialised. Later calls change nothing.
}

bool AbsControlWindow::TakeEvent(int* code) {
    if (eventQueue.empty()) return false;
    *code = eventQueue.back();
    eventQueue.pop_back();
    return true;
}

}  // namespace halvenne
