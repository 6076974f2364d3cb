// The extra ending's slides, collage and message, and its way on to the end menu.
#include "scenes/SceneEndingPlus.h"

#include <algorithm>

#include "frame/BackgroundScreenCache.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/ComposeEndStill.h"
#include "scenes/SceneArgs.h"
#include "ui/DecideInput.h"

namespace halvenne {

namespace {

constexpr uint32_t kPink = gamelib::MakeColor(255, 192, 224);
constexpr uint32_t kMessageColour = gamelib::MakeColor(212, 91, 152);
constexpr uint32_t kWhite = gamelib::MakeColor(255, 255, 255);
constexpr uint32_t kBlack = gamelib::MakeColor(0, 0, 0);
constexpr FontId kMessageFont = 5;
// Measured once in the constructor at scale 1. messageWidth and messageHeight then centre it at
// every scale it is drawn at.
const std::u16string kMessage = u"❤ Thank you for playing with LOVE ❤";
constexpr float kLogoScale = 1.4f;
// Subtracted from messageScale on each update from kMessageFrom on. std::max holds the scale at
// 1.0 once it gets there, twenty updates after it starts at 1.5.
constexpr float kMessageScaleStep = 0.025f;
// The message leans back by this angle (radians) about its top-left corner.
constexpr double kMessageAngle = -0.14;
// Pixels the message sits below the screen's centre, both while it zooms and in the final picture.
constexpr int kMessageDrop = 30;
// The ribbon's y in the final picture, where it is drawn unscaled from the left edge. While the
// message zooms, the ribbon is instead drawn scaled about the screen's centre.
constexpr int kRibbonRestY = 239;
// The white flash fades out over the collage's first 1.5 s.
constexpr int64_t kFlashLength = SceneEndingPlus::kMessageFrom - SceneEndingPlus::kCollageFrom;

// The end of each slide (exclusive), in the order of the Slide enumeration.
constexpr int64_t kSlideEnds[] = {176400,  352800,  529200,  705600,  837900, 882000,
                                  1058400, 1234800, 1411200, 1543500, 1587600};

// Integer division drops an odd leftover pixel, so a row whose gap to the screen's width is odd
// sits one pixel left of true centre. Every staff-roll row uses this as its x.
int Centred(int w) {
    return (gamelib::kWorkScreenWidth - w) / 2;
}

// The staff roll over the whole window, every row centred.
const FilmCredits::Lines kCreditLines = {{
    {1, u"Tavrin創作", 24, Centred, [](const auto&, int base) { return base - 130; }},
    {1, u"クリエイター", 24, Centred, [](const auto& h, int base) { return base + h[1] - 80; }},
    {1, u"Tavrin", 23, Centred, [](const auto& h, int base) { return base + h[1] + h[2] - 60; }},
    {1, u"アドバイザー", 24, Centred,
     [](const auto& h, int base) { return base + h[1] + h[2] + h[3] - 25; }},
    {1, u"Mirell", 23, Centred,
     [](const auto& h, int base) { return base + h[1] + h[2] + h[3] + h[4] - 10; }},
    {2, u"使用素材", 24, Centred, [](const auto&, int base) { return base - 130; }},
    {2, kLibraryCaption, 24, Centred, [](const auto& h, int base) { return base + h[6] - 80; }},
    {2, u"SDL2", 23, Centred, [](const auto& h, int base) { return base + h[6] + h[7] - 60; }},
    {2, u"フォント", 24, Centred,
     [](const auto& h, int base) { return base + h[6] + h[7] + h[8] - 25; }},
    {2, u"Koruri", 23, Centred,
     [](const auto& h, int base) { return base + h[6] + h[8] + 2 * h[9] - 10; }},
    {3, u"スペシャルサンクス", 24, Centred, [](const auto&, int base) { return base - 130; }},
    {3, u"Osvane", 23, Centred, [](const auto& h, int base) { return base + h[11] - 60; }},
    {3, u"Tessaly", 23, Centred, [](const auto& h, int base) { return base + h[11] + h[12] - 25; }},
}};

// The collage's quadrangles: top-left, top-right, bottom-right, bottom-left.
struct Quad {
    float x1, y1, x2, y2, x3, y3, x4, y4;
};
constexpr Quad kCinemaQuad = {38, 19, 347, 43, 329, 274, 20, 248};
constexpr Quad kCafeQuad = {448, 47, 755, 20, 777, 250, 467, 276};
// Shared by endStill and parkPicture in DrawCollage, so the park picture lies over the still as in
// the kEndStillInPark slide.
constexpr Quad kStillQuad = {46, 317, 353, 350, 329, 580, 20, 546};
constexpr Quad kAquariumQuad = {460, 351, 769, 340, 778, 570, 468, 582};

void DrawInQuad(gamelib::PictureRef picture, const Quad& q) {
    gamelib::DrawPictureQuad(q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4, picture, true);
}

gamelib::PictureHandle LoadWithSize(const char* path, int* w, int* h) {
    gamelib::PictureHandle picture(gamelib::LoadPicture(path));
    // When the size can't be read, both sizes become 0 and the picture is still returned. The
    // notice is then placed with its top-left at the screen's centre.
    if (!gamelib::GetPictureSize(picture, w, h)) *w = *h = 0;
    return picture;
}

}  // namespace

// Returns the index of the first end in kSlideEnds that lies beyond the position. For example,
// 400000 passes 176400 and 352800 and stops before 529200, giving 2 (kCinema). From the last end
// on, which equals kCollageFrom, the result is kNoSlide. The table's eleven ends must keep the
// enumeration's order.
SceneEndingPlus::Slide SceneEndingPlus::SlideAt(int64_t position) {
    int slide = 0;
    for (int64_t end : kSlideEnds) {
        if (position < end) return static_cast<Slide>(slide);
        ++slide;
    }
    return kNoSlide;
}

// The end still's screen is created before PaintEndStill draws into it.
SceneEndingPlus::SceneEndingPlus()
    : AbsScene(kSceneEndingPlus), credits(kCreditLines, gamelib::kWorkScreenHeight) {
    cinemaPicture.reset(gamelib::LoadPicture("data/img/ending_lv6_cinema.png"));
    aquariumPicture.reset(gamelib::LoadPicture("data/img/ending_lv6_aquarium.png"));
    aquarium2Picture.reset(gamelib::LoadPicture("data/img/ending_lv6_aquarium_2.png"));
    cafePicture.reset(gamelib::LoadPicture("data/img/ending_lv6_cafe.png"));
    parkPicture.reset(gamelib::LoadPicture("data/img/ending_lv6_park.png"));
    photosPicture.reset(gamelib::LoadPicture("data/img/ending_lv6_photos.png"));
    ribbonPicture.reset(gamelib::LoadPicture("data/img/ending_lv6_ribbon.png"));
    copylightPicture =
        LoadWithSize("data/img/ending_copylight.png", &copylightWidth, &copylightHeight);
    // The logo comes from the shared image cache rather than being loaded here. If its size can't
    // be read, it falls back to 0 as LoadWithSize does.
    logoPicture = GetCachedImage("data/img/logo.png");
    if (!gamelib::GetPictureSize(logoPicture, &logoWidth, &logoHeight)) logoWidth = logoHeight = 0;
    gamelib::GetStringSize(kMessage, GetFontHandle(kMessageFont), &messageWidth, &messageHeight);
    endStill.reset(gamelib::CreateScreen(kEndStillWidth, kEndStillHeight, true));
    PaintEndStill();
}

// Draws the end still over the park entrance background into endStill. Runs in the constructor and
// again from RestoreGraphics, because this screen's contents are painted rather than loaded.
void SceneEndingPlus::PaintEndStill() {
    // The still shows the girl of the photo: every part index 0.
    PaintEndStillOverPark(endStill, GetBackgroundScreen("data/img/park_entrance.png"), 0, 0, 0, 0,
                          0, 0);
}

void SceneEndingPlus::OnEnter() {
    music.Play();
}

void SceneEndingPlus::OnLeave() {
    // The music goes with the film, as the ending's and the opening's do, so the end menu
    // starts in silence whichever film led there.
    FilmMusic::Stop();
    // Without system data nothing is recorded, so the next viewing still behaves as a first one.
    if (!g_systemData) return;
    g_systemData->Modify().endingPlusSeen = true;
}

NextScene SceneEndingPlus::Update() {
    UpdateMouseIdle();
    // Read once per update; every step below follows this one position.
    const int64_t position = music.Read();
    // A music that stops short leaves the film on its final picture rather than on a slide
    // nobody can leave.
    if (position > kFinalAfter || music.RanOut()) {
        // finished also makes Draw show the final picture, whatever the position.
        finished = true;
        skipAllowed = true;
    } else if (position >= kMessageFrom) {
        messageScale = std::max(messageScale - kMessageScaleStep, 1.0f);
        skipAllowed = true;
    }
    // Latches: a press held since the date scene never produces a release, so it can't skip until
    // it is let go.
    if (IsDecideInputReleased()) releaseSeen = true;
    // Only OnLeave sets this flag, so during the film it reflects earlier viewings alone.
    const bool seenBefore = g_systemData && g_systemData->values().endingPlusSeen;
    if ((skipAllowed || seenBefore) && releaseSeen && IsDecideInputPressed()) {
        if (skipAllowed) {
            SceneArgs args;
            // Leaving from here always asks the end menu to award points.
            args.awardPoints = true;
            return NextScene::SwitchTo(kSceneEndMenu, std::move(args));
        }
        // A later viewing: the first press jumps to the final picture.
        finished = true;
        // The next fresh press now takes the branch above and leaves. The music keeps playing
        // under the final picture.
        skipAllowed = true;
    }
    return NextScene::Stay();
}

// kNoSlide draws nothing, which leaves Draw's black fill for the collage to cover.
void SceneEndingPlus::DrawSlide(int64_t position) const {
    switch (SlideAt(position)) {
        case kNotice:
            gamelib::DrawPicture((gamelib::kWorkScreenWidth - copylightWidth) / 2,
                                 (gamelib::kWorkScreenHeight - copylightHeight) / 2,
                                 copylightPicture, true);
            break;
        case kLogo:
            // The pink fill covers the whole screen, then the logo is drawn about the screen's
            // centre at 1.4 times its size, unrotated.
            gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kPink,
                             true);
            gamelib::DrawPictureRotated(gamelib::kWorkScreenWidth / 2,
                                        gamelib::kWorkScreenHeight / 2, kLogoScale, 0.0,
                                        logoPicture, true);
            break;
        case kCinema:
            gamelib::DrawPicture(0, 0, cinemaPicture, true);
            break;
        case kCredits1:
            // The block numbers match the first field of the rows in kCreditLines.
            credits.Draw(1);
            break;
        case kAquarium:
            gamelib::DrawPicture(0, 0, aquariumPicture, true);
            break;
        case kAquarium2:
            gamelib::DrawPicture(0, 0, aquarium2Picture, true);
            break;
        case kCredits2:
            credits.Draw(2);
            break;
        case kCafe:
            gamelib::DrawPicture(0, 0, cafePicture, true);
            break;
        case kCredits3:
            credits.Draw(3);
            break;
        case kEndStill:
            gamelib::DrawPicture(0, 0, endStill, true);
            break;
        case kEndStillInPark:
            gamelib::DrawPicture(0, 0, endStill, true);
            gamelib::DrawPicture(0, 0, parkPicture, true);
            break;
        case kNoSlide:
            break;
    }
}

