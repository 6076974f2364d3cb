// The two sliders and the scroll bar: where their knobs sit, how keys, pad and the mouse move
// them, the button lock of a drag, and the bounds of a view whose content fits.
#include <vector>

#include "UiTestSupport.h"
#include "frame/Globals.h"
#include "frame/MouseState.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "ui/MenuEvent.h"
#include "ui/ObjTextSpeedBar.h"
#include "ui/ObjVolumeBar.h"
#include "ui/ScrollBar.h"

namespace halvenne::uitest {
namespace {

using gamelib::headless::InjectKey;
using gamelib::headless::InjectMouseButton;
using gamelib::headless::InjectMouseMove;
using gamelib::headless::InjectMouseWheel;

constexpr int kX = 100, kY = 100;  // every slider's top-left here
constexpr int kKeyUp = gamelib::kKeyUp;

class SlidersTest : public ButtonLayerFixture {
  protected:
    void SetUp() override {
        ButtonLayerFixture::SetUp();
        InjectMouseMove(790, 590);
        Poll();
    }
    // The mouse over the knob's centre, so the slider is selected.
    template <typename Bar>
    void HoverKnob(Bar& bar) {
        InjectMouseMove(bar.knob.left + 15, bar.knob.top + 15);
    }
    // One update of a scroll bar as its owner runs it.
    static void StepBar(ScrollBar& bar) {
        Poll();
        UpdateMouseIdle();
        bar.Update();
    }
};

TEST_F(SlidersTest, TextSpeedStopsFollowTheSettingWithTheFastEndOnTop) {
    struct Case {
        int setting;
        int stop;
        const char16_t* label;
    };
    for (const Case& c : {Case{3, 3, u"普通"}, Case{0, 5, u"速い"}, Case{9, 1, u"遅い"},
                          Case{1, 5, u"速い"}, Case{4, 2, u"やや遅い"}}) {
        SCOPED_TRACE(c.setting);
        ObjTextSpeedBar bar(0, kX, kY, c.setting, true, &layer);
        EXPECT_EQ(bar.stop, c.stop);
        EXPECT_EQ(std::u16string(ObjTextSpeedBar::StopLabel(bar.stop)), c.label);
        // 56 pixels a stop below the top stop's knob at (x + 27, y + 24).
        EXPECT_EQ(bar.knob.left, kX + 27);
        EXPECT_EQ(bar.knob.top, kY + 24 + (5 - c.stop) * 56);
        EXPECT_EQ(bar.knob.bottom - bar.knob.top, 30);
    }
}

TEST_F(SlidersTest, OnlyTheKnobOfASliderIsAHitArea) {
    ObjTextSpeedBar speed(0, kX, kY, 3, true, &layer);
    ObjVolumeBar volume(1, 300, kY, 0, 100, 50, true, &layer);
    for (auto* bar : std::vector<AbsObjButton*>{&speed, &volume}) {
        const ScreenRect knob = *(bar == &speed ? &speed.knob : &volume.knob);
        InjectMouseMove(bar->left + 5, bar->top + 5);  // inside the slider, off the knob
        Step(speed, volume);
        EXPECT_EQ(bar->state, kButtonIdle);
        InjectMouseMove(knob.left + 1, knob.bottom - 1);
        Step(speed, volume);
        EXPECT_EQ(bar->state, kButtonSelected);
    }
}

TEST_F(SlidersTest, AHeldKeyStepsTheTextSpeedEveryFifthUpdateAndTheVolumeEveryUpdate) {
    ObjTextSpeedBar speed(0, kX, kY, 5, true, &layer);  // stop 1
    HoverKnob(speed);
    Step(speed);
    InjectKey(kKeyUp, true);
    std::vector<int> stops;
    for (int u = 1; u <= 12; ++u) {
        HoverKnob(speed);  // the knob moves away under the mouse
        Step(speed);
        stops.push_back(speed.stop);
    }
    InjectKey(kKeyUp, false);
    EXPECT_EQ(stops, (std::vector<int>{2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4}));

    ObjVolumeBar volume(1, 300, kY, 0, 100, 10, true, &layer);
    std::vector<int> values;
    for (int u = 1; u <= 40; ++u) {
        HoverKnob(volume);
        if (u == 2) InjectKey(0x1F, true);  // S: down, once an update
        Step(volume);
        values.push_back(volume.value);
    }
    InjectKey(0x1F, false);
    EXPECT_EQ(values[1], 9);
    EXPECT_EQ(values[10], 0);
    EXPECT_EQ(values.back(), 0);  // held at the end of the range
}

TEST_F(SlidersTest, ADragHoldsTheLockAndCommitsOnRelease) {
    ObjVolumeBar volume(1, 300, kY, 0, 100, 0, true, &layer);
    const int px = volume.knob.left + 15, py = volume.knob.top + 15;
    InjectMouseButton(gamelib::kMouseLeft, px, py, true);
    Step(volume);
    EXPECT_EQ(LockedButtonId, 1);
    EXPECT_EQ(volume.dragReport, ObjVolumeBar::kDragBegan);
    EXPECT_EQ(TakeEvents(), std::vector<int>{kEventSlider});
    // 112 pixels up over the 224-pixel travel of 0..100: half the range, shown, not stored.
    InjectMouseMove(px, py - 112);
    Step(volume);
    EXPECT_EQ(volume.ShownValue(), 50);
    EXPECT_EQ(volume.value, 0);
    EXPECT_EQ(LockedButtonId, 1);
    InjectMouseMove(px, py - 400);  // past the end
    Step(volume);
    EXPECT_EQ(volume.ShownValue(), 100);
    InjectMouseMove(px, py - 112);
    Step(volume);
    // The release commits what the drag showed last.
    InjectMouseButton(gamelib::kMouseLeft, px, py - 112, false);
    Step(volume);
    EXPECT_EQ(volume.value, 50);
    EXPECT_EQ(volume.dragReport, ObjVolumeBar::kDragEnded);
    EXPECT_EQ(LockedButtonId, -1);

    ObjTextSpeedBar speed(0, kX, kY, 5, true, &layer);  // stop 1 at the bottom
    const int sx = speed.knob.left + 15, sy = speed.knob.top + 15;
    InjectMouseButton(gamelib::kMouseLeft, sx, sy, true);
    Step(speed);
    EXPECT_EQ(LockedButtonId, 0);
    InjectMouseMove(sx, sy - 120);  // a little over two stops
    Step(speed);
    EXPECT_EQ(speed.ShownStop(), 3);
    InjectMouseButton(gamelib::kMouseLeft, sx, sy - 120, false);
    Step(speed);
    EXPECT_EQ(speed.stop, 3);
    EXPECT_EQ(LockedButtonId, -1);
}

TEST_F(SlidersTest, AKeyDecideOnAVolumeBarIsReportedWithoutADrag) {
    ObjVolumeBar volume(0, 300, kY, 0, 100, 30, true, &layer);
    layer.cursorGrid = {1, 1, {0}};
    layer.cursor.Place(0, 0);
    InjectKey(gamelib::kKeyReturn, true);
    Step(volume);
    InjectKey(gamelib::kKeyReturn, false);
    EXPECT_TRUE(volume.keyDecided);
    EXPECT_FALSE(volume.dragging);
    EXPECT_EQ(LockedButtonId, -1);
}

TEST_F(SlidersTest, AVolumeBarWithoutARangeIsInert) {
    ObjVolumeBar volume(0, 300, kY, 40, 40, 90, true, &layer);
    EXPECT_EQ(volume.value, 40);
    LockedButtonId = 0;  // even a lock it holds is given back
    Step(volume);
    EXPECT_EQ(LockedButtonId, -1);
    InjectMouseButton(gamelib::kMouseLeft, volume.knob.left + 5, volume.knob.top + 5, true);
    InjectKey(kKeyUp, true);
    Step(volume);
    InjectKey(kKeyUp, false);
    EXPECT_EQ(volume.value, 40);
    EXPECT_EQ(LockedButtonId, -1);
    EXPECT_TRUE(TakeEvents().empty());

    const int screen =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true);
    gamelib::SetDrawTarget(screen);
    volume.Draw();
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(screen, &px, &w, &h));
    for (const gamelib::Pixel& p : px) ASSERT_EQ(p.a, 0) << "a bar without a range drew";
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(screen);
}

