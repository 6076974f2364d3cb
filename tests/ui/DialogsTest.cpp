// The message dialogs: answers by mouse, keys and the cancel input, results that wait for the
// press animation and stay until re-armed, the widening box and the tutorial's pages.
#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "frame/AbsObjButton.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "frame/FontTable.h"
#include "gamelib/WorkScreen.h"
#include "ui/MenuDialog.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogTutorial.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuEvent.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

// Bound as the keyboard key of KeyAction::Cansel2 in the yes/no cases and then injected directly,
// so the second cancel binding is exercised on its own.
constexpr int kBackspace = 0x0E;

// Each test builds its dialogs on the stack and drives them one update at a time with injected
// input; nothing in the fixture holds dialog state between tests.
class DialogsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Parks the mouse at the lower-right corner so the first update hovers no dialog button;
        // the tests park it there again between cases for the same reason.
        InjectMouseMove(790, 590);
        Poll();
    }
    // One update of an open dialog; returns what its owner reads afterwards.
    static int Step(AbsMenu& dialog) {
        // Poll comes before Update so the input injected since the last step is what this update
        // reads.
        Poll();
        dialog.Update();
        // Zero while the dialog has no answer; a non-zero event code once a button's press has
        // finished.
        return dialog.GetResult();
    }
    // Key down for one update, then up.
    static void Tap(AbsMenu& dialog, int key) {
        InjectKey(key, true);
        Step(dialog);
        // Released after exactly one update, so the dialog sees a single press edge and the key is
        // not still held when the next case starts.
        InjectKey(key, false);
    }
    // Updates until the result shows; the number of updates it took (-1: never within 20).
    static int UpdatesToResult(AbsMenu& dialog, int* result) {
        // Counts from 1, so a press seen by the first update and finished six updates later
        // returns 7; on -1, *result holds the last read, which is 0.
        for (int n = 1; n <= 20; ++n)
            if ((*result = Step(dialog)) != 0) return n;
        return -1;
    }
};

TEST_F(DialogsTest, YesNoAnsweredByMouseKeysAndCancel) {
    struct Case {
        const char* how;
        int expected;
    };
    // Seven answers are tried, each on a fresh dialog: two by mouse, two by keys and three through
    // the cancel inputs.
    for (const Case& c :
         {Case{"mouse yes", kEventYes}, Case{"mouse no", kEventNo}, Case{"keys yes", kEventYes},
          Case{"keys right no", kEventNo}, Case{"escape", kEventNo}, Case{"cancel2", kEventNo},
          Case{"pad cancel", kEventNo}}) {
        SCOPED_TRACE(c.how);
        // Set before the dialog is built, in every case, so the backspace case finds the second
        // cancel bound.
        g_keyConfig->keyboard[KeyAction::Cansel2] = kBackspace;
        MenuDialogYesNo dialog(u"中断しますか？", u"", u"", false);
        const std::string how = c.how;
        // Stays 0 except in the pad case, which is how the clean-up below knows whether a pad must
        // be released and disconnected.
        int pad = 0;
        if (how == "mouse yes") {
            InjectMouseClick(gamelib::kMouseLeft, MenuDialogYesNo::kYesButton.Centre().x,
                             MenuDialogYesNo::kYesButton.Centre().y);
        } else if (how == "mouse no") {
            InjectMouseClick(gamelib::kMouseLeft, MenuDialogYesNo::kNoButton.Centre().x,
                             MenuDialogYesNo::kNoButton.Centre().y);
        } else if (how == "keys yes") {
            Tap(dialog, gamelib::kKeyDown);  // places the cursor on はい
            InjectKey(gamelib::kKeyReturn, true);
        } else if (how == "keys right no") {
            // The first Down only places the cursor on はい; Right then moves it to いいえ, which
            // Return decides.
            Tap(dialog, gamelib::kKeyDown);
            Tap(dialog, gamelib::kKeyRight);
            InjectKey(gamelib::kKeyReturn, true);
        } else if (how == "escape") {
            InjectKey(gamelib::kKeyEscape, true);
        } else if (how == "cancel2") {
            InjectKey(kBackspace, true);
        } else {
            pad = gamelib::headless::InjectPadConnect(true, "pad", "guid");
            // The dialog reads its pad input from the pad whose number is stored in the system
            // data, so it has to be set to the injected pad.
            g_systemData->Modify().padNumber = pad;
            gamelib::headless::InjectPadButton(pad, 1, true);  // mask 16, the default cancel
        }
        int result = 0;
        const int updates = UpdatesToResult(dialog, &result);
        EXPECT_EQ(result, c.expected);
        // The press itself, then six animation updates; the cancel input presses one
        // update later, through the button's press request.
        EXPECT_EQ(updates, how.rfind("mouse", 0) == 0 || how.rfind("keys", 0) == 0 ? 7 : 8);
        // Every key any case may have pressed is released, so the next case starts with none held.
        for (int key : {gamelib::kKeyReturn, gamelib::kKeyEscape, kBackspace})
            InjectKey(key, false);
        if (pad != 0) {
            gamelib::headless::InjectPadButton(pad, 1, false);
            gamelib::headless::InjectPadDisconnect(pad);
            g_systemData->Modify().padNumber = 0;
        }
        InjectMouseMove(790, 590);
        Step(dialog);
        // Put back to -1 after each case so the next dialog starts from the same value.
        LockedButtonId = -1;
    }
}

