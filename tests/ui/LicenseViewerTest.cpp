// The licence viewer: what it reads (with and without a byte-order mark, missing folder or file),
// how it scrolls, how it closes, and an exact picture of how it draws.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "frame/ImageCache.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/MenuEvent.h"
#include "ui/MenuLicense.h"

namespace halvenne::uitest {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseButton;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;
using gamelib::headless::InjectMouseWheel;

const std::string kBom = "\xEF\xBB\xBF";

class LicenseViewerTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        InjectMouseMove(10, 590);
        Poll();
    }
    std::string Folder() const { return dir.file("license"); }
    std::string File() const { return dir.file("license/license.txt"); }
    // A viewer over a licence file with these bytes, the texts read as at its first opening.
    std::unique_ptr<MenuLicense> Viewer(const std::string& bytes) {
        testsupport::WriteFile(File(), bytes);
        auto viewer = std::make_unique<MenuLicense>(Folder(), File());
        viewer->ReadText();
        return viewer;
    }
    // One frame of the owner: update, then the close check; false once it closed.
    static bool Frame(MenuLicense& viewer) {
        Poll();
        viewer.Update();
        return viewer.CheckClose();
    }
    static std::string Lines(int n) {
        std::string text = kBom;
        for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
        return text;
    }

    testsupport::TempDir dir;
};

TEST_F(LicenseViewerTest, TextIsReadWholeWithOrWithoutAByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"mark and CR LF", kBom + "Koruri\r\nOFL\r\n", u"Koruri\nOFL"},
        {"no mark", "Koruri\r\nOFL", u"Koruri\nOFL"},
        {"no mark, LF", "ライセンス\nOFL\n", u"ライセンス\nOFL"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Viewer(c.bytes)->text == c.text);
    }
}

TEST_F(LicenseViewerTest, AMissingFolderOrFileShowsTheErrorText) {
    MenuLicense noFolder(Folder(), File());
    noFolder.ReadText();
    EXPECT_TRUE(noFolder.text == kLicenseMissingText);
    testsupport::WriteFile(dir.file("license/other.txt"), "x");
    MenuLicense noFile(Folder(), File());
    noFile.ReadText();
    EXPECT_TRUE(noFile.text == kLicenseMissingText);
    // The error text is short: nothing to scroll.
    EXPECT_FALSE(noFile.scrollBar.Scrollable());
}

TEST_F(LicenseViewerTest, ALongTextScrollsByWheelKeysAndThumb) {
    auto viewer = Viewer(Lines(60));
    ASSERT_TRUE(viewer->scrollBar.Scrollable());
    const ScrollBar& bar = viewer->scrollBar;
    EXPECT_EQ(bar.contentHeight, viewer->textHeight + 8);
    EXPECT_EQ(bar.thumbHeight,
              int(500.0f * float(MenuLicense::kViewHeight) / float(bar.contentHeight)));

    // The opening frame only arms the viewer.
    InjectMouseWheel(-1);
    EXPECT_TRUE(Frame(*viewer));
    EXPECT_EQ(bar.offset, 0);

    InjectMouseWheel(-2);
    EXPECT_TRUE(Frame(*viewer));
    EXPECT_EQ(bar.offset, 20);  // 10 pixels a notch
    EXPECT_EQ(viewer->textOffset, -bar.ContentOffset());
    EXPECT_LT(viewer->textOffset, 0);

    InjectKey(0x11, true);  // W
    EXPECT_TRUE(Frame(*viewer));
    InjectKey(0x11, false);
    EXPECT_EQ(bar.offset, 10);
    InjectKey(gamelib::kKeyDown, true);
    EXPECT_TRUE(Frame(*viewer));
    InjectKey(gamelib::kKeyDown, false);
    EXPECT_EQ(bar.offset, 20);

    // Drag the thumb to the bottom: the text's last line comes into view.
    InjectMouseButton(gamelib::kMouseLeft, 737, 20 + bar.offset + 2, true);
    EXPECT_TRUE(Frame(*viewer));
    InjectMouseMove(737, 599);
    UpdateMouseIdle();
    EXPECT_TRUE(Frame(*viewer));
    InjectMouseButton(gamelib::kMouseLeft, 737, 599, false);
    EXPECT_TRUE(Frame(*viewer));
    EXPECT_EQ(bar.offset, bar.range);
    EXPECT_LE(viewer->textOffset + 24 + viewer->textHeight, 518 + 12);
}

TEST_F(LicenseViewerTest, CancelKeyAndCloseIconCloseTheViewer) {
    auto viewer = Viewer(Lines(3));
    // The cancel key is honoured from the opening frame, with the cancel sound.
    InjectKey(gamelib::kKeyEscape, true);
    EXPECT_FALSE(Frame(*viewer));
    InjectKey(gamelib::kKeyEscape, false);
    EXPECT_TRUE(Playing("data/se/cansel.wav"));
    EXPECT_FALSE(viewer->armed);

    StopAllEffects();
    EXPECT_TRUE(Frame(*viewer));  // arms again
    InjectMouseClick(gamelib::kMouseLeft, 770, 530);
    UpdateMouseIdle();
    EXPECT_FALSE(Frame(*viewer));
    EXPECT_TRUE(Playing("data/se/cansel.wav"));  // the icon's own decide sound
}

