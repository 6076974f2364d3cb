// The caption plate's placement and drawing.
#include "ui/ConfigCaptionBox.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ConfigColours.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 13;
constexpr int kEnd = 18;
constexpr int kHeight = 25;

}  // namespace

// The plate is the text plus both 18-pixel ends. For example, x1 = 0, x2 = 200 and a text 100 wide
// give x = (200 - 100 - 36) / 2 = 32, so the plate spans 32..168.
ConfigCaptionBox::ConfigCaptionBox(int x1, int y1, int x2, int y2, const std::u16string& text)
    : text(text) {
    picture = GetCachedImage("data/img/configcaptionbox.png");
    font = GetFontHandle(kFont);
    gamelib::GetStringSize(text, font, &textWidth, &textHeight);
    x = x1 + (x2 - textWidth - x1 - 2 * kEnd) / 2;
    y = y1 + (y2 - y1 - kHeight) / 2;
}

void ConfigCaptionBox::Draw() const {
    gamelib::DrawPicturePart(x, y, 0, 0, kEnd, kHeight, picture, true);
    gamelib::DrawBox(x + kEnd, y, x + kEnd + textWidth, y + kHeight, kConfigWhite, true);
    gamelib::DrawPicturePart(x + textWidth + kEnd, y, kEnd + 1, 0, kEnd, kHeight, picture, true);
    // The text is centred in the 25-pixel height. For example, a text 15 high starts 5 pixels
    // down.
    gamelib::DrawString(x + kEnd, y + (kHeight - textHeight) / 2, text, kConfigBlack, font);
}

}  // namespace halvenne
