// The copyright scene's wipe and hand-over.
#include "scenes/SceneCopyright.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "adv/DegreeSine.h"
#include "frame/AbsObjButton.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "ui/DecideInput.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr float kCentreX = gamelib::kWorkScreenWidth / 2.0f;
constexpr float kCentreY = gamelib::kWorkScreenHeight / 2.0f;
constexpr int kCircleVertices = 64;
// The ring's outer radius past which the white page with the notice shows.
constexpr float kPageRadius = 230.0f;
// The inner radius past which the scene takes input.
constexpr float kReadyRadius = 500.0f;
constexpr uint32_t kRingColour = gamelib::MakeColor(212, 91, 152);
constexpr uint32_t kLightColour = gamelib::MakeColor(255, 192, 224);
constexpr uint32_t kWhite = gamelib::MakeColor(255, 255, 255);
// The mask's colour outside the ring: its green channel, the ring's alpha, is 0 there.
constexpr uint32_t kMaskOff = gamelib::MakeColor(255, 0, 255);
constexpr int kNoticeX = 250, kNoticeY = 159;

// The circles are regular polygons with their corners on the circle, so every pixel farther
// than the radius is outside and every pixel nearer than this part of it is inside.
const float kInscribed = static_cast<float>(std::cos(3.14159265358979323846 / kCircleVertices));
// Room for a pixel's reach beyond its centre and for rounding in the circles' corners.
constexpr float kEdgeMargin = 2.0f;
// The wipe works on bands of this many rows.
constexpr int kBandRows = 16;

using Runs = std::vector<std::pair<int, int>>;

// Adds to runs the columns [x0, x1) of the band of rows [y0, y1) whose pixels may lie at a
// distance from the centre between inner and outer: one run, or a run on each side of a hole.
void AddAnnulusRuns(int y0, int y1, float inner, float outer, Runs* runs) {
    if (outer < 0.0f) return;
    const float top = static_cast<float>(y0) - kCentreY;
    const float bottom = static_cast<float>(y1) - kCentreY;
    const float nearY =
        top <= 0.0f && bottom >= 0.0f ? 0.0f : std::min(std::fabs(top), std::fabs(bottom));
    const float farY = std::max(std::fabs(top), std::fabs(bottom));
    if (nearY > outer) return;
    const float reach = std::sqrt(outer * outer - nearY * nearY);
    const int left = std::max(0, static_cast<int>(std::floor(kCentreX - reach)) - 1);
    const int right =
        std::min(gamelib::kWorkScreenWidth, static_cast<int>(std::ceil(kCentreX + reach)) + 1);
    // The columns whose pixels, in every row of the band, are all nearer than inner.
    const float hole = inner > farY ? std::sqrt(inner * inner - farY * farY) : 0.0f;
    const int holeLeft = static_cast<int>(std::ceil(kCentreX - hole)) + 1;
    const int holeRight = static_cast<int>(std::floor(kCentreX + hole)) - 1;
    if (holeLeft >= holeRight) {
        if (left < right) runs->emplace_back(left, right);
        return;
    }
    if (left < std::min(right, holeLeft)) runs->emplace_back(left, std::min(right, holeLeft));
    if (std::max(left, holeRight) < right) runs->emplace_back(std::max(left, holeRight), right);
}

}  // namespace

std::vector<SceneCopyright::Area> SceneCopyright::AnnulusAreas(
    const std::vector<std::pair<float, float>>& rings) {
    std::vector<Area> areas;
    for (int y0 = 0; y0 < gamelib::kWorkScreenHeight; y0 += kBandRows) {
        const int y1 = std::min(gamelib::kWorkScreenHeight, y0 + kBandRows);
        Runs runs;
        for (const auto& [inner, outer] : rings) AddAnnulusRuns(y0, y1, inner, outer, &runs);
        // Overlapping runs become one: no pixel may be worked on twice.
        std::sort(runs.begin(), runs.end());
        Runs merged;
        for (const auto& run : runs) {
            if (!merged.empty() && run.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, run.second);
            else
                merged.push_back(run);
        }
        for (const auto& [x0, x1] : merged) areas.push_back(Area{x0, y0, x1, y1});
    }
    return areas;
}

SceneCopyright::SceneCopyright(bool toTitle) : AbsScene(kSceneCopyright), toTitle(toTitle) {
    background = GetCachedImage("data/img/system_bg.png");
    notice.reset(gamelib::LoadPicture("data/img/copyright.png"));
    ringScreen.reset(
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
    maskScreen.reset(
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, true));
    // The wipe draws over both screens whole, a band at a time and blending into what is there.
    gamelib::ReserveScreenMemory(ringScreen.get());
    gamelib::ReserveScreenMemory(maskScreen.get());
}

SceneCopyright::~SceneCopyright() = default;

float SceneCopyright::OuterRadius() const {
    return DegreeSine(outerStep) * static_cast<float>(gamelib::kWorkScreenWidth);
}

float SceneCopyright::InnerRadius() const {
    return DegreeSine(innerStep) * static_cast<float>(gamelib::kWorkScreenWidth);
}

void SceneCopyright::OnEnter() {
    if (g_bgmPlayer) g_bgmPlayer->Stop();
}

