// The three measured text lines of a message dialog and the drawing every dialog shares: the
// dimmed screen, the pink band and the box picture.
#pragma once

#include <array>
#include <string>

namespace halvenne {

class DialogLines {
  public:
    static constexpr int kFont = 10;
    // Wider lines than this widen the box (symmetrically about x 400).
    static constexpr int kBoxTextWidth = 554;

    // Replaces the lines and measures them with the dialog font.
    void Set(const std::u16string& line1, const std::u16string& line2, const std::u16string& line3);

    // Dims the whole screen with black at level 76 (the caller's blend mode is kept), then
    // fills the band (0, bandTop)-(800, bandBottom) in pink.
    static void DrawDimAndBand(int bandTop, int bandBottom);
    // The 203-pixel box behind centred lines: the whole picture at (103, 181), or stretched
    // symmetrically when a line is wider than the box's text area.
    void DrawBox() const;
    // The lines centred on x 400, each vertically centred in its 19-pixel slot; slot i starts
    // at firstBase + 22 i.
    void DrawCentred(int firstBase) const;
    // The lines left-aligned at x, slot i at firstBase + 22 i.
    void DrawLeft(int x, int firstBase) const;

    // x where line i starts when centred.
    int CentredX(int i) const { return 120 + (560 - width[i]) / 2; }

    std::array<std::u16string, 3> text;
    std::array<int, 3> width = {};
    std::array<int, 3> height = {};
};

}  // namespace halvenne
