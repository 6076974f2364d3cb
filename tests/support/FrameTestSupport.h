// Shared by the tests that run buttons or the frame loop: the frame's globals put back at rest.
#pragma once

namespace testsupport {

// The mouse cursor, the button lock and hover, where the last decide came from, the mouse-over
// flag, the catch-up counter and a pending graphics reset, all as a fresh game starts them.
void ResetFrameGlobals();

}  // namespace testsupport
