// The game's 25 font numbers and the fonts behind them, made on first use.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The number (0..24) by which code asks for a font.
using FontId = int;

// The 18 distinct fonts made from the face "Koruri-Regular" and, for 12 of them, a
// substitute for the characters that face lacks: the first installed of "メイリオ",
// "Meiryo", "ＭＳ ゴシック" and "Calibri", at the size the table gives for that face.
// One table serves the whole game (Instance); others exist only to be examined. The table
// shares each font with its callers; a font that no caller holds any more stays until the
// scene changes (ReleaseUnheld), and is made again when it is asked for after that.
class FontTable {
  public:
    static constexpr int kIds = 25;
    static constexpr int kMainFonts = 18;

    static FontTable& Instance();

    // Makes every font on the first call; null for a number outside 0..24.
    gamelib::SharedFont GetHandle(FontId id);
    // The substitute attached to the font of this number; none when it has none or is not made.
    gamelib::FontRef GetSubstitute(FontId id) const;
    // Attaches every substitute to its main font again; nothing before the fonts exist.
    void ReattachFallbacks();
    // Lets go of every font, with its substitute, that only the table holds.
    void ReleaseUnheld();
    bool Created() const { return created_; }

  private:
    // Makes main font `index` of the table and its substitute.
    void Make(int index);

    bool created_ = false;
    gamelib::SharedFont mainFonts_[kMainFonts];
    gamelib::FontHandle substitutes_[kMainFonts];
};

// The process-wide table's GetHandle.
gamelib::SharedFont GetFontHandle(FontId id);
// Called when the loop starts and after every graphics reset.
void ReattachFallbackFonts();

// The characters of the game's own text that its registered face "Koruri-Regular" cannot draw
// by itself; empty when it draws them all. The text is what the player meets first: the title's
// buttons and its resume question, the close question with its answers and the version line.
// A face that lacks them is damaged or not the game's, whatever an installed face might lend.
std::u16string CharactersTheGameFaceCannotDraw();

}  // namespace halvenne
