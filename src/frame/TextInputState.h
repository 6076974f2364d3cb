// Pending synthetic key presses for the name field, the window's input-method context and the
// typing flag.
#pragma once

#include "platform/InputMethod.h"

namespace halvenne {

// The keys a caller may ask to have pressed, in the order they are sent.
enum PendingKey {
    kPendingEnter = 0,
    kPendingLeft = 1,
    kPendingRight = 2,
    kPendingSpace = 3,
    kPendingUp = 4,
    kPendingDown = 5,
    kPendingKeyCount = 6,
};

class TextInputState {
  public:
    // Press-and-release pairs still to send, per PendingKey. A caller sets a counter only
    // while it is 0 (no request of that key pending).
    int pendingKeys[kPendingKeyCount] = {};
    // The main window's input-method context, taken at the main loop's start and released at
    // its end.
    platform::InputContext imeContext = platform::kNoInputContext;
    // 1 while the name field's key input is active; while 0 the input method is kept in
    // alphanumeric conversion.
    int typingActive = 0;

    // Presses wanted in total (0 when nothing is pending).
    int PendingTotal() const;
    // Sends every pending press to the game's own window, Enter before Left before Right
    // before Space before Up before Down, as many pairs as each counter asks (at most 500
    // pairs in all; the rest are dropped), and clears the counters.
    void SendPendingKeys();
    void DropPendingKeys();
};

}  // namespace halvenne
