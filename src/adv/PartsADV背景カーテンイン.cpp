// Curtain: the uncovered width grows by 800 pixels over the duration.
#include "adv/PartsADV背景カーテンイン.h"

#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// ratio converts screen pixels to source pixels. A source rectangle 1600 wide over an 800-wide
// work screen gives 2.0.
PartsADV背景カーテンイン::PartsADV背景カーテンイン(const gamelib::SharedScreen& screen,
                                                   const std::array<int, 4>& rect, float seconds)
    : PartsADV背景(screen, rect),
      seconds(seconds),
      ratio(static_cast<float>(sourceRect[2] - sourceRect[0]) / gamelib::kWorkScreenWidth) {
    ArmGuard(seconds * gamelib::kUpdatesPerSecond);
}

void PartsADV背景カーテンイン::Update() {
    // A zero duration finishes at once, before the division below.
    if (seconds == 0.0f) finished = true;
    if (finished) return;
    // Each update adds a fixed share of the screen width. With seconds = 2, that share is 1/60 of
    // the width, so the curtain crosses in 60 updates.
    width += gamelib::kWorkScreenWidth / (seconds * gamelib::kUpdatesPerSecond);
    if (width >= gamelib::kWorkScreenWidth) finished = true;
    CountGuard();
}

void PartsADV背景カーテンイン::Draw() const {
    if (finished) {
        DrawPlain();
        return;
    }
    // The width is rounded to a whole pixel. The source width is scaled by ratio, so the strip
    // shows the left part of the picture at its final scale rather than squeezing the whole
    // picture.
    const int w = static_cast<int>(width + 0.5f);
    gamelib::DrawPicturePartStretch(0, 0, w, gamelib::kWorkScreenHeight, sourceRect[0],
                                    sourceRect[1], static_cast<int>(w * ratio),
                                    sourceRect[3] - sourceRect[1], screen, true);
}

}  // namespace halvenne
