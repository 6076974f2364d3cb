// Hold counts of all 256 keyboard keys, refreshed once per update.
#pragma once

namespace halvenne {

class KeyHoldTable {
  public:
    // Once per update, from the library's all-keys poll: while down 1, 2, 3, ... (1 on the
    // update the key went down); after release -1, -2, ...; 0 for a key never pressed.
    void Update();
    // The count of a key code, the code clamped to 0..255.
    int Held(int keyCode) const;
    // Whether any key went down in this update (count 1), also one that already came up again.
    bool AnyPressed() const;

    int counts[256] = {};
};

}  // namespace halvenne
