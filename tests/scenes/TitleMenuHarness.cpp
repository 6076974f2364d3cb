// The title-side driver of the system menu tests.
#include "TitleMenuHarness.h"

#include <gtest/gtest.h>

#include "frame/Globals.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "script/ADVEngine.h"

namespace halvenne::menutest {

// Example: ClickSteps(3, x, y) moves before update armedAt + 3 and clicks before armedAt + 4.
std::vector<Step> ClickSteps(int at, int x, int y) {
    return {{at, [x, y] { gamelib::headless::InjectMouseMove(x, y); }},
            {at + 1, [x, y] { fronttest::Click(x, y); }}};
}

int RunTitleMenu(fronttest::FrontDoorRun& run, const std::vector<Step>& steps, int updates,
                 const std::function<bool(int, Sceneタイトル&)>& check,
                 const std::function<void()>& setup) {
    run.Start([] { return std::make_unique<Sceneタイトル>(); }, setup);
    int menuAt = 0, armedAt = 0, last = -1;
    // Up to 600 updates are allowed for the menu to arm, then `updates` more for the steps.
    run.Run(
        600 + updates,
        [&](int u) {
            // Two updates after the title menu stands, the close icon is hovered and then clicked,
            // which arms the system menu.
            if (menuAt && u == menuAt + 1)
                gamelib::headless::InjectMouseMove(kCloseIconX, kCloseIconY);
            if (menuAt && u == menuAt + 2) fronttest::Click(kCloseIconX, kCloseIconY);
            if (!armedAt) return;
            for (const Step& s : steps)
                if (u == armedAt + s.at) s.input();
        },
        [&](int u) {
            auto* title = run.scene<Sceneタイトル>();
            if (!title) return false;
            if (!menuAt && title->phase == Sceneタイトル::kMenu) menuAt = u;
            if (!armedAt && title->systemMenu.armed) armedAt = u;
            // Before arming, the run gives up after update 600.
            if (!armedAt) return u < 600;
            // The arming update is u = 0; the run ends once last reaches `updates` or check
            // returns false.
            last = u - armedAt;
            return last < updates && check(last, *title);
        });
    EXPECT_NE(armedAt, 0) << "the system menu never opened";
    // Stays -1 if the menu never armed.
    return last;
}

}  // namespace halvenne::menutest
