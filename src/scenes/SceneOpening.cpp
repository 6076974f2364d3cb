// The opening's pictures, its timeline and its way back to the date.
#include "scenes/SceneOpening.h"

#include <algorithm>
#include <utility>

#include "adv/DegreeSine.h"
#include "frame/CoupleData.h"
#include "frame/FontTable.h"
#include "frame/GirlfriendPicture.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/SceneArgs.h"
#include "ui/DecideInput.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr uint32_t kCreditColour = gamelib::MakeColor(255, 192, 224);
constexpr FontId kCreditTitleFont = 17;
constexpr FontId kCreditNameFont = 21;
constexpr int kCreditTitleY = 200, kCreditNameY = 270;

// The photo's place, and the blur stretched around it.
constexpr int kPhotoX = 160, kPhotoY = 0;
constexpr int kBlurX1 = 120, kBlurY1 = -40, kBlurX2 = 680, kBlurY2 = 650;
// The blur is made from the photo at half size, this far in from the blur screen's corner.
constexpr int kBlurInset = 20;
constexpr int kBlurTaps = 16, kBlurStrength = 2000;
// The body layer's last two rows are stretched down to the photo's foot.
constexpr int kFootRow = 608, kFootRows = 2;

// The eased angles of the photo: up 4 a step from 270 until it wraps to 0 (sharp); then from
// 355 down 5 a step to 270 (blurred).
constexpr int kAngleStart = 270;
constexpr int kSharpenStep = 4;
constexpr int kBlurAngleStart = 355, kBlurStep = 5;
constexpr int kFadeOutStep = 6;
constexpr int kBackgroundStep = 10;
// Each update the zoom shrinks to zoom / 1.6 - 8 (twelve steps from 5000 to 0).
constexpr float kZoomDivisor = 1.6f, kZoomShrink = 8.0f;
// The look grows by these shares of the zoom, the logo by these.
constexpr float kLookZoomY = 1.54f;
constexpr float kLogoZoomX = 3.32f;
constexpr int kLogoDrop = 160;
constexpr float kZoomForFullFade = 2000.0f;

int Clamp255(int v) {
    return std::clamp(v, 0, 255);
}

}  // namespace

int SceneOpening::Sharpness(int angle) {
    // (sin + 1) x 255: sin(270) = -1 gives 0, sin(0) gives 255.
    const float s = DegreeSine(std::min(angle, 359));
    return std::min(static_cast<int>((s + 1.0f) * 255.0f), 255);
}

SceneOpening::SceneOpening(std::unique_ptr<MenuADVバックログ> backlog, const ADVModes& modes)
    : AbsScene(kSceneOpening), backlogWindow(std::move(backlog)), dateModes(modes) {
    background = GetCachedImage("data/img/system_bg.png");
    logo = GetCachedImage("data/img/logo.png");
    if (!gamelib::GetPictureSize(logo, &logoWidth, &logoHeight)) logoWidth = logoHeight = 0;
    photoScreen.reset(gamelib::CreateScreen(kPhotoWidth, kPhotoHeight, true));
    blurScreen.reset(gamelib::CreateScreen(kBlurWidth, kBlurHeight, true));
    lookScreen.reset(gamelib::CreateScreen(kGirlfriendBodyWidth, kGirlfriendBodyHeight, true));
    RenderPhoto();
    RenderBlur();
    RenderLook();
    // The backdrop shows fifteen seconds in: its lights are made now with the film's other
    // pictures, not in the frames where each first shows.
    backdrop.RenderAll();
}

SceneOpening::~SceneOpening() = default;

void SceneOpening::RenderPhoto() {
    // The photo's look is every part index 0: the body layer, its foot stretched down to the
    // photo's height, and the face over it.
    const gamelib::ScreenHandle body = ComposeGirlfriendBody(0, 0);
    const gamelib::ScreenHandle face = ComposeGirlfriendFace(0, 0, 0, 0);
    {
        OffscreenPainter painter(photoScreen);
        if (painter.ok()) {
            gamelib::DrawPicturePartStretch(0, kFootRow, kPhotoWidth, kPhotoHeight, 0, kFootRow,
                                            kGirlfriendBodyWidth, kFootRows, body, true);
            gamelib::DrawPicture(0, 0, body, true);
            gamelib::DrawPicture(0, 0, face, true);
        }
    }
}

void SceneOpening::RenderBlur() {
    const gamelib::ScreenHandle half(
        gamelib::CreateScreen(kPhotoWidth / 2, kPhotoHeight / 2, true));
    gamelib::FilterHalfReduce(photoScreen, half);
    {
        OffscreenPainter painter(blurScreen);
        if (painter.ok()) gamelib::DrawPicture(kBlurInset, kBlurInset, half, true);
    }
    gamelib::FilterGauss(blurScreen, kBlurTaps, kBlurStrength);
}

void SceneOpening::RenderLook() {
    const CoupleData* couple = g_coupleData.get();
    const CoupleData none;
    const CoupleData& c = couple ? *couple : none;
    const gamelib::ScreenHandle body = ComposeGirlfriendBody(c.hair, c.body);
    const gamelib::ScreenHandle face = ComposeGirlfriendFace(c.nose, c.mouth, c.frontHair, c.eye);
    {
        OffscreenPainter painter(lookScreen);
        if (painter.ok()) {
            gamelib::DrawPicture(0, 0, body, true);
            gamelib::DrawPicture(0, 0, face, true);
        }
    }
}

void SceneOpening::OnEnter() {
    music.Play();
}

