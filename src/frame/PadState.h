// The chosen pad's hold counts: one per button mask, plus the stick and hat directions.
#pragma once

#include <cstdint>
#include <map>

namespace halvenne {

class PadState {
  public:
    // The XInput flag is decided here, once: set when the chosen pad is connected and reads
    // as an XInput pad. Choosing another pad later does not change it.
    PadState();

    // Once per update, only while a pad is chosen (pad number 1 or more) and connected.
    void Update();
    // The held count of one of the 32 single-bit masks; 0 without settings, without a chosen
    // pad (pad number -1 or 0), when the chosen pad is not connected, or for other masks. For
    // the four directions the largest of the button, stick and hat counts.
    int Held(uint32_t mask) const;
    // Whether a button or direction mask of the chosen pad went down in this update (counter 1),
    // also one that already came up again; false while Held reads 0 for every mask.
    bool AnyPressed() const;

    // The directions (a sum of 1 down, 2 left, 4 right, 8 up) of a hat position in hundredths
    // of a degree, compared unsigned: centred (all bits set) is none.
    static uint32_t HatDirections(uint32_t pov);

    bool xinput = false;
    std::map<uint32_t, int> buttons;  // every single-bit mask
    int stickUp = 0, stickDown = 0, stickLeft = 0, stickRight = 0;
    int hatUp = 0, hatDown = 0, hatLeft = 0, hatRight = 0;

  private:
    // The chosen pad number when it is usable, else 0.
    static int ChosenPad();
};

// Points the pad queries of the settings and the key table (LibraryPadQueries) at the game
// library's connected pads. Done at start-up before those objects are made.
void InstallLibraryPadQueries();

}  // namespace halvenne
