// The photo-look tag of a part button.
#include "scenes/DreamEventIcon.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

constexpr int kCellW = 119, kCellH = 45;
// The text is centred in the 69 pixels right of the icon's heart.
constexpr int kTextLeft = 40, kTextAreaW = 69, kTextTop = 5;
constexpr int kFontId = 14;

}  // namespace

DreamEventIcon::DreamEventIcon(int x, int y)
    : picture(GetCachedImage("data/img/eventicon.png")),
      font(GetFontHandle(kFontId)),
      textWidth(gamelib::GetStringWidth(text, font)),
      x(x),
      y(y) {}

void DreamEventIcon::Draw() const {
    gamelib::BlendGuard blend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicturePart(x, y, 0, kCellH, kCellW, kCellH, picture, true);
    gamelib::DrawString(x + kTextLeft + (kTextAreaW - textWidth) / 2, y + kTextTop, text,
                        gamelib::MakeColor(255, 255, 164), font);
}

}  // namespace halvenne
