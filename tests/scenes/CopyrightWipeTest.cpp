// The copyright notice's wipe works only where a step can change a pixel: a few of its frames
// must be exactly their pictures, and the areas it works on must hold every pixel of its rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FrontDoorHarness.h"
#include "frame/Globals.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneCopyright.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace halvenne::fronttest {
namespace {

std::string Reference(const std::string& name) {
    return testsupport::SourceDir() + "/tests/scenes/reference/" + name;
}

// A few frames of the wipe, each exactly as its picture shows it: the ring alone over the title
// picture, the white page once the outer edge is past it, the ring cut from inside, the update
// after a graphics reset that came while both edges moved, the last of the ring, and the notice
// alone.
TEST(CopyrightWipe, FramesMatchTheirPicturesAlsoAcrossAGraphicsReset) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneCopyright>(false); });
    SceneCopyright scene(false);
    const std::map<int, std::string> pictures = {{6, "copyright_wipe_06.png"},
                                                 {12, "copyright_wipe_12.png"},
                                                 {18, "copyright_wipe_18.png"},
                                                 {24, "copyright_wipe_24.png"},
                                                 {30, "copyright_wipe_30.png"}};
    const int frame =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    for (int update = 1; update <= 30; ++update) {
        SCOPED_TRACE(update);
        if (update == 17) {
            GraphicsResetPending = true;
            scene.RestoreGraphics();
            GraphicsResetPending = false;
        }
        scene.waitCount = 0.0f;  // stays on the notice
        scene.Update();
        const auto picture = pictures.find(update);
        if (picture == pictures.end()) continue;
        gamelib::SetDrawTarget(frame);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::ClearDrawTarget();
        scene.Draw();
        EXPECT_TRUE(testsupport::ScreenMatchesPng(frame, Reference(picture->second)));
    }
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(frame);
}

// The areas the wipe works on never overlap (a pixel drawn twice in one step would change)
// and hold every pixel of the rings they are asked for.
TEST(CopyrightWipe, AnnulusAreasAreDisjointAndHoldTheirRings) {
    const std::vector<std::vector<std::pair<float, float>>> cases = {
        {{-2.0f, 30.0f}},
        {{200.0f, 240.0f}},
        {{480.0f, 700.0f}},
        {{100.0f, 130.0f}, {300.0f, 340.0f}},
        {{100.0f, 320.0f}, {300.0f, 340.0f}},
    };
    for (const auto& rings : cases) {
        SCOPED_TRACE(rings.front().second);
        std::vector<int> hits(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight, 0);
        for (const SceneCopyright::Area& a : SceneCopyright::AnnulusAreas(rings)) {
            ASSERT_TRUE(a.x0 >= 0 && a.y0 >= 0 && a.x1 <= gamelib::kWorkScreenWidth &&
                        a.y1 <= gamelib::kWorkScreenHeight && a.x0 < a.x1 && a.y0 < a.y1);
            for (int y = a.y0; y < a.y1; ++y)
                for (int x = a.x0; x < a.x1; ++x) ++hits[size_t(y * gamelib::kWorkScreenWidth + x)];
        }
        for (int y = 0; y < gamelib::kWorkScreenHeight; ++y)
            for (int x = 0; x < gamelib::kWorkScreenWidth; ++x) {
                const int h = hits[size_t(y * gamelib::kWorkScreenWidth + x)];
                ASSERT_LE(h, 1) << x << "," << y;
                // The pixel's nearest and farthest distance from the centre.
                const float nx = std::max({400.0f - float(x + 1), 0.0f, float(x) - 400.0f});
                const float ny = std::max({300.0f - float(y + 1), 0.0f, float(y) - 300.0f});
                const float fx =
                    std::max(std::abs(float(x) - 400.0f), std::abs(float(x + 1) - 400.0f));
                const float fy =
                    std::max(std::abs(float(y) - 300.0f), std::abs(float(y + 1) - 300.0f));
                const float nearest = std::hypot(nx, ny), farthest = std::hypot(fx, fy);
                for (const auto& [inner, outer] : rings) {
                    const bool inRing = farthest >= inner && nearest <= outer;
                    ASSERT_TRUE(!inRing || h == 1) << x << "," << y;
                }
            }
    }
}

}  // namespace
}  // namespace halvenne::fronttest
