// The name box above the text box: the speaker of the current chunk, and the heroine style.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ADVEngine;

// Decides ADVEngine::heroineStyle every pass: the girlfriend's own lines (and the unnamed
// "GFMono") use the pink pictures. The box shows only for the chunk whose speaker it holds.
class PartsADVTextBoxNameBox {
  public:
    PartsADVTextBoxNameBox(int x, int y);

    void Update(ADVEngine& engine);
    void Draw(const ADVEngine& engine) const;

    // The widest name the plate shows: with its two ends the plate is no wider than the text
    // box under it.
    static constexpr int kMaxNameWidth = 669 - 50 - 51;

    int x, y;
    // The speaker's name as shown: without control characters and cut to kMaxNameWidth.
    std::u16string name;
    int nameChunk = -1;
    gamelib::SharedPicture normalPicture;
    gamelib::SharedScreen heroinePicture;

  private:
    // The last name fitted to the plate and what it became: the speaker rarely changes, and a
    // long name need not be measured again every pass.
    std::u16string fittedFrom_;
    std::u16string fitted_;
};

}  // namespace halvenne
