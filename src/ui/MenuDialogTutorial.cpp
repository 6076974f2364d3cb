// The tutorial dialog and its pages.
#include "ui/MenuDialogTutorial.h"

#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "ui/CancelInput.h"
#include "ui/MenuEvent.h"

namespace halvenne {

// LoadPage must run first: ArrangeButtons reads page and pageCount to decide which buttons to
// enable.
MenuDialogTutorial::MenuDialogTutorial(int page, int pageCount, const std::string& picturePath,
                                       const std::u16string& line1, const std::u16string& line2,
                                       const std::u16string& line3, bool drawCursor)
    : AbsMenu(drawCursor),
      backButton(0, kBackButton.left, kBackButton.top, u"戻る", kEventBack, this, false),
      forwardButton(1, kForwardButton.left, kForwardButton.top, u"次へ", kEventNext, this, false) {
    LoadPage(page, pageCount, picturePath, line1, line2, line3);
    ArrangeButtons();
}

MenuDialogTutorial::~MenuDialogTutorial() {
    ReleasePagePicture();
}

// Zeroing the size along with the handle keeps the two in step while no picture is held.
void MenuDialogTutorial::ReleasePagePicture() {
    picture.reset();
    pictureWidth = pictureHeight = 0;
}

void MenuDialogTutorial::LoadPage(int newPage, int newCount, const std::string& picturePath,
                                  const std::u16string& line1, const std::u16string& line2,
                                  const std::u16string& line3) {
    page = newPage;
    pageCount = newCount;
    // An empty path leaves picture as it is. The constructor starts with none, and SetPages
    // releases the old one before calling this, so a page without a path shows no picture.
    if (!picturePath.empty()) {
        // Straight from the file: pages are shown once and released when the page changes.
        picture.reset(gamelib::LoadPicture(picturePath));
        // If the size cannot be read, the picture is still kept and drawn, with a recorded size of
        // 0 x 0.
        if (!gamelib::GetPictureSize(picture, &pictureWidth, &pictureHeight))
            pictureWidth = pictureHeight = 0;
    }
    lines.Set(line1, line2, line3);
}

void MenuDialogTutorial::SetPages(int newPage, int newCount, const std::string& picturePath,
                                  const std::u16string& line1, const std::u16string& line2,
                                  const std::u16string& line3) {
    // Release first so that the previous page's picture cannot stay on a page that has none.
    ReleasePagePicture();
    LoadPage(newPage, newCount, picturePath, line1, line2, line3);
    // The grid, lastPage and both buttons are reset to disabled before ArrangeButtons enables what
    // the new page uses. Without this, 戻る from page 2 would stay live on page 1, and lastPage
    // would stay true after going back from the last page.
    cursorGrid = CursorGrid();
    lastPage = false;
    backButton.enabled = false;
    backButton.state = kButtonDisabled;
    forwardButton.enabled = false;
    forwardButton.state = kButtonDisabled;
    ArrangeButtons();
}

// There are three cases. With no pages, no button is enabled and the cursor is taken away. Page 1
// of several enables only 次へ. Any other page, including page 1 of 1, enables both buttons, with
// the forward button reading ＯＫ on the last page.
void MenuDialogTutorial::ArrangeButtons() {
    auto enable = [](Objシステムボタン& button) {
        button.enabled = true;
        // Only a disabled state is lifted to idle; any other state the button is in is kept.
        if (button.state == kButtonDisabled) button.state = kButtonIdle;
    };
    if (pageCount == 0) {
        cursor.Unplace(cursor.homeColumn, cursor.homeRow);
        return;
    }
    if (page == 1 && pageCount > 1) {
        forwardButton.SetLabel(u"次へ");
        enable(forwardButton);
        cursorGrid.columns = 1;
        cursorGrid.rows = 1;
        // The single cell holds button id 1, so on the first page the cursor's (0,0) is the
        // forward button.
        cursorGrid.cells = {1};
        if (LastDecideByKeys) cursor.Place(0, 0);
        return;
    }
    forwardButton.SetLabel(page == pageCount ? u"ＯＫ" : u"次へ");
    enable(backButton);
    enable(forwardButton);
    cursorGrid.columns = 2;
    cursorGrid.rows = 1;
    cursorGrid.cells = {0, 1};
    // Column 1 is the forward button, so a keyboard user lands on 次へ or ＯＫ.
    if (LastDecideByKeys) cursor.Place(1, 0);
    // lastPage is set only here, and it turns the forward press into 13 in Update.
    if (page == pageCount) lastPage = true;
}

void MenuDialogTutorial::Update() {
    HoveredButtonId = -1;
    cursor.Update();
    UpdateMouseIdle();
    backButton.Update();
    forwardButton.Update();
    int code = 0;
    if (TakeEvent(&code)) {
        if (code == kEventBack) {
            result = kEventBack;
            return;
        }
        if (code == kEventNext) {
            // On the last page, for example page 3 of 3, the forward button posts 16 but the
            // result becomes 13.
            result = lastPage ? kEventOk : kEventNext;
            return;
        }
    }
    // This is only reached when no back or forward code was taken this frame.
    if (IsCancelInputPressed()) backButton.Press();
}

int MenuDialogTutorial::GetResult() {
    // The result becomes visible once either button's press animation has ended.
    return backButton.finished || forwardButton.finished ? result : 0;
}

void MenuDialogTutorial::Initialize() {
    backButton.Rearm();
    forwardButton.Rearm();
    // (0,0) is 戻る on pages with two cells but 次へ on page 1 of several, whose grid has one cell.
    if (LastDecideByKeys)
        cursor.Place(0, 0);
    else
        cursor.Unplace(0, 0);
}

void MenuDialogTutorial::RestoreGraphics() {
    backButton.RestoreGraphics();
    forwardButton.RestoreGraphics();
}

void MenuDialogTutorial::Draw() {
    // The dimmed band here runs from 47 to 553, taller than the 165..400 band of the small
    // dialogs.
    DialogLines::DrawDimAndBand(47, 553);
    const gamelib::SharedPicture box = GetCachedImage("data/img/dialogbox.png");
    // The panel is built from dialogbox.png: its four 40x40 corners go at the panel's corners, and
    // two stretched parts of the image fill the space between them.
    gamelib::DrawPicturePart(103, 63, 0, 0, 40, 40, box, true);
    gamelib::DrawPicturePart(657, 63, 554, 0, 40, 40, box, true);
    gamelib::DrawPicturePart(103, 497, 0, 163, 40, 40, box, true);
    gamelib::DrawPicturePart(657, 497, 554, 163, 40, 40, box, true);
    gamelib::DrawPicturePartStretch(143, 63, 657, 537, 40, 0, 1, 203, box, true);
    gamelib::DrawPicturePartStretch(103, 103, 697, 497, 40, 0, 1, 203, box, true);
    // The picture is stretched to the fixed area 120..680 by 99..351, whatever its own size.
    if (picture) gamelib::DrawPictureStretch(120, 99, 680, 351, picture, true);
    lines.DrawLeft(130, 370);
    // Dots are 10 wide with 13 between them, a step of 23, and the row is centred. For example,
    // with 3 pages the row is 2*13 + 3*10 = 56 wide, so the first centre is at (width - 56) / 2 +
    // 5 and the next ones follow at +23 each.
    for (int i = 1; i <= pageCount; ++i) {
        const float x =
            (gamelib::kWorkScreenWidth - ((pageCount - 1) * 13 + pageCount * 10)) * 0.5f +
            (i - 1) * 23 + 5;
        const uint32_t color =
            i == page ? gamelib::MakeColor(253, 100, 177) : gamelib::MakeColor(149, 149, 149);
        gamelib::DrawCircle(x, 522, 5, color, true, 16);
    }
    backButton.Draw();
    forwardButton.Draw();
    if (drawsCursor) DrawMouseCursor();
}

}  // namespace halvenne
