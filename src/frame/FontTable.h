// The game's 25 font numbers and the fonts behind them, made on first use.
#pragma once

namespace halvenne {

// The number (0..24) by which code asks for a font.
using FontId = int;

// The 18 distinct fonts made from the face "Koruri-Regular" and, for 12 of them, a
// substitute for the characters that face lacks: the first installed of "メイリオ",
// "Meiryo", "ＭＳ ゴシック" and "Calibri", at the size the table gives for that face.
// One table serves the whole game (Instance); others exist only to be examined.
class FontTable {
  public:
    static constexpr int kIds = 25;
    static constexpr int kMainFonts = 18;

    static FontTable& Instance();

    // Makes every font on the first call; 0 for a number outside 0..24.
    int GetHandle(FontId id);
    // The substitute attached to the font of this number; 0 when it has none or is not made.
    int GetSubstitute(FontId id) const;
    // Attaches every substitute to its main font again; nothing before the fonts exist.
    void ReattachFallbacks();
    bool Created() const { return created_; }

  private:
    void CreateAll();

    bool created_ = false;
    int mainFonts_[kMainFonts] = {};
    int substitutes_[kMainFonts] = {};
};

// The process-wide table's GetHandle.
int GetFontHandle(FontId id);
// Called when the loop starts and after every graphics reset.
void ReattachFallbackFonts();

}  // namespace halvenne
