// What the date screen draws: the order of its layers (with and without the mono filter) and one
// exact picture of a mid-date frame.
#include <gtest/gtest.h>

#include "AdvSceneHarness.h"
#include "adv/ADVDrawRecorder.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "support/Screenshot.h"

namespace halvenne::advtest {
namespace {

constexpr const char* kDateScript =
    "#\n[BG]0,0,800,600,0,0,data/img/a.png\n[BG]0,0,800,600,0,0,data/img/b.png\n"
    "[Name]Bob\n[Text]Hello there.\\nThe second line.\n";

void WriteDatePictures(AdvRun& run) {
    WriteSolidPng(run.Path("data/img/a.png"), 800, 600, {200, 0, 0, 255});
    WriteBandedPng(run.Path("data/img/b.png"), 800, 600);
    WriteSolidPng(run.Path("data/img/textbox.png"), 669, 124, {20, 30, 60, 200});
    WriteSolidPng(run.Path("data/img/namebox.png"), 215, 64, {230, 230, 240, 255});
    WriteSolidPng(run.Path("data/img/commandbox.png"), 564, 56, {0, 0, 0, 128});
}

std::vector<std::string> RecordFrame(const std::string& script, int update) {
    AdvRun run(script);
    std::vector<std::string> log;
    run.Start(false, [&] {
        g_systemData->textSpeed = 1;
        WriteDatePictures(run);
    });
    run.Run(
        update,
        [&](int u) {
            if (u != update) return;
            // Everything that can show at once: the heart burst as well.
            SceneADV* s = run.scene();
            s->heartParticles.Emit(400, 300, 3, -1);
            ADVDrawRecorder::Attach(&log);
        },
        [&](int) { ADVDrawRecorder::Detach(); });
    return log;
}

TEST(DrawOrder, LayersFromTheBackgroundUpToTheCursor) {
    const std::vector<std::string> plain = {"background previous",
                                            "background current",
                                            "character 4",
                                            "character 3",
                                            "character 2",
                                            "character 1",
                                            "character 0",
                                            "girlfriend",
                                            "name box",
                                            "command box",
                                            "text box",
                                            "text",
                                            "marker",
                                            "choices",
                                            "particles",
                                            "gauge",
                                            "fade",
                                            "cursor"};
    EXPECT_EQ(RecordFrame(std::string(kDateScript) + "[Click]\n", 5), plain);

    // The mono filter greys the pictures and the text box through its own screen, drawn over
    // an unfiltered copy; choices, gauge and fade stay in colour on top.
    const std::vector<std::string> mono = {"into mono screen",
                                           "background previous",
                                           "background current",
                                           "character 4",
                                           "character 3",
                                           "character 2",
                                           "character 1",
                                           "character 0",
                                           "girlfriend",
                                           "mono screen plain",
                                           "into mono screen",
                                           "name box",
                                           "command box",
                                           "text box",
                                           "text",
                                           "marker",
                                           "mono filter",
                                           "mono screen filtered",
                                           "choices",
                                           "particles",
                                           "gauge",
                                           "fade",
                                           "cursor"};
    EXPECT_EQ(RecordFrame(std::string(kDateScript) + "[MonoFilterOn]\n[Click]\n", 5), mono);
}

TEST(DrawOrder, OverlaysAndTheHiddenBoxShowOnlyThePictures) {
    struct Case {
        const char* name;
        std::function<void(SceneADV*)> set;
        std::vector<std::string> tail;  // after the girlfriend layer
    };
    const std::vector<Case> cases = {
        {"hidden", [](SceneADV* s) { s->textBoxHidden = true; }, {"cursor"}},
        {"backlog", [](SceneADV*) { AdvRun::engine().backlogOpen = true; }, {"backlog", "cursor"}},
        {"system menu",
         [](SceneADV*) { AdvRun::engine().systemMenuOpen = true; },
         {"system menu", "cursor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvRun run(std::string(kDateScript) + "[MonoFilterOn]\n[Click]\n");
        std::vector<std::string> log;
        run.Start(false, [&] {
            g_systemData->textSpeed = 1;
            WriteDatePictures(run);
        });
        run.Run(
            5,
            [&](int u) {
                if (u == 5) {
                    c.set(run.scene());
                    ADVDrawRecorder::Attach(&log);
                }
            },
            [&](int) { ADVDrawRecorder::Detach(); });
        // In colour: the unfiltered copy is all that shows.
        std::vector<std::string> expected = {
            "into mono screen", "background previous", "background current", "character 4",
            "character 3",      "character 2",         "character 1",        "character 0",
            "girlfriend",       "mono screen plain"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(log, expected);
    }
}

TEST(DateScreen, MidDateFrameMatchesTheStoredPicture) {
    AdvRun run(std::string(kDateScript) + "[Click]\n");
    ::testing::AssertionResult same = ::testing::AssertionFailure() << "no frame was drawn";
    run.Start(false, [&] {
        g_systemData->textSpeed = 1;
        WriteDatePictures(run);
    });
    run.Run(4, nullptr, [&](int u) {
        if (u == 4) {
            same = testsupport::ScreenMatchesPng(
                run.game().workScreen(),
                testsupport::SourceDir() + "/tests/adv_scene/data/date_frame.png");
        }
    });
    EXPECT_TRUE(same);
}

}  // namespace
}  // namespace halvenne::advtest
