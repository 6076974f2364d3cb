// The staff roll of the two ending films: lines of text in blocks, each placed from the
// measured sizes of the lines before it.
#pragma once

#include <array>

#include "frame/FontTable.h"

namespace halvenne {

// The caption above the game library's name in both staff rolls.
inline constexpr const char16_t* kLibraryCaption = u"ゲームライブラリ";

// Row n of a staff roll (1..13). Its place comes from its own width and from the heights of
// the rows (heights[n] is row n's; heights[0] is unused) and the roll's base, the top at
// which row 1 would stand centred in the area.
struct CreditLine {
    int block;
    const char16_t* text;
    FontId font;
    int (*x)(int width);
    int (*y)(const std::array<int, 14>& heights, int base);
};

// A staff roll measured once in its fonts, drawn a block at a time in the films' light pink,
// without an edge. Integer divisions throughout, as the places are given.
class FilmCredits {
  public:
    static constexpr int kRows = 13;
    using Lines = std::array<CreditLine, kRows>;

    // Measures every line; base = (areaHeight - height of row 1) / 2.
    FilmCredits(const Lines& lines, int areaHeight);

    // Draws the rows of one block (1..3) into the current target in the blend mode in force.
    void Draw(int block) const;

    int width(int row) const { return widths_[row]; }
    int height(int row) const { return heights_[row]; }
    int base() const { return base_; }

  private:
    const Lines& lines_;
    std::array<int, kRows + 1> widths_{};
    std::array<int, kRows + 1> heights_{};
    int base_ = 0;
};

}  // namespace halvenne
