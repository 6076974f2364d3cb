// The date under its overlays as the game shows it: the backlog and the system menu draw the date
// once into a spare off-screen and copy it while they stay open, and every frame, drawn again
// only where it changed, equals the whole frame drawn at once.
#include <gtest/gtest.h>

#include <string>

#include "AdvSceneHarness.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "support/RecordedFrame.h"
#include "ui/MenuSystem.h"

namespace halvenne::advtest {
namespace {

using gamelib::headless::InjectKeyTap;
using gamelib::headless::InjectMouseClick;
using gamelib::headless::InjectMouseMove;

constexpr int kTabX = MenuSystem::TabCentre(0).x;
constexpr int TabY(int id) {
    return MenuSystem::TabCentre(id).y;
}

TEST(RecordedOverlays, EveryFrameUnderTheBacklogAndTheSystemMenuEqualsTheWholeFrame) {
    std::string script;
    for (int k = 0; k < 6; ++k)
        script += "#\n[Name]n\n[Text]line " + std::to_string(k) + "\n[Click]\n";
    AdvRun run(script);
    run.LinkDemoData();
    run.Start(false, [] { g_systemData->Modify().textSpeed = 1; });
    int checked = 0;
    bool backlogSeen = false, keysSeen = false;
    run.Run(
        70,
        [&](int u) {
            switch (u) {
                case 4:
                case 8:
                case 12:
                    InjectKeyTap(kKeyEnter);
                    break;
                case 16:  // the backlog over three entries, scrolled up twice, closed
                    InjectKeyTap(kKeyBacklog);
                    break;
                case 20:
                case 23:
                    gamelib::headless::InjectMouseWheel(1);
                    break;
                case 27:
                    InjectKeyTap(kKeyCancel);
                    break;
                case 32:  // the system menu: a hovered tab, the key panel, a graphics reset,
                          // the volume panel, closed
                    InjectKeyTap(kKeySystem);
                    break;
                case 36:
                    InjectMouseMove(kTabX, TabY(3));
                    break;
                case 38:
                    InjectMouseClick(gamelib::kMouseLeft, kTabX, TabY(3));
                    break;
                case 44:
                    GraphicsResetPending = true;
                    break;
                case 48:
                    InjectMouseMove(kTabX, TabY(0));
                    break;
                case 50:
                    InjectMouseClick(gamelib::kMouseLeft, kTabX, TabY(0));
                    break;
                case 58:
                    InjectKeyTap(kKeySystem);
                    break;
                default:
                    break;
            }
        },
        [&](int u) {
            backlogSeen = backlogSeen || run.scene()->modes.backlogOpen;
            keysSeen = keysSeen || (run.scene()->modes.systemMenuOpen &&
                                    run.scene()->systemMenu.currentTab == MenuSystem::kTabKeys);
            const std::string found =
                testsupport::RecordedFrameProblems(run.game(), "date_overlay_" + std::to_string(u));
            EXPECT_EQ(found, "") << "update " << u;
            ++checked;
            if (!found.empty()) run.Stop();
        });
    EXPECT_EQ(checked, 70);
    EXPECT_TRUE(backlogSeen);
    EXPECT_TRUE(keysSeen);
}

}  // namespace
}  // namespace halvenne::advtest
