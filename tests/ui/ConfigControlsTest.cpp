// The small controls of the system menu's panels: the sounds of tabs, mini buttons, radio buttons
// and the check box, and a radio group in which exactly one button is checked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "frame/AbsObjButton.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "ui/ObjCheckBox.h"
#include "ui/ObjMenuTabButton.h"
#include "ui/ObjMiniButton.h"
#include "ui/ObjRadioButton.h"

namespace halvenne::uitest {
namespace {

using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

constexpr char kMove[] = "data/se/move.wav";
constexpr char kOk[] = "data/se/ok.wav";

class ConfigControlsTest : public ButtonLayerFixture {
  protected:
    void SetUp() override {
        ButtonLayerFixture::SetUp();
        InjectMouseMove(790, 590);  // away from every control
        Poll();
    }
    int currentTab = 0;
};

// Hovering plays the hover sound, a click the decide sound, and neither plays the other's.
TEST_F(ConfigControlsTest, EachControlPlaysItsHoverAndDecideSounds) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<AbsObjButton>()> make;
        const char* hover;
        const char* decide;
    };
    const Case cases[] = {
        {"tab",
         [&] {
             return std::make_unique<ObjMenuTabButton>(0, 100, 100, 295, 132, u"音量", 19,
                                                       &currentTab, &layer);
         },
         kMove, kOk},
        {"mini button",
         [&] { return std::make_unique<ObjMiniButton>(0, 100, 100, u"適用", 26, &layer); }, kMove,
         kMove},
        {"radio button",
         [&] { return std::make_unique<ObjRadioButton>(0, 100, 100, u"640×480", true, &layer); },
         kMove, kMove},
        {"check box",
         [&] {
             return std::make_unique<ObjCheckBox>(0, 100, 100, 378, 126, 0, &layer, true,
                                                  u"一定時間操作が無ければ非表示", false);
         },
         kMove, kMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AbsObjButton> control = c.make();
        StopAllEffects();
        InjectMouseMove(150, 110);
        Step(*control);
        EXPECT_EQ(control->state, kButtonSelected);
        EXPECT_TRUE(Playing(c.hover));
        EXPECT_FALSE(Playing(kOk));
        StopAllEffects();
        InjectMouseClick(gamelib::kMouseLeft, 150, 110);
        Step(*control);
        EXPECT_EQ(control->state, kButtonPushed);
        EXPECT_TRUE(Playing(c.decide));
        EXPECT_EQ(Playing(kOk), std::string(c.decide) == kOk);
        EXPECT_EQ(Playing(kMove), std::string(c.decide) == kMove);
        TakeEvents();
        LockedButtonId = -1;
    }
}

// Four radio buttons in one group, the third disabled: after every press, by a click or by a
// decide key, exactly one is checked, and never the disabled one.
TEST_F(ConfigControlsTest, ExactlyOneRadioOfAGroupIsCheckedAfterAnyPress) {
    ObjRadioButton first(0, 100, 100, u"640×480", true, &layer);
    ObjRadioButton second(1, 100, 140, u"800×600（推奨）", false, &layer);
    ObjRadioButton disabled(2, 100, 180, u"1200×900", false, &layer, false);
    ObjRadioButton last(3, 100, 220, u"フルスクリーン", false, &layer);
    first.JoinGroup(second);
    first.JoinGroup(disabled);
    first.JoinGroup(last);
    ObjRadioButton* radios[] = {&first, &second, &disabled, &last};
    struct Press {
        const char* name;
        std::function<void()> act;
        int checked;  // which one is checked afterwards
    };
    const Press presses[] = {
        {"click the second", [] { InjectMouseClick(gamelib::kMouseLeft, 150, 150); }, 1},
        {"click the last", [] { InjectMouseClick(gamelib::kMouseLeft, 150, 230); }, 3},
        {"click the disabled one", [] { InjectMouseClick(gamelib::kMouseLeft, 150, 190); }, 3},
        {"decide the disabled one", [&] { disabled.Press(); }, 3},
        {"click the first", [] { InjectMouseClick(gamelib::kMouseLeft, 150, 110); }, 0},
        {"click the checked one again", [] { InjectMouseClick(gamelib::kMouseLeft, 150, 110); }, 0},
        {"decide the last", [&] { last.Press(); }, 3},
    };
    EXPECT_TRUE(first.checked);
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        p.act();
        Step(first, second, disabled, last);
        // The press animations end before the next press.
        for (int i = 0; i < 8; ++i) Step(first, second, disabled, last);
        std::vector<bool> checked;
        for (ObjRadioButton* r : radios) checked.push_back(r->checked);
        std::vector<bool> expected(4, false);
        expected[size_t(p.checked)] = true;
        EXPECT_EQ(checked, expected);
        TakeEvents();
    }
}

}  // namespace
}  // namespace halvenne::uitest
