// The system, menu and icon buttons: press animations and their locks, sounds, and the shared
// recoloured pictures.
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "frame/AbsControlWindow.h"
#include "frame/MouseCursorState.h"
#include "frame/NamedScreenRegistry.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "ui/MenuEvent.h"
#include "ui/Objシステムボタン.h"
#include "ui/Objメニューボタン.h"
#include "ui/Obj設定アイコンボタン.h"

namespace halvenne::uitest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

// After the base setup the mouse is parked at (790, 590) and polled once, so no button starts out
// hovered.
class ButtonsTest : public ButtonLayerFixture {
  protected:
    void SetUp() override {
        ButtonLayerFixture::SetUp();
        InjectMouseMove(790, 590);  // away from every button
        Poll();
    }
};

TEST_F(ButtonsTest, SystemButtonSquashesForSixUpdatesHoldingTheLock) {
    Objシステムボタン a(0, 100, 100, u"ＯＫ", kEventOk, &layer);
    Objシステムボタン b(1, 100, 200, u"戻る", kEventBack, &layer);
    // (150, 120) falls inside button a at (100, 100) and not inside b at (100, 200).
    InjectMouseClick(gamelib::kMouseLeft, 150, 120);
    Step(a, b);
    EXPECT_EQ(a.state, kButtonPushed);
    EXPECT_TRUE(Playing("data/se/ok.wav"));
    EXPECT_FALSE(Playing("data/se/cansel.wav"));
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventOk});  // posted at once
    // The pressed button's id stays in LockedButtonId while its squash runs.
    EXPECT_EQ(LockedButtonId, 0);

    // Another button under the mouse stays idle while the lock is held.
    InjectMouseMove(150, 220);
    // These are the squash offsets for updates two through six after the press; the sixth update
    // ends the animation.
    const std::vector<float> values = {6.4f, 12.8f, -19.2f, -6.4f, 6.4f};
    for (float v : values) {
        Step(a, b);
        EXPECT_TRUE(a.animating);
        EXPECT_FALSE(a.finished);
        EXPECT_NEAR(a.animationValue, v, 1e-4);
        EXPECT_EQ(b.state, kButtonIdle);
    }
    Step(a, b);  // the sixth update after the press
    EXPECT_FALSE(a.animating);
    EXPECT_TRUE(a.finished);
    // Finishing the animation gives up the lock, yet b waits one more update before it reacts to
    // the mouse.
    EXPECT_EQ(LockedButtonId, -1);
    Step(a, b);
    EXPECT_EQ(b.state, kButtonSelected);
    EXPECT_TRUE(a.finished);  // only a re-arm clears it
    a.Rearm();
    EXPECT_FALSE(a.finished);
    EXPECT_EQ(a.state, kButtonIdle);
}

// The No and Back codes play cansel.wav and Yes plays ok.wav; each button posts its own code.
TEST_F(ButtonsTest, DecideSoundFollowsTheEventCode) {
    struct Case {
        int code;
        const char* sound;
    };
    for (const Case& c :
         {Case{kEventNo, "data/se/cansel.wav"}, Case{kEventBack, "data/se/cansel.wav"},
          Case{kEventYes, "data/se/ok.wav"}}) {
        SCOPED_TRACE(c.code);
        // Effects are stopped first so that Playing sees only this case's sound.
        StopAllEffects();
        Objシステムボタン button(0, 100, 100, u"はい", c.code, &layer);
        button.Press();
        Step(button);
        EXPECT_TRUE(Playing(c.sound));
        EXPECT_EQ(TakeEvents(), std::vector<int>{c.code});
        // Each press leaves the lock at 0; it is cleared by hand so every case starts unlocked.
        LockedButtonId = -1;
    }
}

TEST_F(ButtonsTest, HoverPlaysTheMoveSoundOnce) {
    Objシステムボタン a(0, 100, 100, u"ＯＫ", kEventOk, &layer);
    InjectMouseMove(150, 120);
    Step(a);
    EXPECT_EQ(a.state, kButtonSelected);
    EXPECT_TRUE(Playing("data/se/move.wav"));
    // After the first hover, staying on the same button must not play the move sound again.
    StopAllEffects();
    Step(a);
    EXPECT_FALSE(Playing("data/se/move.wav"));
}

// For each of two presses, the glow takes eight updates after the press, and the second press
// starts with sizeAngle at 30 instead of 0.
TEST_F(ButtonsTest, MenuButtonGlowRunsEightUpdatesAndStartsWiderNextTime) {
    Objメニューボタン m(0, 100, 100, u"はじめから", kEventNewGame, &layer);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        m.Press();
        Step(m);
        EXPECT_EQ(TakeEvents(), std::vector<int>{kEventNewGame});
        EXPECT_EQ(LockedButtonId, 0);
        const int startSize = m.sizeAngle;
        EXPECT_EQ(startSize, press == 0 ? 0 : 30);
        // alphaAngle drops by 14 on each update, from 76 down to -8; the eighth update after the
        // press then finishes.
        const std::vector<int> alpha = {76, 62, 48, 34, 20, 6, -8};
        for (int a : alpha) {
            Step(m);
            EXPECT_EQ(m.alphaAngle, a);
            EXPECT_FALSE(m.finished);
        }
        Step(m);
        EXPECT_TRUE(m.finished);
        EXPECT_FALSE(m.animating);
        EXPECT_EQ(LockedButtonId, -1);
        // The button must be re-armed before it can be pressed again.
        m.Rearm();
    }
}

