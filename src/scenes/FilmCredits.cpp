// Measuring and drawing a staff roll.
#include "scenes/FilmCredits.h"

#include <cstdint>

#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

namespace {

constexpr uint32_t kCreditColour = gamelib::MakeColor(255, 192, 224);

}  // namespace

// Rows are kept 1..13 in widths_ and heights_ (index 0 unused), as CreditLine's heights expect,
// while lines_ is indexed from 0; lines_ is a reference, so the caller's array must outlive this
// roll.
FilmCredits::FilmCredits(const Lines& lines, int areaHeight) : lines_(lines) {
    for (int row = 1; row <= kRows; ++row) {
        const CreditLine& line = lines_[row - 1];
        int w = 0, h = 0;
        gamelib::GetStringSize(line.text, GetFontHandle(line.font), &w, &h);
        widths_[row] = w;
        heights_[row] = h;
    }
    // For example, an area 600 high and a row 1 that is 40 high give base (600 - 40) / 2 = 280.
    base_ = (areaHeight - heights_[1]) / 2;
}

void FilmCredits::Draw(int block) const {
    for (int row = 1; row <= kRows; ++row) {
        const CreditLine& line = lines_[row - 1];
        // Rows of other blocks are skipped.
        if (line.block != block) continue;
        gamelib::DrawString(line.x(widths_[row]), line.y(heights_, base_), line.text, kCreditColour,
                            GetFontHandle(line.font));
    }
}

}  // namespace halvenne