TEST_F(DialogsTest, ResultStaysUntilReArmed) {
    MenuDialogYesNo dialog(u"よろしいですか？", u"", u"", false);
    // A point the test relies on lying on はい, since the result must be kEventYes.
    InjectMouseClick(gamelib::kMouseLeft, 284, 323);
    int result = 0;
    ASSERT_GT(UpdatesToResult(dialog, &result), 0);
    EXPECT_EQ(dialog.GetResult(), kEventYes);
    // Read twice to show that GetResult does not consume the answer.
    EXPECT_EQ(dialog.GetResult(), kEventYes);
    dialog.Initialize();
    EXPECT_EQ(dialog.GetResult(), 0);
    // Re-armed after a mouse decide: no button is highlighted until hovered or a key moves.
    EXPECT_FALSE(dialog.cursor.IsPlaced());
    InjectMouseMove(790, 590);
    Step(dialog);
    EXPECT_EQ(dialog.yesButton.state, kButtonIdle);
    EXPECT_EQ(dialog.noButton.state, kButtonIdle);
}

// Escape is pressed once and never released: after re-arming, twelve updates with it still held
// give no answer and start no animation, so the cancel acts only on the press, not while held.
TEST_F(DialogsTest, HeldCancelKeyDoesNotRepeat) {
    MenuDialogYesNo dialog(u"よろしいですか？", u"", u"", false);
    InjectKey(gamelib::kKeyEscape, true);
    int result = 0;
    ASSERT_GT(UpdatesToResult(dialog, &result), 0);
    dialog.Initialize();
    for (int n = 0; n < 12; ++n) EXPECT_EQ(Step(dialog), 0);
    EXPECT_FALSE(dialog.noButton.animating);
}

TEST_F(DialogsTest, OkDialogHasNoCancelAndPlacesTheCursorAfterAKeyDecide) {
    MenuDialogOk dialog(u"セーブに失敗しました。", u"", u"");
    InjectKey(gamelib::kKeyEscape, true);
    // The OK dialog has no cancel action, so ten updates with Escape held give no result.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(Step(dialog), 0);
    InjectKey(gamelib::kKeyEscape, false);
    Tap(dialog, gamelib::kKeyDown);
    InjectKey(gamelib::kKeyReturn, true);
    int result = 0;
    EXPECT_EQ(UpdatesToResult(dialog, &result), 7);
    EXPECT_EQ(result, kEventOk);
    EXPECT_TRUE(LastDecideByKeys);
    // Built after a key decide, a new dialog starts with its cursor already placed.
    MenuDialogOk another(u"", u"", u"");
    EXPECT_TRUE(another.cursor.IsPlaced());
}

