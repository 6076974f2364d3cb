// The demo date of the data generator played by a clicking player, headless: every command it
// uses runs, nothing stalls, and the date reaches the scenes it leaves for.
#include <gtest/gtest.h>

#include "AdvSceneHarness.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Input.h"

namespace halvenne::advtest {
namespace {

// Plays from a label (empty: the start) until the date leaves its scene; returns the update
// of the switch, 0 when it never came.
int PlayUntilSceneSwitch(const std::u16string& label, int limit, uint32_t* chunkReached) {
    const std::string script =
        testsupport::ReadFile(testsupport::RuntimeDir() + "/data/script.dat");
    if (script.empty()) return -1;
    AdvRun run(script);
    run.File("data/.keep", "");
    run.LinkDemoData();
    int switchedAt = 0;
    run.Start(false, [] {
        g_systemData->textSpeed = 2;
        g_systemData->heartPoints = 100;
    });
    run.Run(
        limit,
        [&](int u) {
            if (u == 1 && !label.empty()) AdvRun::engine().SelectChoice(label, u"", u"");
            // A click every few updates on the first choice's place: it reveals and advances
            // the text as well as it picks a choice.
            if (u % 6 == 2)
                gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 118, true);
            if (u % 6 == 4)
                gamelib::headless::InjectMouseButton(gamelib::kMouseLeft, 400, 118, false);
        },
        [&](int u) {
            if (switchedAt != 0) return;
            if (run.scene()) {
                *chunkReached = std::max(*chunkReached, AdvRun::engine().currentChunk);
            } else {
                switchedAt = u;
            }
        });
    return switchedAt;
}

TEST(DemoDate, PlaysToTheDreamAndFromTheMeetingOn) {
    uint32_t chunk = 0;
    const int dreamAt = PlayUntilSceneSwitch(u"", 3000, &chunk);
    if (dreamAt == -1) GTEST_SKIP() << "the demo data has not been generated";
    EXPECT_GT(dreamAt, 0) << "stopped in chunk " << chunk;

    chunk = 0;
    const int laterAt = PlayUntilSceneSwitch(u"meet", 6000, &chunk);
    EXPECT_GT(laterAt, 0) << "stopped in chunk " << chunk;
}

}  // namespace
}  // namespace halvenne::advtest
