// Building and drawing one backlog entry.
#include "adv/BacklogEntry.h"

#include "adv/ObjADVTextBox.h"
#include "frame/FontTable.h"
#include "frame/TextRoutines.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "script/ADVChunk.h"
#include "script/ADVEngine.h"

namespace halvenne {

namespace {

constexpr FontId kFont = 9;
constexpr int kPlateEnd = 20;
constexpr int kPlateHeight = 26;
// Where the card starts right of the entry's x, and where the plate ends.
constexpr int kCardLeft = 193;

struct Colours {
    uint32_t card, rim, speaker;
};
constexpr Colours kNormal = {gamelib::MakeColor(81, 106, 140), gamelib::MakeColor(192, 220, 255),
                             gamelib::MakeColor(95, 105, 119)};
constexpr Colours kHeroine = {gamelib::MakeColor(218, 95, 136), gamelib::MakeColor(255, 192, 224),
                              gamelib::MakeColor(119, 95, 107)};

}  // namespace

void BacklogEntry::Build(const ADVChunk& chunk) {
    speaker = chunk.speakerName == u"GFMono" ? std::u16string() : chunk.speakerName;
    SubstituteNames(speaker);
    if (chunk.textQueue.empty()) return;
    std::u16string text;
    // The queue reads newest first: the last index is the first text of the chunk.
    for (size_t i = chunk.textQueue.size(); i-- > 0;) text += chunk.textQueue[i];
    const std::u16string prepared = ObjADVTextBox::PrepareText(text);
    lines = WrapText(ObjADVTextBox::FirstChars(prepared, kMostCharacters), kWrapWidth, kFont, true);
    if (lines.size() > kMostLines) lines.resize(kMostLines);
    height = static_cast<int>(lines.size()) * kLineHeight + kPadding;
}

void BacklogEntry::Draw(int x, int top) const {
    const Colours& c = heroine ? kHeroine : kNormal;
    if (speaker.empty()) {
        gamelib::DrawBox(x + kCardLeft, top, x + width, top + height, c.card, true);
    } else {
        const gamelib::SharedFont font = GetFontHandle(kFont);
        const int w = gamelib::GetStringWidth(speaker, font);
        const gamelib::PictureRef plate =
            heroinePlate ? gamelib::PictureRef(heroinePlate) : gamelib::PictureRef(namePlate);
        // The plate grows to the left with the name; its right end meets the card.
        gamelib::DrawPicturePart(x - w + 153, top + 5, 0, 0, kPlateEnd, kPlateHeight, plate, true);
        gamelib::DrawPicturePartStretch(x - w + 173, top + 5, x + kCardLeft, top + 5 + kPlateHeight,
                                        kPlateEnd, 0, 1, kPlateHeight, plate, true);
        gamelib::DrawString(x - w + 173, top + 10, speaker, c.speaker, font);
        gamelib::DrawBox(x + kCardLeft - 2, top - 2, x + width + 2, top + height + 2, c.rim, true);
    }
    gamelib::DrawBox(x + kCardLeft + 2, top + 2, x + width - 2, top + height - 2, c.card, true);
    for (size_t k = 0; k < lines.size(); ++k)
        DrawStringPieces(x + 214, top + 10 + kLineHeight * static_cast<int>(k), lines[k],
                         gamelib::MakeColor(255, 255, 255), kFont, 0, false);
}

}  // namespace halvenne