// The photos picture goes down first as the background. Then come the four date pictures, with the
// park drawn after the end still in the same quad so it lies over it.
void SceneEndingPlus::DrawCollage() const {
    gamelib::DrawPicture(0, 0, photosPicture, true);
    DrawInQuad(cinemaPicture, kCinemaQuad);
    DrawInQuad(cafePicture, kCafeQuad);
    DrawInQuad(endStill, kStillQuad);
    DrawInQuad(parkPicture, kStillQuad);
    DrawInQuad(aquariumPicture, kAquariumQuad);
}

void SceneEndingPlus::DrawMessage(int x, int y, float scale) const {
    gamelib::DrawStringRotated(x, y, scale, scale, 0.0, 0.0, kMessageAngle, kMessage,
                               kMessageColour, GetFontHandle(kMessageFont), kMessageColour);
}

void SceneEndingPlus::Draw() {
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kBlack, true);
    const int64_t position = music.position();
    DrawSlide(position);
    // finished brings the collage in even before kCollageFrom, as after a later viewing's jump to
    // the final picture.
    if (position >= kCollageFrom || finished) {
        DrawCollage();
        // The zooming ribbon and message show only from kMessageFrom to kFinalAfter, and not once
        // finished is set. After that, the final-picture branch below draws them at rest.
        if (position >= kMessageFrom && position <= kFinalAfter && !finished) {
            // Forces full opacity for this block only, whatever level was set before.
            gamelib::BlendGuard opaque(gamelib::kBlendAlpha, 255);
            gamelib::DrawPictureRotated(gamelib::kWorkScreenWidth / 2,
                                        gamelib::kWorkScreenHeight / 2, messageScale, 0.0,
                                        ribbonPicture, true);
            const float s = messageScale;
            // Centres the scaled width. A 300-pixel message at scale 1.5 is placed as if 450 wide.
            const int x = (gamelib::kWorkScreenWidth - static_cast<int>(messageWidth * s)) / 2;
            // At scale 1.0 this gives the same y as the final picture's message, up to rounding.
            const int y = static_cast<int>((gamelib::kWorkScreenHeight - messageHeight * s) * 0.5f +
                                           static_cast<float>(kMessageDrop));
            DrawMessage(x, y, s);
        } else if (position < kMessageFrom && !finished) {
            // The flash: white at 255 when the collage comes, fading to 0 at the message.
            const int64_t flash = (kMessageFrom - position) * 255 / kFlashLength;
            // Halfway through the flash, 33075 samples remain: 33075 × 255 / 66150 gives a level
            // of 127.
            gamelib::BlendGuard fading(gamelib::kBlendAlpha, static_cast<int>(flash));
            gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kWhite,
                             true);
        }
    }
    if (position > kFinalAfter || finished) {
        gamelib::DrawPicture(0, kRibbonRestY, ribbonPicture, true);
        // The message is drawn at scale 1 with the unscaled size measured in the constructor.
        DrawMessage((gamelib::kWorkScreenWidth - messageWidth) / 2,
                    (gamelib::kWorkScreenHeight - messageHeight) / 2 + kMessageDrop, 1.0f);
    }
    DrawMouseCursor();
}

void SceneEndingPlus::RestoreGraphics() {
    // Only the end still is repainted; the loaded pictures are left as they are.
    if (!GraphicsResetPending) return;
    PaintEndStill();
}

}  // namespace halvenne
