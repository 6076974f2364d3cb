// The name field's typing state: the input method, the one line editor being typed into, and
// the key presses the field asks to have made on the input method.
#pragma once

#include <memory>

#include "platform/InputMethod.h"

namespace halvenne {

class LineEditor;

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
    TextInputState();
    ~TextInputState();

    // Press-and-release pairs still to send, per PendingKey. A caller sets a counter only
    // while it is 0 (no request of that key pending).
    int pendingKeys[kPendingKeyCount] = {};
    // The input method, opened by the main loop's start unless one was set before; may be
    // null, which types nothing.
    std::unique_ptr<platform::InputMethodSource> source;
    // 1 while a name field is being typed in. Only then does the input method hear keys, so
    // every game key reaches the game outside the field.
    int typingActive = 0;

    // Presses wanted in total (0 when nothing is pending).
    int PendingTotal() const;
    // Presses every pending key on the input method, Enter before Left before Right before
    // Space before Up before Down, as many times as each counter asks (at most 500 presses in
    // all; the rest are dropped), and clears the counters.
    void SendPendingKeys();
    void DropPendingKeys();

    // Makes the editor the active one and lets the input method hear the keys.
    void StartTyping(LineEditor& editor);
    // No editor is active and the input method hears nothing; an open composition is dropped
    // and so are pending presses, which were meant for it.
    void StopTyping();
    // Once an update, before the game reads its keys: the input method takes the field's keys,
    // and what it commits and the editing keys it leaves go to the active editor.
    void Update();
    // The open composition, or null when none is open (or nothing is typed).
    const platform::Composition* Composition() const;
};

// Whether a composition is open right now.
bool ImeComposing();

}  // namespace halvenne
