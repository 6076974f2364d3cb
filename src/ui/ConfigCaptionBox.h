// The caption plate that heads each frame of the system menu's panels: a white plate with
// rounded ends and black text, centred in a rectangle.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

struct ConfigCaptionBox {
    // The plate is the text's width plus 36 wide and 25 high, centred in (x1, y1)-(x2, y2).
    ConfigCaptionBox(int x1, int y1, int x2, int y2, const std::u16string& text);

    // The left end, the white middle under the text, the right end.
    void Draw() const;

    gamelib::SharedPicture
        picture;  // "data/img/configcaptionbox.png": the two 18x25 ends side by side
    int x = 0, y = 0;
    std::u16string text;
    int textWidth = 0, textHeight = 0;
    gamelib::SharedFont font;
};

}  // namespace halvenne
