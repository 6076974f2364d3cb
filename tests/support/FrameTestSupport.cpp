// Putting the frame's globals back at rest between tests.
#include "support/FrameTestSupport.h"

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/MouseCursorState.h"

namespace testsupport {

void ResetFrameGlobals() {
    using namespace halvenne;
    g_mouseCursor = MouseCursorState();
    LockedButtonId = -1;
    HoveredButtonId = -1;
    LastDecideByKeys = false;
    MouseOverButton = false;
    NoCatchUpCounter = 0;
    GraphicsResetPending = false;
}

}  // namespace testsupport
