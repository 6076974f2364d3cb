// The licence viewer: the licence texts of the game's materials in a dark scrollable panel, with
// a scroll bar on the right and a close icon below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/Obj設定アイコンボタン.h"
#include "ui/ScrollBar.h"

namespace halvenne {

// Where the texts are read from.
std::string GetLicenseFolderPath();
std::string GetLicenseFilePath();
// What the viewer shows when the folder or the file is missing.
extern const char16_t kLicenseMissingText[];
// The most of the licence file that is read: far more than the licences of any game's
// materials, and little enough to hold and lay out at once. A longer file is shown up to there,
// and the cut is reported on standard error.
constexpr uint64_t kMaxLicenseBytes = uint64_t(4) << 20;

// Its owner keeps an open flag: while it is set, Update, then CheckClose, whose answer becomes
// the flag. The text is read once, when the viewer first opens, so that a long licence delays
// only its own opening and never the title that holds the viewer; the scroll position stays
// between openings.
class MenuLicense : public AbsMenu {
  public:
    // The text is clipped to kTextArea and starts kTextTop down: the view is the part of the
    // clip below that start, so that the end of the scroll shows the last line whole, with the
    // content's little room below it.
    static constexpr ScreenRect kTextArea = {55, 22, 723, 518};
    static constexpr int kTextTop = 24;
    static constexpr int kViewHeight = kTextArea.bottom - kTextTop;
    static constexpr ScreenRect kTrack = {727, 20, 747, 520};

    // The viewer of the texts in the given file (the game's own when empty), not read yet.
    explicit MenuLicense(const std::string& folder = std::string(),
                         const std::string& file = std::string());

    // Reads the texts and lays them out, unless that was done: the first opening does it.
    void ReadText();

    // The update of the frame that opens the viewer only arms it (reading the texts the first
    // time); later ones move the scroll bar, follow it with the text and update the close icon.
    void Update() override;
    void Draw() override;
    // true while the viewer stays open: the close icon's event or the cancel input (with the
    // cancel sound) closes it and disarms it.
    bool CheckClose();

    // The lines that the panel shows at the current scroll, as indices into lineStarts: those
    // whose glyphs can reach the clip (one line beyond it on either side, for glyphs that stand
    // out of their line). first > last when there is nothing to draw.
    void VisibleLines(size_t* first, size_t* last) const;
    // The start of line k that can reach into the clip: the panel does not wrap, so the
    // characters from where the pen has passed the clip's right edge by more than a glyph can
    // stand out to its left are never drawn. Only they are measured, and never more than
    // kMostShownUnits of them.
    std::u16string ShownPart(size_t index) const;
    static constexpr size_t kMostShownUnits = 4096;

    gamelib::SharedSound cancelSound;
    bool armed = false;
    int textOffset = 0;  // 0 or negative: how far the text is scrolled up
    std::u16string text;
    gamelib::SharedFont font;
    int textHeight = 0;
    // Where each line of the text starts (the text is within kMaxLicenseBytes); the text is
    // laid out once, so a long text costs a frame no more than a short one: only the lines in
    // view are drawn, each only as far as it can be seen.
    std::vector<uint32_t> lineStarts;
    int lineSpacing = 0;
    ScrollBar scrollBar;
    Obj設定アイコンボタン closeIcon;

  private:
    void LoadText(const std::string& folder, const std::string& file);

    std::string folder_;
    std::string file_;
    bool read_ = false;
    // Finds the lines and the text's height: the font's own rule for a text of n lines,
    // (n - 1) x line spacing + size, without measuring a glyph.
    void LayOut();
    // Where line k ends, before its line feed.
    size_t LineEnd(size_t index) const;

    // The shown parts of the lines first..last, kept while the scroll stays among them, so that a
    // resting viewer measures nothing.
    size_t shownFirst_ = 1, shownLast_ = 0;
    std::vector<std::u16string> shown_;
};

}  // namespace halvenne
