// The copyright notice's wipe works only where a step can change a pixel; its ring screen and
// every frame must be exactly those of the wipe drawn over the whole screen at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "FrontDoorHarness.h"
#include "adv/DegreeSine.h"
#include "frame/Globals.h"
#include "frame/MouseCursorState.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneCopyright.h"

namespace halvenne::fronttest {
namespace {

using gamelib::Pixel;

constexpr uint32_t kRing = gamelib::MakeColor(212, 91, 152);
constexpr uint32_t kLight = gamelib::MakeColor(255, 192, 224);
constexpr uint32_t kWhite = gamelib::MakeColor(255, 255, 255);
constexpr uint32_t kMaskOff = gamelib::MakeColor(255, 0, 255);

float Radius(int step) {
    return DegreeSine(step) * gamelib::kWorkScreenWidth;
}

// The wipe as drawn over the whole screen at every step: a pink disc added to a ring screen
// that is never cleared, a mask of the outer disc less the inner one, and the ring's alpha
// taken from the mask's green once the outer edge is 20 degrees ahead.
class WholeScreenWipe {
  public:
    WholeScreenWipe()
        : ring_(gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true)),
          mask_(
              gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true)) {}
    ~WholeScreenWipe() {
        gamelib::ReleasePicture(ring_);
        gamelib::ReleasePicture(mask_);
    }

    void Update() {
        Render();
        outer_ = std::min(outer_ + 2, 90);
        if (outer_ >= 20) {
            gamelib::BlendSelect(ring_, mask_, ring_, 0, 1, 2, 5);
            inner_ = std::min(inner_ + 2, 90);
        }
    }
    // What a graphics reset does: the present step drawn again.
    void Restore() {
        Render();
        if (outer_ >= 20) gamelib::BlendSelect(ring_, mask_, ring_, 0, 1, 2, 5);
    }
    void Draw(const SceneCopyright& scene, int target) const {
        gamelib::SetDrawTarget(target);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::ClearDrawTarget();
        gamelib::DrawPicture(0, 0, scene.background, true);
        gamelib::DrawCircle(400, 300, Radius(inner_), kLight, true, 64);
        if (Radius(outer_) > 230) {
            gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kWhite,
                             true);
            gamelib::DrawPicture(250, 159, scene.notice, true);
        }
        gamelib::DrawPicture(0, 0, ring_, true);
        DrawMouseCursor();
    }
    int ring() const { return ring_; }

  private:
    void Render() {
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetDrawTarget(ring_);
        gamelib::DrawCircle(400, 300, Radius(outer_), kRing, true, 64);
        gamelib::SetDrawTarget(mask_);
        gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kMaskOff,
                         true);
        gamelib::DrawCircle(400, 300, Radius(outer_), kWhite, true, 64);
        gamelib::DrawCircle(400, 300, Radius(inner_), kMaskOff, true, 64);
    }

    int ring_, mask_;
    int outer_ = 0, inner_ = 0;
};

std::vector<Pixel> Read(int handle) {
    std::vector<Pixel> px;
    gamelib::ReadPixels(handle, &px, nullptr, nullptr);
    return px;
}

// The first pixel where two screens differ, or -1.
long FirstDifference(int a, int b) {
    const std::vector<Pixel> pa = Read(a), pb = Read(b);
    if (pa.size() != pb.size()) return 0;
    const auto at = std::mismatch(pa.begin(), pa.end(), pb.begin());
    return at.first == pa.end() ? -1 : long(at.first - pa.begin());
}

TEST(CopyrightWipe, EveryFrameIsTheWholeScreenWipesAlsoAcrossAGraphicsReset) {
    FrontDoorRun run;
    run.Start([] { return std::make_unique<SceneCopyright>(false); });
    SceneCopyright scene(false);
    WholeScreenWipe reference;
    const int frame =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    const int expected =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    // The whole wipe and the wait after it; the reset comes while both edges move.
    for (int update = 1; update <= 58; ++update) {
        SCOPED_TRACE(update);
        if (update == 17) {
            GraphicsResetPending = true;
            scene.RestoreGraphics();
            GraphicsResetPending = false;
            reference.Restore();
        }
        scene.waitCount = 0.0f;  // stays on the notice
        scene.Update();
        reference.Update();
        ASSERT_EQ(FirstDifference(scene.ringScreen.get(), reference.ring()), -1);
        gamelib::SetDrawTarget(frame);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::ClearDrawTarget();
        scene.Draw();
        reference.Draw(scene, expected);
        ASSERT_EQ(FirstDifference(frame, expected), -1);
    }
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::ReleasePicture(frame);
    gamelib::ReleasePicture(expected);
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
