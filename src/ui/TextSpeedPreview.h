// The preview of the text-speed panel: "Halvenne" revealed again and again at the chosen
// speed and left standing for the chosen auto interval.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

struct TextSpeedPreview {
    TextSpeedPreview();

    // Back to no character and no pause: the preview starts again.
    void Restart();
    // One update at text speed t (1 fastest: the whole text at once; 5 slowest) and auto
    // interval a: at t 2 and 3 one character a frame, at t 4 one every 2 frames, at t 5
    // one every 3; the full text then stays for a x 20 - 10 frames before it starts again.
    void Step(int t, int a);
    // "プレビュー" over the box, the box, and the revealed characters in white.
    void Draw() const;
    // The characters of the sample (surrogate pairs count once).
    int Length() const;

    gamelib::SharedFont captionFont;
    gamelib::SharedFont textFont;
    std::u16string text = u"Halvenne";
    int revealed = 0;
    int frames = 0;
    int pause = 0;
    int x1 = 271, y1 = 113, x2 = 559, y2 = 137;
};

}  // namespace halvenne
