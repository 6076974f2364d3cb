// Text lines and the shared background of the message dialogs.
#include "ui/DialogLines.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/TextRoutines.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

void DialogLines::Set(const std::u16string& line1, const std::u16string& line2,
                      const std::u16string& line3) {
    text = {line1, line2, line3};
    const gamelib::SharedFont font = GetFontHandle(kFont);
    for (int i = 0; i < 3; ++i) gamelib::GetStringSize(text[i], font, &width[i], &height[i]);
}

void DialogLines::DrawDimAndBand(int bandTop, int bandBottom) {
    {
        // The guard's scope ends before the band is drawn, so the band is drawn in the caller's
        // blend.
        gamelib::BlendGuard dim(gamelib::kBlendAlpha, 76);
        gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                         gamelib::MakeColor(0, 0, 0), true);
    }
    gamelib::DrawBox(0, bandTop, gamelib::kWorkScreenWidth, bandBottom,
                     gamelib::MakeColor(255, 192, 224), true);
}

void DialogLines::DrawBox() const {
    const gamelib::SharedPicture box = GetCachedImage("data/img/dialogbox.png");
    // The stock box fits any line up to 554 wide. Past that, the left end is drawn 40 pixels left
    // of the widest centred line and the 1-pixel middle column is stretched across to the mirrored
    // right end. For example, a 600-wide line starts at 120 + (560 - 600) / 2 = 100, giving ends
    // at 60..100 and 700..740.
    if (std::max({width[0], width[1], width[2]}) <= kBoxTextWidth) {
        gamelib::DrawPicture(103, 181, box, true);
        return;
    }
    const int l = std::min({CentredX(0), CentredX(1), CentredX(2)});
    gamelib::DrawPicturePart(l - 40, 181, 0, 0, 40, 203, box, true);
    gamelib::DrawPicturePartStretch(l, 181, gamelib::kWorkScreenWidth - l, 384, 40, 0, 1, 203, box,
                                    true);
    gamelib::DrawPicturePart(gamelib::kWorkScreenWidth - l, 181, 554, 0, 40, 203, box, true);
}

void DialogLines::DrawCentred(int firstBase) const {
    for (int i = 0; i < 3; ++i)
        DrawStringPieces(CentredX(i), firstBase + 22 * i + (19 - height[i]) / 2, text[i],
                         gamelib::MakeColor(0, 0, 0), kFont, 0, false);
}

void DialogLines::DrawLeft(int x, int firstBase) const {
    for (int i = 0; i < 3; ++i)
        DrawStringPieces(x, firstBase + 22 * i + (19 - height[i]) / 2, text[i],
                         gamelib::MakeColor(0, 0, 0), kFont, 0, false);
}

}  // namespace halvenne
