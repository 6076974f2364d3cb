// The paged tutorial dialog: a picture, three lines, 戻る and 次へ (ＯＫ on the last page) and a
// row of page dots.
#pragma once

#include <string>

#include "frame/AbsMenu.h"
#include "gamelib/UniqueHandle.h"
#include "ui/DialogLines.h"
#include "ui/Objシステムボタン.h"

namespace halvenne {

class MenuDialogTutorial : public AbsMenu {
  public:
    // 戻る, and 次へ that becomes ＯＫ on the last page.
    static constexpr SystemButtonPlace kBackButton{204, 456};
    static constexpr SystemButtonPlace kForwardButton{424, 456};

    // Pages count from 1; an empty picture path means no picture. A picture that cannot be
    // loaded leaves the page without one.
    MenuDialogTutorial(int page, int pageCount, const std::string& picturePath,
                       const std::u16string& line1, const std::u16string& line2,
                       const std::u16string& line3, bool drawCursor);
    ~MenuDialogTutorial() override;

    // Shows another page. The buttons' press state is not touched: owners re-arm with
    // Initialize first, so that the keyboard cursor ends on the forward button.
    void SetPages(int page, int pageCount, const std::string& picturePath,
                  const std::u16string& line1, const std::u16string& line2,
                  const std::u16string& line3);
    // 15 from 戻る, 16 from 次へ, 13 from ＯＫ on the last page; otherwise the cancel input
    // presses 戻る (nothing while it is disabled).
    void Update() override;
    void Draw() override;
    // The result once either button's animation has ended; stays until Initialize.
    int GetResult() override;
    // Re-arms both buttons and places the cursor on the first cell when the last decide came
    // from keys or pad. The stored result is left as it is.
    void Initialize() override;
    void RestoreGraphics();

    Objシステムボタン backButton;
    Objシステムボタン forwardButton;
    int page = 0;
    int pageCount = 0;
    bool lastPage = false;
    int result = 0;
    gamelib::PictureHandle picture;
    int pictureWidth = 0;
    int pictureHeight = 0;
    DialogLines lines;

  private:
    void LoadPage(int newPage, int newCount, const std::string& picturePath,
                  const std::u16string& line1, const std::u16string& line2,
                  const std::u16string& line3);
    void ArrangeButtons();
    void ReleasePagePicture();
};

}  // namespace halvenne
