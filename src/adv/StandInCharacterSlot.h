// A stand-in for one character slot until the character pictures are built: it takes the slot's
// commands and shows the picture plainly, with no transitions, faces or silhouettes.
#pragma once

#include <string>

namespace halvenne {

class ADVEngine;

class StandInCharacterSlot {
  public:
    StandInCharacterSlot(int slotIndex, int x) : slotIndex(slotIndex), x(x) {}

    // Takes a CharaShow or CharaDel addressed to this slot (slot numbers clamped to 0..4) and,
    // in slot 0, a CharaFace; restores the chunk-start picture of a resumed play.
    void Update(ADVEngine& engine);
    // The picture standing on the bottom edge, centred on the slot's x.
    void Draw() const;

    int slotIndex;
    int x;
    int picture = -1;
};

}  // namespace halvenne
