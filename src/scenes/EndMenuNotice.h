// One floating line of the end menu that tells what the date earned ("基本入手ポイント ❤×1"):
// it rises and fades in, holds, then falls a little further and fades out.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

class EndMenuNotice {
  public:
    enum Phase { kRising = 0, kHolding = 1, kFalling = 2, kDone = 3 };
    static constexpr float kStartY = 72.0f;
    static constexpr int kRightEdge = 790;

    // Done (a notice that never gets a text is never shown), at y 72 with its font.
    EndMenuNotice();

    // Starts the line anew at y 72, transparent, ending at x 790.
    void SetText(const std::u16string& newText);
    // One update step; nothing once done. At 30 updates a second a line lives 80 steps: 23
    // rising (to full level, 20 pixels up), 45 holding, 12 falling (fading, 8 pixels more).
    void Update();
    // At the level of its alpha, whatever blend the caller has in force, which it puts back.
    void Draw() const;
    bool done() const { return phase == kDone; }

    int phase = kDone;
    int x = 0;
    float y = kStartY;
    int stepCount = 0;
    float alpha = 0.0f;
    std::u16string text;
    gamelib::SharedFont font;
};

}  // namespace halvenne
