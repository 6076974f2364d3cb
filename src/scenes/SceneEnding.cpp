// The ending film's stages, its phone screen, and its way on to the end menu.
#include "scenes/SceneEnding.h"

#include <algorithm>

#include "adv/DegreeSine.h"
#include "frame/BackgroundScreenCache.h"
#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/ComposeEndStill.h"
#include "scenes/SceneArgs.h"
#include "ui/DecideInput.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// Black fills the whole window before the film is drawn.
constexpr uint32_t kBlack = gamelib::MakeColor(0, 0, 0);
// Short names for the phone screen's size, used for centring and the credit columns.
constexpr int kPhoneW = SceneEnding::kPhoneScreenWidth, kPhoneH = SceneEnding::kPhoneScreenHeight;

// 0 to 255 in steps of 4 takes 64 updates.
constexpr int kLevelStep = 4;  // keychain and phone fade-in per update
// The glint's angle rises by 16 per update up to 180, reaching it on the 12th update. Its scale is
// 3 times the sine of that angle, so the glint swells to full size at 90 and shrinks to nothing at
// 180.
constexpr int kGlintAngleStep = 16;
// Added to the glint's rotation every update while it runs, in the same unit as kQuarterTurn.
constexpr float kGlintTurn = 2.0f;
// The glint's centre on the keychain picture; it scrolls with the picture's offset.
constexpr float kGlintX = 634, kGlintY = 903;
constexpr float kGlintScale = 3.0f;
// The hand goes back to this point, with angle 0, whenever no swipe window is running.
constexpr int kHandRestX = 450, kHandRestY = 88;
// Each swipe update moves the hand by these steps, within the bounds below. From rest, the first
// step gives x 445 and y 128, because 88 + 4 is raised to the minimum y.
constexpr int kHandStepX = 5, kHandStepY = 4;
constexpr int kHandMinX = 400, kHandMaxX = 600, kHandMinY = 128, kHandMaxY = 1013;
// The angle rises by 10 per update to 180. The hand's opacity is 255 times its sine, so the hand
// fades in over 9 updates and out over the next 9.
constexpr int kHandAngleStep = 10;
// The still's level rises by 10 per update and reaches 255 on the 26th.
constexpr int kStillStep = 10;

// Where the phone's screen sits on the phone picture.
constexpr float kPhoneQuad[8] = {16, 211, 245, -13, 759, 348, 533, 587};
// The swelling moves each corner this far an update towards the whole window, the phone
// screen's long side across it.
constexpr float kSwellStep[8] = {-6.1f, 19.45f, -17.55f, 0.65f, 7.4f, -17.4f, 18.7f, 0.65f};
// Each corner reaches its target in 20 updates. Corner 0's x goes 16, 9.9, … to -106, and its y
// goes 211 + 20 × 19.45 = 600.
constexpr float kSwellTarget[8] = {-106, 600, -106, 0, 907, 0, 907, 600};
// The still is turned a quarter clockwise, so the swollen screen shows it upright.
constexpr double kQuarterTurn = 1.5707963705062866;
// The point on the phone screen where the rotated still's centre is placed.
constexpr float kPhoneCentreX = 300, kPhoneCentreY = 506;

// The degree table's sine for d clamped to 0..180: the levels of the hand and the glint.
float Sine180(int d) {
    return DegreeSine(std::clamp(d, 0, 180));
}

// The x that centres a width w on the phone screen. LeftHalf and RightHalf centre w within each
// half, for the two columns.
int Centred(int w) {
    return (kPhoneW - w) / 2;
}
int LeftHalf(int w) {
    return (kPhoneW / 2 - w) / 2;
}
int RightHalf(int w) {
    return (kPhoneW / 2 - w) / 2 + kPhoneW / 2;
}

