// The short texts the game shows for a key or pad-button binding: the rows of the key and pad
// panels and the key hints under the date's command buttons.
#pragma once

#include <string>

namespace halvenne {

// The name of a library key code (the DirectInput scan code, as KeyConfig stores it). Codes
// without a name of their own, including anything outside 0..255, give "独自キー".
std::u16string GetKeyName(int keyCode);

// "ボタン" and n for the one-button pad mask of button n (PadButtonMask(n), n 1..28); "" for
// every other mask: no button, a direction bit, or several buttons at once.
std::u16string GetPadButtonName(int mask);

}  // namespace halvenne