SceneArgs SceneCopyright::NextArgs() {
    SceneArgs args;
    args.awardPoints = true;  // after a date, on to the end menu
    return args;
}

void SceneCopyright::StepWipe(bool cut, bool whole) {
    const float outer = OuterRadius();
    const float inner = InnerRadius();
    std::vector<Area> discAreas, cutAreas;
    if (whole) {
        discAreas = cutAreas = {Area{0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight}};
    } else {
        // A pixel can change only where an edge has moved: from where the last disc surely
        // covered it to where this one surely ends, and, once the ring is cut, from where the
        // last hole surely covered it to where this one surely ends. Elsewhere it is still
        // empty, whole ring colour, or cut away, and would be so again. Of the disc's band only
        // the edge is cut: inside it the whole ring colour stays as it is.
        const std::pair<float, float> disc{drawnOuter * kInscribed - kEdgeMargin,
                                           outer + kEdgeMargin};
        const std::pair<float, float> edge{outer * kInscribed - kEdgeMargin, outer + kEdgeMargin};
        const std::pair<float, float> hole{cutInner * kInscribed - kEdgeMargin,
                                           inner + kEdgeMargin};
        discAreas = cut ? AnnulusAreas({disc, hole}) : AnnulusAreas({disc});
        if (cut) cutAreas = AnnulusAreas({edge, hole});
    }
    {
        // The ring screen is never cleared: each disc covers the last one.
        OffscreenPainter painter(ringScreen, false);
        if (painter.ok()) {
            for (const Area& a : discAreas) {
                gamelib::SetDrawArea(a.x0, a.y0, a.x1, a.y1);
                gamelib::DrawCircle(kCentreX, kCentreY, outer, kRingColour, true, kCircleVertices);
            }
        }
    }
    drawnOuter = outer;
    if (!cut) return;
    {
        OffscreenPainter painter(maskScreen, false);
        if (!painter.ok()) return;
        for (const Area& a : cutAreas) {
            gamelib::SetDrawArea(a.x0, a.y0, a.x1, a.y1);
            gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kMaskOff,
                             true);
            gamelib::DrawCircle(kCentreX, kCentreY, outer, kWhite, true, kCircleVertices);
            gamelib::DrawCircle(kCentreX, kCentreY, inner, kMaskOff, true, kCircleVertices);
        }
    }
    // Colour from the ring (selectors 0, 1, 2), alpha from the mask's green (5): only the
    // ring between the two radii stays.
    for (const Area& a : cutAreas)
        gamelib::BlendSelectArea(ringScreen, maskScreen, ringScreen, a.x0, a.y0, a.x1, a.y1, 0, 1,
                                 2, 5);
    cutInner = inner;
}

NextScene SceneCopyright::Update() {
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    // The inner edge starts, and the ring is cut, once the outer one is 20 degrees ahead.
    const int nextOuterStep = std::min(outerStep + kStepPerUpdate, kLastStep);
    StepWipe(nextOuterStep >= kInnerLag, false);
    outerStep = nextOuterStep;
    if (outerStep >= kInnerLag) innerStep = std::min(innerStep + kStepPerUpdate, kLastStep);
    if (state == kWiping) {
        if (InnerRadius() > kReadyRadius) state = kReady;
        return NextScene::Stay();
    }
    waitCount += 1.0f;
    const float fps =
        g_systemData ? g_systemData->fps : static_cast<float>(gamelib::kUpdatesPerSecond);
    if (IsDecideInputPressed() || waitCount >= static_cast<float>(static_cast<int>(fps)))
        return nextPrepared ? NextScene::SwitchToPrepared()
                            : NextScene::SwitchTo(NextKind(), NextArgs());
    // The next scene is built while the wipe still shows, so its loading is not seen.
    if (!nextPrepared) {
        nextPrepared = true;
        return NextScene::Prepare(NextKind(), NextArgs());
    }
    return NextScene::Stay();
}

void SceneCopyright::Draw() {
    const bool page = OuterRadius() > kPageRadius;
    {
        const gamelib::BlendGuard blend;
        // An opaque white page hides the background and the light disc.
        if (!page || blendLevel < 255) {
            gamelib::DrawPicture(0, 0, background, true);
            gamelib::SetBlend(gamelib::kBlendAlpha, blendLevel);
            gamelib::DrawCircle(kCentreX, kCentreY, InnerRadius(), kLightColour, true,
                                kCircleVertices);
        }
        gamelib::SetBlend(gamelib::kBlendAlpha, blendLevel);
        if (page) {
            gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kWhite,
                             true);
            gamelib::DrawPicture(kNoticeX, kNoticeY, notice, true);
        }
        // The ring screen is empty but for the ring between the last hole and the last disc.
        for (const Area& a :
             AnnulusAreas({{cutInner * kInscribed - kEdgeMargin, drawnOuter + kEdgeMargin}}))
            gamelib::DrawPicturePart(a.x0, a.y0, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0, ringScreen,
                                     true);
    }
    DrawMouseCursor();
}

void SceneCopyright::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    StepWipe(outerStep >= kInnerLag, true);
}

}  // namespace halvenne