// The staff roll on the phone's screen.
const FilmCredits::Lines kCreditLines = {{
    {1, u"Tavrin創作", 23, Centred, [](const auto&, int base) { return base + 100; }},
    {1, u"クリエイター", 23, Centred, [](const auto& h, int base) { return base + h[1] + 150; }},
    {1, u"Tavrin", 22, Centred, [](const auto& h, int base) { return base + h[1] + h[2] + 165; }},
    {1, u"アドバイザー", 23, Centred,
     [](const auto& h, int base) { return base + h[1] + h[2] + h[3] + 205; }},
    {1, u"Mirell", 22, Centred,
     [](const auto& h, int base) { return base + h[1] + h[2] + h[3] + h[4] + 220; }},
    {2, u"使用素材", 24, Centred, [](const auto&, int base) { return base + 300; }},
    {2, kLibraryCaption, 24, LeftHalf, [](const auto& h, int base) { return base + h[6] + 350; }},
    {2, u"SDL2", 23, LeftHalf, [](const auto& h, int base) { return base + h[6] + h[7] + 370; }},
    {2, u"フォント", 24, RightHalf, [](const auto& h, int base) { return base + h[6] + 350; }},
    {2, u"Koruri", 23, RightHalf, [](const auto& h, int base) { return base + h[6] + h[9] + 370; }},
    {3, u"スペシャルサンクス", 24, Centred, [](const auto&, int base) { return base + 300; }},
    {3, u"Osvane", 23, LeftHalf, [](const auto& h, int base) { return base + h[11] + 320; }},
    {3, u"Tessaly", 23, RightHalf, [](const auto& h, int base) { return base + h[11] + 320; }},
}};

// A picture whose size cannot be read counts as 0 by 0, so the centring puts its corner at the
// middle of the phone screen.
gamelib::PictureHandle LoadWithSize(const char* path, int* w, int* h) {
    gamelib::PictureHandle picture(gamelib::LoadPicture(path));
    if (!gamelib::GetPictureSize(picture, w, h)) *w = *h = 0;
    return picture;
}

// The eight values are four corners as x, y pairs, passed in the order DrawPictureQuad takes them.
void DrawQuad(gamelib::PictureRef picture, const float* c) {
    gamelib::DrawPictureQuad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], picture, true);
}

}  // namespace

// Each window runs from start to end in music positions. Its turn point is the position where the
// phone's content changes, so the hand reverses its swipe as the screen changes. The last window
// turns just after the still begins.
const SceneEnding::SwipeWindow SceneEnding::kSwipes[kSwipeWindows] = {
    {475452, 485789, kNoticeFrom},     {640827, 651164, kLogoFrom},
    {806202, 816539, kCredits1From},   {1136952, 1147289, kCredits2From},
    {1302327, 1312664, kCredits3From}, {1467702, 1478039, kStillAfter + 1},
};

// The thresholds rise in order, so the first that the position falls below picks the content.
SceneEnding::PhoneContent SceneEnding::PhoneContentAt(int64_t position) {
    if (position < kNoticeFrom) return kNothing;
    if (position < kLogoFrom) return kNotice;
    if (position < kCredits1From) return kLogo;
    if (position < kCredits2From) return kCredits1;
    if (position < kCredits3From) return kCredits2;
    if (position < kSwellFrom) return kCredits3;
    return kSwelling;
}

// The bounds are exclusive, and the first window that matches is reported. The window
// out-parameter may be null.
bool SceneEnding::InSwipeWindow(int64_t position, const SwipeWindow** window) {
    for (const SwipeWindow& w : kSwipes) {
        if (position > w.start && position < w.end) {
            if (window) *window = &w;
            return true;
        }
    }
    return false;
}

// The phone screen and both stills are created as off-screen screens, and the stills are painted
// once here. RestoreGraphics paints them again.
SceneEnding::SceneEnding() : AbsScene(kSceneEnding), credits(kCreditLines, kPhoneH) {
    keychainPicture.reset(gamelib::LoadPicture("data/img/ending_keychain.png"));
    lightPicture.reset(gamelib::LoadPicture("data/img/ending_keychain_light.png"));
    phonePicture.reset(gamelib::LoadPicture("data/img/ending_phone.png"));
    phoneScreen.reset(gamelib::CreateScreen(kPhoneW, kPhoneH, true));
    handPicture.reset(gamelib::LoadPicture("data/img/ending_righthand.png"));
    copylightPicture =
        LoadWithSize("data/img/ending_copylight.png", &copylightWidth, &copylightHeight);
    logoPicture = GetCachedImage("data/img/logo.png");
    // A logo whose size cannot be read counts as 0 by 0, as in LoadWithSize.
    if (!gamelib::GetPictureSize(logoPicture, &logoWidth, &logoHeight)) logoWidth = logoHeight = 0;
    screenPicture.reset(gamelib::LoadPicture("data/img/ending_screen.png"));
    screen2Picture.reset(gamelib::LoadPicture("data/img/ending_screen2.png"));
    photoLookStill.reset(gamelib::CreateScreen(kEndStillWidth, kEndStillHeight, true));
    herStill.reset(gamelib::CreateScreen(kEndStillWidth, kEndStillHeight, true));
    PaintStills();
}

