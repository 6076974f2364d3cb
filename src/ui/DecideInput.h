// The decide input shared by the films and the copyright notice: the left mouse button, the
// keys bound to Enter and Enter2, and the chosen pad's Enter button.
#pragma once

namespace halvenne {

// True in the update in which the left mouse button, the key bound to Enter or Enter2 (the
// key code clamped to 0..255) or the chosen pad's Enter button went down (held count exactly
// 1, so holding it does not repeat). False while the input objects or the key assignments are
// missing.
bool IsDecideInputPressed();

// True when none of the four decide inputs is held in this update. A scene that must not react
// to a press carried over from the scene before it waits for this once before it takes a press.
// True while the input objects or the key assignments are missing: nothing is held then.
bool IsDecideInputReleased();

}  // namespace halvenne
