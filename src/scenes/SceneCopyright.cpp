// The copyright scene's wipe and hand-over.
#include "scenes/SceneCopyright.h"

#include <algorithm>
#include <utility>

#include "adv/DegreeSine.h"
#include "frame/AbsObjButton.h"
#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SystemData.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "scenes/SceneFactory.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kCentreX = 400.0f;
constexpr float kCentreY = 300.0f;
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

}  // namespace

SceneCopyright::SceneCopyright(bool toTitle) : AbsScene(kSceneCopyright), toTitle(toTitle) {
    background = GetCachedImage("data/img/system_bg.png");
    notice = gamelib::LoadPicture("data/img/copyright.png");
    ringScreen = gamelib::CreateScreen(kWidth, kHeight, true);
    maskScreen = gamelib::CreateScreen(kWidth, kHeight, true);
}

SceneCopyright::~SceneCopyright() {
    gamelib::ReleasePicture(notice);
    gamelib::ReleasePicture(ringScreen);
    gamelib::ReleasePicture(maskScreen);
}

float SceneCopyright::OuterRadius() const {
    return DegreeSine(outerStep) * static_cast<float>(kWidth);
}

float SceneCopyright::InnerRadius() const {
    return DegreeSine(innerStep) * static_cast<float>(kWidth);
}

void SceneCopyright::OnEnter() {
    if (g_bgmPlayer) g_bgmPlayer->Stop();
}

void SceneCopyright::BuildNext() {
    SceneArgs args;
    args.awardPoints = true;  // after a date, on to the end menu
    next = toTitle ? MakeScene(kSceneTitle) : MakeScene(kSceneEndMenu, args);
}

void SceneCopyright::RenderWipe() {
    {
        // The ring screen is never cleared: each disc covers the last one.
        OffscreenPainter painter(ringScreen, false);
        if (painter.ok())
            gamelib::DrawCircle(kCentreX, kCentreY, OuterRadius(), kRingColour, true,
                                kCircleVertices);
    }
    OffscreenPainter painter(maskScreen, false);
    if (!painter.ok()) return;
    gamelib::DrawBox(0, 0, kWidth, kHeight, kMaskOff, true);
    gamelib::DrawCircle(kCentreX, kCentreY, OuterRadius(), kWhite, true, kCircleVertices);
    gamelib::DrawCircle(kCentreX, kCentreY, InnerRadius(), kMaskOff, true, kCircleVertices);
}

void SceneCopyright::CutRing() {
    // Colour from the ring (selectors 0, 1, 2), alpha from the mask's green (5): only the
    // ring between the two radii stays.
    gamelib::BlendSelect(ringScreen, maskScreen, ringScreen, 0, 1, 2, 5);
}

bool SceneCopyright::DecidePressed() const {
    if (g_mouseState && g_mouseState->Held(gamelib::kMouseLeft) == 1) return true;
    if (!g_keyConfig) return false;
    if (g_keyHoldTable) {
        for (KeyAction action : {KeyAction::Enter, KeyAction::Enter2}) {
            const int key = std::clamp(g_keyConfig->keyboard.Get(action), 0, 255);
            if (key != 0 && g_keyHoldTable->Held(key) == 1) return true;
        }
    }
    if (g_padState && g_systemData && g_systemData->padNumber > 0) {
        const int mask = g_keyConfig->GetPadSet(g_systemData->padNumber).Get(KeyAction::Enter);
        if (mask != 0 && g_padState->Held(static_cast<uint32_t>(mask)) == 1) return true;
    }
    return false;
}

NextScene SceneCopyright::Update() {
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    // The next scene is built while the wipe still shows, so its loading is not seen.
    if (state == kReady && !next) BuildNext();
    RenderWipe();
    outerStep = std::min(outerStep + kStepPerUpdate, kLastStep);
    // The inner edge starts once the outer one is 20 degrees ahead.
    if (outerStep >= kInnerLag) {
        CutRing();
        innerStep = std::min(innerStep + kStepPerUpdate, kLastStep);
    }
    if (state == kWiping) {
        if (InnerRadius() > kReadyRadius) state = kReady;
        return NextScene::Stay();
    }
    waitCount += 1.0f;
    const float fps = g_systemData ? g_systemData->fps : 30.0f;
    if (DecidePressed() || waitCount >= static_cast<float>(static_cast<int>(fps)))
        return NextScene::SwitchTo(std::move(next));
    return NextScene::Stay();
}

void SceneCopyright::Draw() {
    gamelib::DrawPicture(0, 0, background, true);
    int mode = 0, level = 0;
    gamelib::GetBlend(&mode, &level);
    gamelib::SetBlend(gamelib::kBlendAlpha, blendLevel);
    gamelib::DrawCircle(kCentreX, kCentreY, InnerRadius(), kLightColour, true, kCircleVertices);
    if (OuterRadius() > kPageRadius) {
        gamelib::DrawBox(0, 0, kWidth, kHeight, kWhite, true);
        gamelib::DrawPicture(kNoticeX, kNoticeY, notice, true);
    }
    gamelib::DrawPicture(0, 0, ringScreen, true);
    gamelib::SetBlend(mode, level);
    DrawMouseCursor();
}

void SceneCopyright::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    if (state == kReady && !next) BuildNext();
    RenderWipe();
    if (outerStep >= kInnerLag) CutRing();
}

}  // namespace halvenne
