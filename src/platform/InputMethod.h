// The input-method (IME) services the frame asks the desktop for, and synthetic key presses.
//
// The game keeps its own on-screen conversion display, so on Linux these are small stand-ins:
// the input method always reports itself closed, and synthetic presses are handed to the
// library's event road as ordinary key events of the game's window.
#pragma once

namespace halvenne::platform {

using InputContext = int;
constexpr InputContext kNoInputContext = 0;

// The main window's input-method context (kNoInputContext when there is none).
InputContext GetInputContext();
void ReleaseInputContext(InputContext context);
// Whether the input method is open (composing); always false here.
bool IsInputMethodOpen(InputContext context);
int GetConversionMode(InputContext context);
int GetSentenceMode(InputContext context);
void SetConversionMode(InputContext context, int conversion, int sentence);

// Virtual-key codes the game asks to have pressed.
constexpr int kVkReturn = 13;
constexpr int kVkSpace = 32;
constexpr int kVkLeft = 37;
constexpr int kVkUp = 38;
constexpr int kVkRight = 39;
constexpr int kVkDown = 40;

// Sends one press and one release of each key in order to the game's own window.
void SendKeyPresses(const int* virtualKeys, int count);

}  // namespace halvenne::platform