// The photo-look still uses all parts 0 over the park. Her still uses the couple's parts, or a
// default CoupleData when there is no couple.
void SceneEnding::PaintStills() {
    const gamelib::SharedScreen park = GetBackgroundScreen("data/img/park_entrance.png");
    PaintEndStillOverPark(photoLookStill, park, 0, 0, 0, 0, 0, 0);
    // Her parts as the couple holds them; the still clamps whatever an edited slot left there.
    const CoupleData none;
    const CoupleData& c = g_coupleData ? *g_coupleData : none;
    PaintEndStillOverPark(herStill, park, c.hair, c.body, c.nose, c.mouth, c.frontHair, c.eye);
}

// The music's position drives every stage in Update.
void SceneEnding::OnEnter() {
    music.Play();
}

void SceneEnding::OnLeave() {
    // The music goes with the film, as the opening's does: left playing once, it would be
    // the track the title asks for, and the title would take it for its own loop and fall
    // silent when it ran out.
    FilmMusic::Stop();
    if (!g_systemData) return;
    // Marks the film as seen, which lets later viewings be left at any time.
    g_systemData->Modify().endingSeen = true;
}

// Inside a window, the hand moves left and down until the turn, then right and up. Its angle keeps
// rising whichever way it moves.
void SceneEnding::StepHand(int64_t position) {
    const SwipeWindow* window = nullptr;
    if (!InSwipeWindow(position, &window)) {
        handX = kHandRestX;
        handY = kHandRestY;
        handAngle = 0;
        return;
    }
    const int direction = position < window->turn ? 1 : -1;  // left and down, then back
    handX = std::clamp(handX - direction * kHandStepX, kHandMinX, kHandMaxX);
    handY = std::clamp(handY + direction * kHandStepY, kHandMinY, kHandMaxY);
    handAngle = std::min(handAngle + kHandAngleStep, 180);
}

// Repaints only when the content changes. phoneShows is updated only after the painter opens, so a
// failed paint is tried again on the next update. kNothing leaves the screen as it was.
void SceneEnding::RenderPhoneScreen(PhoneContent content) {
    if (content == phoneShows || content == kNothing) return;
    OffscreenPainter painter(phoneScreen);
    if (!painter.ok()) return;
    phoneShows = content;
    switch (content) {
        case kNotice:
            gamelib::DrawPicture((kPhoneW - copylightWidth) / 2, (kPhoneH - copylightHeight) / 2,
                                 copylightPicture, true);
            break;
        case kLogo:
            gamelib::DrawPicture((kPhoneW - logoWidth) / 2, (kPhoneH - logoHeight) / 2, logoPicture,
                                 true);
            break;
        case kCredits1:
            gamelib::DrawPicture(0, 0, screenPicture, true);
            credits.Draw(1);
            break;
        case kCredits2:
        case kCredits3:
            gamelib::DrawPicture(0, 0, screen2Picture, true);
            credits.Draw(content == kCredits2 ? 2 : 3);
            break;
        case kSwelling:
            gamelib::DrawPictureRotated(kPhoneCentreX, kPhoneCentreY, 1.0, kQuarterTurn,
                                        photoLookStill, true);
            break;
        case kNothing:
            break;
    }
}

// Each coordinate moves by its step and is clamped at its target on the side it approaches from.
void SceneEnding::StepSwell() {
    for (int i = 0; i < 8; ++i) {
        const float moved = screenCorners[i] + kSwellStep[i];
        // Each coordinate stops at its target, from whichever side it comes.
        screenCorners[i] =
            kSwellStep[i] < 0 ? std::max(moved, kSwellTarget[i]) : std::min(moved, kSwellTarget[i]);
    }
}