void SceneOpening::OnLeave() {
    FilmMusic::Stop();
}

NextScene SceneOpening::BackToTheDate() {
    SceneArgs date;
    date.backlog = std::move(backlogWindow);
    date.modes = dateModes;
    return NextScene::SwitchTo(kSceneADV, std::move(date));
}

void SceneOpening::Advance(int64_t position) {
    if (position >= kPhotoFrom && position < kBlurFrom) {
        // Sharpening: once the angle has wrapped to 0 it stays there.
        if (angle != 0) {
            angle += kSharpenStep;
            if (angle >= 360) angle = 0;
        }
    } else if (position >= kBlurFrom && position < kLookFrom) {
        angle = angle == 0 ? kBlurAngleStart : std::max(angle - kBlurStep, kAngleStart);
        fadeOutAlpha = std::min(fadeOutAlpha + kFadeOutStep, 255);
    }
    if (position >= kBackdropFrom)
        backgroundAlpha = std::min(backgroundAlpha + kBackgroundStep, 255);
    if (position >= kLookFrom) {
        backdrop.Update();
        if (zoom > 0.0f) zoom = std::max(zoom / kZoomDivisor - kZoomShrink, 0.0f);
    }
}

NextScene SceneOpening::Update() {
    UpdateMouseIdle();
    const int64_t position = music.Read();
    if (position >= kEnd || music.RanOut()) return BackToTheDate();
    Advance(position);
    // A decide still held from the date's last click must be let go before it can skip.
    if (IsDecideInputReleased()) released = true;
    const bool routeCleared = g_systemData && (g_systemData->values().routeClearBits & 1) != 0;
    const bool skipAllowed = (routeCleared && released) || position >= kSkipFrom;
    if (skipAllowed && IsDecideInputPressed()) return BackToTheDate();
    return NextScene::Stay();
}

void SceneOpening::DrawPhotoPair(int blurLevel) const {
    gamelib::SetBlend(gamelib::kBlendAlpha, Clamp255(blurLevel));
    gamelib::DrawPicturePartStretch(kBlurX1, kBlurY1, kBlurX2, kBlurY2, 0, 0, kBlurWidth,
                                    kBlurHeight, blurScreen, true);
    gamelib::SetBlend(gamelib::kBlendAlpha, Sharpness(angle));
    gamelib::DrawPicture(kPhotoX, kPhotoY, photoScreen, true);
}

void SceneOpening::Draw() {
    {
        // Every level below is the film's own; the caller's blend comes back at the end.
        gamelib::BlendGuard blend;
        DrawFilm();
    }
    DrawMouseCursor();
}

void SceneOpening::DrawFilm() const {
    const int64_t position = music.position();
    if (position >= kCreditsFrom && position < kPhotoFrom) {
        const gamelib::SharedFont titleFont = GetFontHandle(kCreditTitleFont);
        const gamelib::SharedFont nameFont = GetFontHandle(kCreditNameFont);
        const std::u16string title = u"制作", name = u"Tavrin創作";
        gamelib::DrawString(
            (gamelib::kWorkScreenWidth - gamelib::GetStringWidth(title, titleFont)) / 2,
            kCreditTitleY, title, kCreditColour, titleFont);
        gamelib::DrawString(
            (gamelib::kWorkScreenWidth - gamelib::GetStringWidth(name, nameFont)) / 2, kCreditNameY,
            name, kCreditColour, nameFont);
    }
    if (position >= kPhotoFrom && position < kBlurFrom) DrawPhotoPair(255 - Sharpness(angle));
    if (position >= kBackdropFrom) {
        gamelib::SetBlend(gamelib::kBlendAlpha, backgroundAlpha);
        gamelib::DrawPicture(0, 0, background, true);
        backdrop.Draw();
    }
    if (position >= kBlurFrom && position < kLookFrom)
        DrawPhotoPair(255 - Sharpness(angle) - fadeOutAlpha);
    if (position >= kLookFrom) {
        const float z = zoom;
        gamelib::SetBlend(gamelib::kBlendAlpha,
                          255 - std::min(static_cast<int>(z * 255.0f / kZoomForFullFade), 255));
        gamelib::DrawPictureStretchF(kPhotoX - z, -kLookZoomY * z,
                                     kPhotoX + kGirlfriendBodyWidth + z,
                                     kGirlfriendBodyHeight + kLookZoomY * z, lookScreen, true);
        // The logo's corners are whole-pixel halves of the screen less its size.
        const float left = static_cast<float>((gamelib::kWorkScreenWidth - logoWidth) / 2);
        const float right = static_cast<float>((gamelib::kWorkScreenWidth + logoWidth) / 2);
        const float top =
            static_cast<float>((gamelib::kWorkScreenHeight - logoHeight) / 2 + kLogoDrop);
        const float bottom =
            static_cast<float>((logoHeight + gamelib::kWorkScreenHeight) / 2 + kLogoDrop);
        gamelib::DrawPictureStretchF(left - kLogoZoomX * z, top - z, right + kLogoZoomX * z,
                                     bottom + z, logo, true);
    }
}

void SceneOpening::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    if (backlogWindow) backlogWindow->RestoreGraphics();
    // Each screen is cleared before it is rendered again: drawing the soft edges over what
    // the screen still holds would thicken them.
    backdrop.RestoreGraphics();
    RenderPhoto();
    RenderBlur();
    RenderLook();
    // The backdrop shows fifteen seconds in: its lights are made now with the film's other
    // pictures, not in the frames where each first shows.
    backdrop.RenderAll();
}

}  // namespace halvenne