// A file beyond the limit is read only that far: the start of the texts shows and the cut is
// reported. One of just the limit is read whole, with nothing to report.
TEST_F(LicenseViewerTest, ALicenceBeyondTheLimitShowsItsStartAndReportsTheCut) {
    const std::string start = kBom + "Koruri\r\nOFL\r\n";
    const std::string end = "\r\nthe end";
    const std::string atLimit =
        start + std::string(kMaxLicenseBytes - start.size() - end.size(), 'x') + end;
    ASSERT_EQ(atLimit.size(), kMaxLicenseBytes);
    struct Case {
        const char* name;
        uint64_t size;  // the file's size, its tail a hole of zero bytes
        bool cut;
    };
    const Case cases[] = {
        {"the limit", kMaxLicenseBytes, false},
        {"a byte more", kMaxLicenseBytes + 1, true},
        {"sixteen times the limit", kMaxLicenseBytes * 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteFile(File(), c.cut ? start : atLimit);
        ASSERT_EQ(truncate(File().c_str(), off_t(c.size)), 0);
        MenuLicense viewer(Folder(), File());
        testing::internal::CaptureStderr();
        viewer.ReadText();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(viewer.text.rfind(u"Koruri\nOFL\n", 0), 0u);
        EXPECT_LE(viewer.text.size(), kMaxLicenseBytes);
        if (c.cut) {
            EXPECT_NE(errors.find("license.txt is longer than 4194304 bytes"), std::string::npos)
                << errors;
        } else {
            EXPECT_EQ(errors, "");
            EXPECT_EQ(viewer.text.size(), kMaxLicenseBytes - 3 - 3);  // the mark and the CRs
            EXPECT_TRUE(viewer.text.substr(viewer.text.size() - 7) == u"the end");
        }
        // The scroll bar measures what was read.
        EXPECT_EQ(viewer.scrollBar.contentHeight, viewer.textHeight + 8);
    }
}

// The panel does not wrap, so a line drawn only as far as it can reach into the panel shows the
// same as the whole line: lines of a megabyte (letters; kana; a character outside the first
// plane with a letter) draw the same pixels with the same text work as those lines cut to a
// few hundred characters, while the viewer opens and at rest.
TEST_F(LicenseViewerTest, AHugeLineIsMeasuredAndDrawnOnlyAsFarAsItShows) {
    // Each line a piece repeated to about a megabyte, or at most `most` times.
    const auto licence = [](size_t most) {
        struct Line {
            const char* piece;
            size_t repeats;
        };
        std::string text = kBom + "Licence texts\r\n";
        for (const Line& line : {Line{"W", 1000 * 1000}, Line{"ライセンス表記", 50 * 1000},
                                 Line{"\xF0\xA0\xAE\xB7"
                                      "a",
                                      200 * 1000}}) {
            for (size_t i = 0; i < std::min(line.repeats, most); ++i) text += line.piece;
            text += "\r\n";
        }
        return text + "OFL";
    };
    struct Drawn {
        std::vector<gamelib::Pixel> screen;
        int64_t opening = 0, resting = 0;
    };
    const auto draw = [&](const std::string& text) {
        using gamelib::headless::CharactersLaidOut;
        Drawn drawn;
        int64_t mark = CharactersLaidOut();
        auto viewer = Viewer(text);
        const int screen =
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
        gamelib::SetDrawTarget(screen);
        EXPECT_TRUE(Frame(*viewer));  // arms
        EXPECT_TRUE(Frame(*viewer));
        viewer->Draw();
        drawn.opening = CharactersLaidOut() - mark;
        mark = CharactersLaidOut();
        EXPECT_TRUE(Frame(*viewer));
        viewer->Draw();
        drawn.resting = CharactersLaidOut() - mark;
        int w = 0, h = 0;
        EXPECT_TRUE(gamelib::ReadPixels(screen, &drawn.screen, &w, &h));
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::ReleasePicture(screen);
        return drawn;
    };
    const std::string huge = licence(SIZE_MAX);  // some 3 MB
    ASSERT_LT(huge.size(), kMaxLicenseBytes);
    const Drawn whole = draw(huge);
    const Drawn cut = draw(licence(200));
    EXPECT_TRUE(testsupport::ImagesEqual("license_huge_line", whole.screen, cut.screen,
                                         gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight));
    EXPECT_EQ(whole.opening, cut.opening);
    EXPECT_EQ(whole.resting, cut.resting);
}

// Scrolled by a notch of the wheel over the title's backdrop: the dimmed screen, the black panel,
// the scroll bar, the white text cut by the clip at the panel's top and right (a line too long
// for it), the two-pixel white frame and the close icon.
TEST_F(LicenseViewerTest, DrawsItsPanelClippedTextAndFrame) {
    std::string text = kBom + "ライセンス表記 Licence texts\r\n";
    for (int i = 1; i <= 40; ++i) {
        text += "line " + std::to_string(i);
        if (i == 7) text += " " + std::string(120, 'W');
        text += "\r\n";
    }
    auto viewer = Viewer(text);
    EXPECT_TRUE(Frame(*viewer));  // arms
    InjectMouseWheel(-1);
    EXPECT_TRUE(Frame(*viewer));
    ASSERT_LT(viewer->textOffset, 0);
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    gamelib::SetDrawTarget(screen);
    gamelib::DrawPicture(0, 0, GetCachedImage("data/img/system_bg.png"), false);
    viewer->Draw();
    EXPECT_TRUE(testsupport::ScreenMatchesPng(
        screen, testsupport::SourceDir() + "/tests/ui/reference/license_viewer.png"));
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

}  // namespace
}  // namespace halvenne::uitest