// A licence-viewer-sized scroll bar: a 500-pixel track.
ScrollBar MakeBar(int content, int view) {
    ScrollBar bar;
    bar.Configure(content, view, {727, 20, 747, 520});
    return bar;
}

TEST_F(SlidersTest, ScrollBarMovesByWheelKeysAndPadWithinItsRange) {
    ScrollBar bar = MakeBar(2000, 500);
    EXPECT_EQ(bar.thumbHeight, 125);
    EXPECT_EQ(bar.range, 375);
    InjectMouseWheel(-3);  // towards the user: down
    StepBar(bar);
    EXPECT_EQ(bar.offset, 30);
    EXPECT_EQ(bar.ContentOffset(), 120);  // four content pixels a thumb pixel
    InjectMouseWheel(5);
    StepBar(bar);
    EXPECT_EQ(bar.offset, 0);

    struct KeyCase {
        int key;
        int change;
    };
    for (const KeyCase& k : {KeyCase{gamelib::kKeyDown, 10}, KeyCase{0x1F, 10},
                             KeyCase{gamelib::kKeyUp, -10}, KeyCase{0x11, -10}}) {
        SCOPED_TRACE(k.key);
        bar.offset = 100;
        InjectKey(k.key, true);
        StepBar(bar);
        StepBar(bar);  // held: it moves on every update
        InjectKey(k.key, false);
        EXPECT_EQ(bar.offset, 100 + 2 * k.change);
    }
}

