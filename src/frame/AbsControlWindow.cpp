// The screen-layer base: event queue discipline and the once-per-process cursor set-up.
#include "frame/AbsControlWindow.h"

#include "frame/MouseCursorState.h"

namespace halvenne {

AbsControlWindow::AbsControlWindow(bool allowWasd)
    : cursor(&cursorGrid, allowWasd), allowWasd_(allowWasd) {}

AbsControlWindow::~AbsControlWindow() = default;

void AbsControlWindow::Initialize() {
    InitializeMouseCursor();
}

bool AbsControlWindow::TakeEvent(int* code) {
    if (eventQueue.empty()) return false;
    *code = eventQueue.back();
    eventQueue.pop_back();
    return true;
}

}  // namespace halvenne