// An icon button posts its code on the press but never sets LockedButtonId.
TEST_F(ButtonsTest, IconButtonPostsAtOnceWithoutLock) {
    Obj設定アイコンボタン close(0, 100, 100, kEventBack, &layer);
    Obj設定アイコンボタン other(1, 200, 100, kEventSystemMenu, &layer);
    // (110, 110) lies on close at (100, 100) and not on other at (200, 100).
    InjectMouseClick(gamelib::kMouseLeft, 110, 110);
    Step(close, other);
    EXPECT_EQ(close.state, kButtonPushed);
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventBack});
    EXPECT_EQ(LockedButtonId, -1);
    EXPECT_TRUE(Playing("data/se/cansel.wav"));
    // The next update already lets another button be hovered.
    InjectMouseMove(210, 110);
    Step(close, other);
    EXPECT_EQ(other.state, kButtonSelected);
}

// Every pixel of the greyed picture is grey, and the transparent pixels of what it was made
// from stay transparent.
void ExpectGreyedFrom(gamelib::PictureRef greyed, gamelib::PictureRef source) {
    std::vector<Pixel> g, s;
    int gw = 0, gh = 0, sw = 0, sh = 0;
    ASSERT_TRUE(gamelib::ReadPixels(greyed, &g, &gw, &gh));
    ASSERT_TRUE(gamelib::ReadPixels(source, &s, &sw, &sh));
    int opaque = 0;
    for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
            // The greyed picture is indexed with its own width gw and the source with sw.
            const Pixel p = g[size_t(y * gw + x)];
            ASSERT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
            if (s[size_t(y * sw + x)].a == 0) {
                ASSERT_EQ(p.a, 0) << x << "," << y;
            }
            if (p.a == 255) ++opaque;
        }
    // Requiring more than half the pixels to be fully opaque rules out a picture that is blank or
    // fully transparent.
    EXPECT_GT(opaque, gw * gh / 2);  // the body is there, not an empty screen
}

TEST_F(ButtonsTest, GreyedPicturesAreGreyWithTransparentCorners) {
    // The trailing false creates both buttons disabled, which builds their greyed shared pictures.
    Objシステムボタン s(0, 100, 100, u"ＯＫ", kEventOk, &layer, false);
    Objメニューボタン m(1, 100, 200, u"はじめから", kEventNewGame, &layer, false);
    EXPECT_EQ(s.state, kButtonDisabled);
    ExpectGreyedFrom(FindNamedScreen(u"OBJSYSTEMBUTTON_INVALID"),
                     FindNamedScreen(u"OBJSYSTEMBUTTON_PINK"));
    // The disabled system button draws the grey picture with a light grey label.
    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    gamelib::SetDrawTarget(screen);
    gamelib::ClearDrawTarget();
    s.Draw();
    // (105, 121) lies inside the body of the button drawn at (100, 100).
    const Pixel mid = PixelAt(screen, 100 + 5, 100 + 21);
    EXPECT_TRUE(mid.r == mid.g && mid.g == mid.b);
    EXPECT_EQ(mid.a, 255);
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

// The pink picture is a shared named screen: a second button reuses the same object and renders it
// again, and RestoreGraphics does the same.
TEST_F(ButtonsTest, SharedPicturesAreMadeOnceAndRenderedAgainByEveryButton) {
    Objシステムボタン first(0, 100, 100, u"ＯＫ", kEventOk, &layer);
    const gamelib::SharedScreen pink = FindNamedScreen(u"OBJSYSTEMBUTTON_PINK");
    ASSERT_NE(pink, nullptr);
    const Pixel before = PixelAt(pink, 86, 21);
    // A lost picture (as after a graphics reset) comes back from the next button or a restore.
    ASSERT_TRUE(gamelib::WritePixels(pink, std::vector<Pixel>(172 * 86)));
    Objシステムボタン second(1, 100, 200, u"はい", kEventYes, &layer);
    // The second button must reuse the same named screen and bring back its pixels.
    EXPECT_EQ(FindNamedScreen(u"OBJSYSTEMBUTTON_PINK"), pink);
    EXPECT_EQ(PixelAt(pink, 86, 21), before);
    ASSERT_TRUE(gamelib::WritePixels(pink, std::vector<Pixel>(172 * 86)));
    first.RestoreGraphics();
    EXPECT_EQ(PixelAt(pink, 86, 21), before);
}

// Kind 9 is not a known icon, and the third case is disabled; in both, only the backing may be
// drawn.
TEST_F(ButtonsTest, IconOfUnknownKindOrDisabledShowsOnlyTheWhiteBacking) {
    const int screen = gamelib::CreateScreen(100, 100, true);
    struct Case {
        int kind;
        bool enabled;
        bool iconDrawn;
    };
    for (const Case& c : {Case{kEventSystemMenu, true, true}, Case{9, true, false},
                          Case{kEventSystemMenu, false, false}}) {
        SCOPED_TRACE(c.kind);
        Obj設定アイコンボタン icon(0, 10, 10, c.kind, &layer, c.enabled);
        gamelib::SetDrawTarget(screen);
        gamelib::ClearDrawTarget();
        icon.Draw();
        std::vector<Pixel> px;
        int w, h;
        ASSERT_TRUE(gamelib::ReadPixels(screen, &px, &w, &h));
        bool onlyBacking = true;
        // The icon drawn at (10, 10) covers the 27 x 27 square up to x and y 36; any pixel there
        // other than the {200, 200, 200, 200} backing means an icon was drawn.
        for (int y = 10; y < 37; ++y)
            for (int x = 10; x < 37; ++x)
                if (px[size_t(y * w + x)] != Pixel{200, 200, 200, 200}) onlyBacking = false;
        EXPECT_EQ(!onlyBacking, c.iconDrawn);
        // (9, 9) lies just outside the backing and must stay transparent after the clear.
        EXPECT_EQ(PixelAt(screen, 9, 9).a, 0);
    }
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

}  // namespace
}  // namespace halvenne::uitest
