// One set of input bindings: the keyboard's key codes or one pad's button masks for the game's
// actions.
#pragma once

#include <string>
#include <unordered_map>

namespace halvenne {

// The bindable actions, in the order of their indices.
enum class KeyAction : int {
    Enter = 0,
    Enter2 = 1,
    Cansel = 2,
    Cansel2 = 3,
    Hide = 4,
    Highspeed = 5,
    Highspeed2 = 6,
    Auto = 7,
    Skip = 8,
    Backlog = 9,
    System = 10,
};
constexpr int kKeyActionCount = 11;

// Button n of the controller panel as a pad-input mask. Masks are ints: button 28 is the
// sign bit and must survive as a negative number.
constexpr int PadButtonMask(int n) {
    return static_cast<int>(1u << (n + 3));
}

class KeyAssignSet {
  public:
    // Empty names and the pad defaults: Enter button 2, Cansel 1, Highspeed 3, Auto 4,
    // Skip 6, Backlog 5, System 8; the keyboard-only actions absent.
    KeyAssignSet();

    // The code bound to an action; 0 when unbound (a missing entry is inserted with 0).
    int& operator[](KeyAction action) { return bindings[action]; }
    // The same without inserting.
    int Get(KeyAction action) const;

    std::u16string instanceName;
    std::u16string productName;
    std::unordered_map<KeyAction, int> bindings;
};

}  // namespace halvenne
