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

    int x, y;
    std::u16string name;
    int nameChunk = -1;
    gamelib::SharedPicture normalPicture;
    gamelib::SharedScreen heroinePicture;
};

}  // namespace halvenne