TEST_F(SlidersTest, ScrollBarThumbDragStopsAtTheEndsOfTheTrack) {
    ScrollBar bar = MakeBar(2000, 500);
    bar.offset = 100;
    InjectMouseButton(gamelib::kMouseLeft, 735, 20 + 100 + 10, true);  // on the thumb
    StepBar(bar);
    EXPECT_TRUE(bar.dragging);
    InjectMouseMove(735, 590);
    StepBar(bar);
    EXPECT_EQ(bar.ShownOffset(), bar.range);
    EXPECT_EQ(bar.offset, 100);  // not taken before the release
    InjectMouseMove(735, 0);
    StepBar(bar);
    EXPECT_EQ(bar.ShownOffset(), 0);
    InjectMouseButton(gamelib::kMouseLeft, 735, 0, false);
    StepBar(bar);
    EXPECT_FALSE(bar.dragging);
    EXPECT_EQ(bar.offset, 0);

    // A press on the track beside the thumb starts no drag.
    InjectMouseButton(gamelib::kMouseLeft, 735, 400, true);
    StepBar(bar);
    EXPECT_FALSE(bar.dragging);
    InjectMouseButton(gamelib::kMouseLeft, 735, 400, false);
}

TEST_F(SlidersTest, ScrollViewWhoseContentFitsHasNoTravel) {
    for (int content : {0, 300, 500}) {
        SCOPED_TRACE(content);
        ScrollBar bar = MakeBar(content, 504);
        EXPECT_EQ(bar.range, 0);
        InjectMouseWheel(-4);
        InjectKey(gamelib::kKeyDown, true);
        StepBar(bar);
        InjectKey(gamelib::kKeyDown, false);
        EXPECT_EQ(bar.offset, 0);
        EXPECT_EQ(bar.ContentOffset(), 0);
    }
    ScrollBar empty;
    empty.Configure(10, 504, {0, 0, 0, 0});  // an empty track: nothing divides by zero
    EXPECT_EQ(empty.ContentOffset(), 0);
}

}  // namespace
}  // namespace halvenne::uitest
