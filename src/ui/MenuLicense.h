// The licence viewer: the licence texts of the game's materials in a dark scrollable panel, with
// a scroll bar on the right and a close icon below it.
#pragma once

#include <string>

#include "frame/AbsMenu.h"
#include "ui/Obj設定アイコンボタン.h"
#include "ui/ScrollBar.h"

namespace halvenne {

// Where the texts are read from.
std::string GetLicenseFolderPath();
std::string GetLicenseFilePath();
// What the viewer shows when the folder or the file is missing.
extern const char16_t kLicenseMissingText[];

// Its owner keeps an open flag: while it is set, Update, then CheckClose, whose answer becomes
// the flag. The text is read once, when the viewer is made; the scroll position stays between
// openings.
class MenuLicense : public AbsMenu {
  public:
    // The text panel and the scroll track.
    static constexpr int kViewHeight = 504;
    static constexpr ScreenRect kTrack = {727, 20, 747, 520};

    // Reads the texts from the given file (the game's own when empty).
    explicit MenuLicense(const std::string& folder = std::string(),
                         const std::string& file = std::string());

    // The update of the frame that opens the viewer only arms it; later ones move the scroll
    // bar, follow it with the text and update the close icon.
    void Update() override;
    void Draw() override;
    // true while the viewer stays open: the close icon's event or the cancel input (with the
    // cancel sound) closes it and disarms it.
    bool CheckClose();

    int cancelSound = -1;
    bool armed = false;
    int textOffset = 0;  // 0 or negative: how far the text is scrolled up
    std::u16string text;
    int font = 0;
    int textHeight = 0;
    ScrollBar scrollBar;
    Obj設定アイコンボタン closeIcon;

  private:
    void LoadText(const std::string& folder, const std::string& file);
};

}  // namespace halvenne