// The columns of a drawn dialog's band row that the box covers (not band pink).
std::pair<int, int> BoxSpan(int screen) {
    std::vector<Pixel> px;
    int w = 0, h = 0;
    EXPECT_TRUE(gamelib::ReadPixels(screen, &px, &w, &h));
    const int row = 300;
    const Pixel band = px[size_t(row * w + 2)];
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
        if (px[size_t(row * w + x)] != band) {
            if (first < 0) first = x;
            last = x;
        }
    return {first, last};
}

TEST_F(DialogsTest, LongLineWidensTheBoxSymmetrically) {
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    const gamelib::SharedFont font = GetFontHandle(DialogLines::kFont);
    std::u16string wide;
    while (gamelib::GetStringWidth(wide, font) <= DialogLines::kBoxTextWidth) wide += u"あ";
    std::u16string narrow = u"あいうえお";
    struct Case {
        int line;  // which line carries the wide text; -1 none
    };
    for (int line : {-1, 0, 1, 2}) {
        SCOPED_TRACE(line);
        MenuDialogOk dialog;
        dialog.SetText(line == 0 ? wide : narrow, line == 1 ? wide : u"", line == 2 ? wide : u"");
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        dialog.Draw();
        const auto span = BoxSpan(screen);
        if (line < 0) {
            // With no wide line the box keeps its default 594 columns, 103 through 696.
            EXPECT_EQ(span.first, 103);
            EXPECT_EQ(span.second, 103 + 594 - 1);
        } else {
            // The wide text centred in the 560-wide text area starting at 120; for a width of 600,
            // l is 100 and the box spans 60 to 739, 40 columns beyond the text on each side.
            const int l = 120 + (560 - gamelib::GetStringWidth(wide, font)) / 2;
            EXPECT_EQ(span.first, l - 40);
            EXPECT_EQ(span.second, gamelib::kWorkScreenWidth - l + 40 - 1);
            EXPECT_EQ(span.first + span.second, 799);  // symmetric about x 400
        }
    }
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

TEST_F(DialogsTest, DimmingKeepsTheOwnersPictureAtLevel76) {
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    gamelib::SetDrawTarget(screen);
    // An opaque orange fill stands for the owner's picture under the dialog.
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                     gamelib::MakeColor(200, 100, 50), true);
    MenuDialog notice(u"キーを押してください", u"", u"");
    notice.Draw();
    // Outside the band: the picture under black at 76 / 255.
    const Pixel p = PixelAt(screen, 10, 10);
    // 200 × 179 / 255 is 140 and 100 × 179 / 255 is 70 in integer division; the tolerance of 1
    // allows for rounding in the blend.
    EXPECT_NEAR(p.r, 200 * (255 - 76) / 255, 1);
    EXPECT_NEAR(p.g, 100 * (255 - 76) / 255, 1);
    // Row 200 lies inside the band, drawn opaque over the dimming, so it shows the band colour
    // exactly.
    EXPECT_EQ(PixelAt(screen, 10, 200), (Pixel{255, 192, 224, 255}));
    EXPECT_EQ(notice.GetResult(), 0);
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

TEST_F(DialogsTest, TutorialPagesBackAndForthAndEndsWithOk) {
    const int pages = 3;
    MenuDialogTutorial tutorial(1, pages, "", u"一行目", u"二行目", u"三行目", false);
    EXPECT_FALSE(tutorial.backButton.enabled);
    EXPECT_EQ(tutorial.forwardButton.label, u"次へ");
    // The cancel input on the first page does nothing: 戻る is disabled.
    InjectKey(gamelib::kKeyEscape, true);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(Step(tutorial), 0);
    InjectKey(gamelib::kKeyEscape, false);

    // The owner's protocol: 16 next page, 15 previous page, re-arm first.
    const auto clickForward = [&] {
        InjectMouseClick(gamelib::kMouseLeft, MenuDialogTutorial::kForwardButton.Centre().x,
                         MenuDialogTutorial::kForwardButton.Centre().y);
        int result = 0;
        EXPECT_GT(UpdatesToResult(tutorial, &result), 0);
        InjectMouseMove(790, 590);
        return result;
    };
    const auto clickBack = [&] {
        InjectMouseClick(gamelib::kMouseLeft, MenuDialogTutorial::kBackButton.Centre().x,
                         MenuDialogTutorial::kBackButton.Centre().y);
        int result = 0;
        EXPECT_GT(UpdatesToResult(tutorial, &result), 0);
        InjectMouseMove(790, 590);
        return result;
    };
    // The owner's answer to 16 or 15: re-arm first, then show the new page; enabling 戻る and the ＯＫ
    // label follow from the page number.
    const auto turn = [&](int page) {
        tutorial.Initialize();
        tutorial.SetPages(page, pages, "", u"一行目", u"二行目", u"三行目");
    };
    EXPECT_EQ(clickForward(), kEventNext);
    turn(2);
    EXPECT_TRUE(tutorial.backButton.enabled);
    EXPECT_EQ(clickBack(), kEventBack);
    turn(1);
    EXPECT_FALSE(tutorial.backButton.enabled);
    EXPECT_EQ(clickForward(), kEventNext);
    turn(2);
    EXPECT_EQ(clickForward(), kEventNext);
    turn(3);
    EXPECT_EQ(tutorial.forwardButton.label, u"ＯＫ");
    EXPECT_TRUE(tutorial.lastPage);
    EXPECT_EQ(clickForward(), kEventOk);
    // On the last page the cancel input presses 戻る.
    tutorial.Initialize();
    InjectKey(gamelib::kKeyEscape, true);
    int result = 0;
    // Eight updates, one more than a click, because the cancel input presses 戻る through the
    // button's press request.
    EXPECT_EQ(UpdatesToResult(tutorial, &result), 8);
    EXPECT_EQ(result, kEventBack);
    InjectKey(gamelib::kKeyEscape, false);

    // The dots: the current page pink, the others grey, centred on x 400.
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    gamelib::SetDrawTarget(screen);
    tutorial.Draw();
    // For three pages: (800 - (2 × 13 + 3 × 10)) × 0.5 + 5 = 377, the centre of the first 10-wide
    // dot; dots are 23 apart, so 400 and 423, and the third page's dot is pink.
    const float first = (gamelib::kWorkScreenWidth - ((pages - 1) * 13 + pages * 10)) * 0.5f + 5;
    EXPECT_EQ(PixelAt(screen, int(first), 522), (Pixel{149, 149, 149, 255}));
    EXPECT_EQ(PixelAt(screen, int(first + 23), 522), (Pixel{149, 149, 149, 255}));
    EXPECT_EQ(PixelAt(screen, int(first + 46), 522), (Pixel{253, 100, 177, 255}));
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

TEST_F(DialogsTest, TutorialEdgePages) {
    struct Case {
        int page, count;
        bool backEnabled, forwardEnabled;
        const char16_t* forwardLabel;
    };
    // A one-page tutorial is its own last page, so forward reads ＯＫ and 戻る is enabled; with no
    // pages both buttons are disabled.
    for (const Case& c : {Case{1, 1, true, true, u"ＯＫ"}, Case{0, 0, false, false, u"次へ"},
                          Case{2, 3, true, true, u"次へ"}}) {
        SCOPED_TRACE(c.count);
        // Set so the cursor's start depends only on whether a forward button is enabled.
        LastDecideByKeys = true;
        MenuDialogTutorial t(c.page, c.count, "data/img/missing.png", u"", u"", u"", false);
        EXPECT_EQ(t.backButton.enabled, c.backEnabled);
        EXPECT_EQ(t.forwardButton.enabled, c.forwardEnabled);
        EXPECT_EQ(t.forwardButton.label, c.forwardLabel);
        // With the last decide from keys the cursor starts on the forward button, if any.
        EXPECT_EQ(t.cursor.IsPlaced(), c.count != 0);
        // A page picture that cannot be loaded leaves the page without one.
        MenuDialogTutorial plain(c.page, c.count, "", u"", u"", u"", false);
        const int screen =
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
        gamelib::SetDrawTarget(screen);
        t.Draw();
        const Pixel shown = PixelAt(screen, 400, 200);
        plain.Draw();
        // A picture path that fails to load draws the same centre pixel as an empty path.
        EXPECT_EQ(shown, PixelAt(screen, 400, 200));
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::ReleasePicture(screen);
    }
}

}  // namespace
}  // namespace halvenne::uitest