// Before the phone appears: the keychain fades in, the glint runs after its cue, the scroll offset
// drops by 1 toward 0, and the hand rests. After the phone appears: the phone fades in, the scroll
// drops by 2, and the hand follows the swipe windows.
NextScene SceneEnding::Update() {
    UpdateMouseIdle();
    const int64_t position = music.Read();
    if (position <= kPhoneAfter) {
        if (position > kGlintAfter) {
            lightAngle = std::min(lightAngle + kGlintAngleStep, 180);
            lightRotation += kGlintTurn;
        }
        keychainLevel = std::min(keychainLevel + kLevelStep, 255);
        scrollOffset = std::max(scrollOffset - 1, 0);
        handX = kHandRestX;
        handY = kHandRestY;
        handAngle = 0;
    } else {
        phoneLevel = std::min(phoneLevel + kLevelStep, 255);
        scrollOffset = std::max(scrollOffset - 2, 0);
        StepHand(position);
    }
    const PhoneContent content = PhoneContentAt(position);
    // Swelling continues only while corner 2's x is above kSwellDoneX. After that the corners stay
    // put and DrawFilm shows the still across the whole window.
    if (content != kSwelling) {
        RenderPhoneScreen(content);
    } else if (screenCorners[2] > kSwellDoneX) {
        RenderPhoneScreen(content);
        StepSwell();
    }
    // Once set, fading stays true, so the still keeps being drawn and its level keeps rising.
    if (position > kStillAfter) {
        fading = true;
        stillLevel = std::min(stillLevel + kStillStep, 255);
    }
    // A music that stops short ends the film where it stands rather than never.
    if (position > kFinishedAfter || music.RanOut()) finished = true;
    // A release must be seen before a press counts, so a press held over from the previous scene
    // does not leave the film.
    if (IsDecideInputReleased()) releaseSeen = true;
    // On a first viewing the film must finish before a press leaves it; once seen, a press leaves
    // at any time.
    const bool seenBefore = g_systemData && g_systemData->values().endingSeen;
    if ((finished || seenBefore) && releaseSeen && IsDecideInputPressed()) {
        SceneArgs args;
        // The end menu is asked to award the date's points.
        args.awardPoints = true;
        return NextScene::SwitchTo(kSceneEndMenu, std::move(args));
    }
    return NextScene::Stay();
}

void SceneEnding::Draw() {
    // Clears the whole window to black, since the film's pictures fade in over it.
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, kBlack, true);
    {
        // Every level below is the film's own; the caller's blend comes back at the end.
        gamelib::BlendGuard blend;
        DrawFilm();
    }
    DrawMouseCursor();
}

void SceneEnding::DrawFilm() const {
    const int64_t position = music.position();
    // The keychain keeps being drawn until the phone covers it fully.
    if (phoneLevel < 255) {
        gamelib::SetBlend(gamelib::kBlendAlpha, keychainLevel);
        gamelib::DrawPicture(0, -scrollOffset, keychainPicture, true);
        // The glint is drawn only between its cue and the phone's arrival.
        if (position > kGlintAfter && position <= kPhoneAfter) {
            gamelib::DrawPictureRotated(kGlintX, kGlintY - static_cast<float>(scrollOffset),
                                        kGlintScale * Sine180(lightAngle), lightRotation,
                                        lightPicture, true);
        }
    }
    if (position > kPhoneAfter) {
        gamelib::SetBlend(gamelib::kBlendAlpha, phoneLevel);
        gamelib::DrawPicture(0, -scrollOffset, phonePicture, true);
    }
    // The phone screen and everything after it start from full opacity; the hand and the still set
    // their own levels.
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    // A fixed quad from the notice up to the swelling, then the swelling corners truncated to
    // whole pixels, then the full-window still once swelling has finished.
    if (position >= kNoticeFrom && position < kSwellFrom) {
        DrawQuad(phoneScreen, kPhoneQuad);
    } else if (position >= kSwellFrom && screenCorners[2] > kSwellDoneX) {
        // The swelling quadrangle goes by whole pixels.
        float corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = static_cast<float>(static_cast<int>(screenCorners[i]));
        DrawQuad(phoneScreen, corners);
    } else if (screenCorners[2] <= kSwellDoneX) {
        gamelib::DrawPicture(0, 0, photoLookStill, true);
    }
    // The hand appears only inside a swipe window.
    if (InSwipeWindow(position)) {
        gamelib::SetBlend(gamelib::kBlendAlpha, static_cast<int>(255.0f * Sine180(handAngle)));
        gamelib::DrawPicture(handX, handY, handPicture, true);
    }
    // fading keeps the still drawn once it has begun.
    if (position > kStillAfter || fading) {
        gamelib::SetBlend(gamelib::kBlendAlpha, stillLevel);
        gamelib::DrawPicture(0, 0, herStill, true);
    }
}

// Does nothing unless a graphics reset is pending.
void SceneEnding::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    PaintStills();
    // The phone screen is drawn again for the present position; the corners stay.
    phoneShows = kNothing;
    const PhoneContent content = PhoneContentAt(music.position());
    // Clearing phoneShows forces the repaint. Once swelling has finished the phone screen is no
    // longer drawn, so it is not repainted.
    if (content != kSwelling || screenCorners[2] > kSwellDoneX) RenderPhoneScreen(content);
}

}  // namespace halvenne
