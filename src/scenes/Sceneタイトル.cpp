// The title screen's phases, menu, dialogs and drawing.
#include "scenes/Sceneタイトル.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "adv/DegreeSine.h"
#include "frame/BgmPlayer.h"
#include "frame/CoupleData.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/SystemData.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"
#include "scenes/HelperProgram.h"
#include "scenes/SceneArgs.h"
#include "script/ADVEngine.h"
#include "script/TempData.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

// The version line is drawn with this font and colour at the lower right of the menu.
constexpr FontId kVersionFont = 14;
const char16_t kVersion[] = u"Version 2.02";
constexpr uint32_t kVersionColour = gamelib::MakeColor(212, 92, 152);
// The title music starts 15 seconds into the theme.
constexpr int64_t kMusicStart = 661500;
// Per-frame steps of the eased alphas, which count in degrees. introAlpha rises by 5; the menu
// fades by 10, so 0→90 takes 9 frames; 90 is full.
constexpr int kIntroStep = 5;
constexpr int kFadeStep = 10;
constexpr int kFullStep = 90;
// The logo is shown at 1/1.2 of its size.
constexpr float kLogoScale = 1.2f;
// routeClearBits: the first route, whose clearing shows the heart gauge, and the special route
// that offers the questionnaire.
constexpr int kFirstRouteBit = 0x01;
constexpr int kSpecialRouteBit = 0x10;

// Returns false when there is no settings record.
bool FirstRouteCleared() {
    return g_systemData && (g_systemData->values().routeClearBits & kFirstRouteBit) != 0;
}

}  // namespace

// Example: step 45 gives 255 × sin 45° ≈ 180.3, which becomes 180. introAlpha keeps rising past 90
// and later falls below 0, but the clamp holds its level at 255 and 0.
int Sceneタイトル::EasedAlpha(int step) {
    return static_cast<int>(255.0f * DegreeSine(std::clamp(step, 0, kFullStep)));
}

// Returns false without a settings record, so callers need no check of their own.
bool Sceneタイトル::QuestionnaireOffered() {
    return g_systemData && (g_systemData->values().routeClearBits & kSpecialRouteBit) != 0 &&
           !g_systemData->values().questionnaireAnswered;
}

Sceneタイトル::Sceneタイトル() : Sceneタイトル(nullptr, nullptr) {}

Sceneタイトル::Sceneタイトル(const ParticleBackdrop& backdrop)
    : Sceneタイトル(&backdrop, nullptr) {}

Sceneタイトル::Sceneタイトル(const ParticleBackdrop& backdrop, const PartsHeartGauge& gauge)
    : Sceneタイトル(&backdrop, &gauge) {}

// Every public constructor lands here. A null backdrop or gauge means a fresh one is made.
Sceneタイトル::Sceneタイトル(const ParticleBackdrop* sharedBackdrop, const PartsHeartGauge* gauge)
    : AbsScene(kSceneTitle),
      background(GetCachedImage("data/img/system_bg.png")),
      character(gamelib::Share(
          gamelib::PictureHandle(gamelib::LoadPicture("data/img/titlecharacter.png")))),
      logoA(gamelib::LoadPicture("data/img/logo.png")),
      logoB(gamelib::LoadPicture("data/img/logo.png")),
      versionFont(GetFontHandle(kVersionFont)),
      backdrop(sharedBackdrop ? ParticleBackdrop(*sharedBackdrop) : ParticleBackdrop()),
      stripe(std::make_unique<StripePicture>(character)),
      heartGauge(gauge ? *gauge : PartsHeartGauge()),
      questionnaireQuestion(u"ゲームをプレイしていただき誠にありがとうございます。",
                            u"簡単な選択式のアンケートにてご感想をいただけますと幸いです。", u"",
                            u"協力する", u"後で", false),
      // The two forms of the first line differ in their last character.
      resumeQuestion(sharedBackdrop ? u"中断セーブデータはロードすると消えてしまいます。"
                                    : u"中断セーブデータはロードすると消えてしまいますが",
                     u"よろしいですか？", u"", false),
      unlockNotice(u"", u"彼女の加工写真と同じ容姿が生成できるようになりました。", u"") {
    struct MenuEntry {
        int x, y;
        const char16_t* label;
        int event;
        bool enabled;
    };
    // The enabled flags are read once, when the scene is made. Resume needs the suspend data, and
    // Load needs at least one couple slot.
    const MenuEntry entries[4] = {
        {414, 333, u"はじめから", kEventNewGame, true},
        {414, 373, u"中断したところから", kEventResume, TempDataExists()},
        {414, 413, u"カップルデータをロード", kEventLoadCoupleData, AnyCoupleSlotExists()},
        {414, 453, u"ゲーム終了", kEventQuitGame, true},
    };
    // Each button's id is its index, matching kNewGameId..kQuitId, which BuildCursorGrid and
    // kResumeId rely on.
    for (int id = 0; id < 4; ++id) {
        const MenuEntry& e = entries[id];
        menuButtons[id] =
            std::make_unique<Objメニューボタン>(id, e.x, e.y, e.label, e.event, this, e.enabled);
    }
    // The three icons sit 37 px apart from right to left: licence, system menu, questionnaire.
    licenseIcon =
        std::make_unique<Obj設定アイコンボタン>(kLicenseId, 763, 523, kEventLicense, this);
    systemMenuIcon =
        std::make_unique<Obj設定アイコンボタン>(kSystemMenuId, 726, 523, kEventSystemMenu, this);
    questionnaireIcon = std::make_unique<Obj設定アイコンボタン>(kQuestionnaireId, 689, 523,
                                                                kEventQuestionnaire, this);
    // This must come after the buttons exist, since the grid reads their enabled flags.
    BuildCursorGrid();
    if (LastDecideByKeys) cursor.Place(0, 0);
    // logoA is filtered before the scaled copies are rendered, so the intro's scaled logo is the
    // filtered one. Both pictures come from the same file, so logoB's size stands for both.
    gamelib::FilterMono(logoA, 20, 50);
    gamelib::GetPictureSize(logoB, &logoWidth, &logoHeight);
    MakeScaledLogos();
    gamelib::GetStringSize(kVersion, versionFont, &versionWidth, &versionHeight);
}

Sceneタイトル::~Sceneタイトル() = default;

// Going through kLogoX and back reproduces the float rounding of the on-screen stretch. A plain
// division could differ in the last bit.
void Sceneタイトル::ScaledLogoSize(float* w, float* h) const {
    // The far corner as the stretch to the logo's place computes it, taken back to the origin
    // (exactly), so that the stretch into the off-screen has the very same scale.
    *w = (static_cast<float>(logoWidth) / kLogoScale + static_cast<float>(kLogoX)) -
         static_cast<float>(kLogoX);
    *h = (static_cast<float>(logoHeight) / kLogoScale + static_cast<float>(kLogoY)) -
         static_cast<float>(kLogoY);
}

// ceil(w − 0.5) counts the pixel centres covered. For example, w = 500.4 gives 500 columns and w =
// 500.6 gives 501. The count is capped so the screen never reaches past the work screen from the
// logo's place.
void Sceneタイトル::MakeScaledLogos() {
    float w = 0.0f, h = 0.0f;
    ScaledLogoSize(&w, &h);
    // The pixels whose centres the stretched logo covers, as far as the work screen reaches.
    const int columns =
        std::min(static_cast<int>(std::ceil(w - 0.5f)), gamelib::kWorkScreenWidth - kLogoX);
    const int rows =
        std::min(static_cast<int>(std::ceil(h - 0.5f)), gamelib::kWorkScreenHeight - kLogoY);
    scaledLogoA.reset(gamelib::CreateScreen(columns, rows, true));
    scaledLogoB.reset(gamelib::CreateScreen(columns, rows, true));
    RenderScaledLogos();
}

// This also runs after a graphics reset, when the off-screens must be drawn again. If a painter
// cannot open its screen, that logo is left as it was.
void Sceneタイトル::RenderScaledLogos() {
    float w = 0.0f, h = 0.0f;
    ScaledLogoSize(&w, &h);
    const std::pair<gamelib::PictureRef, gamelib::ScreenRef> logos[] = {{logoA, scaledLogoA},
                                                                        {logoB, scaledLogoB}};
    for (const auto& [source, scaled] : logos) {
        OffscreenPainter painter(scaled);
        if (painter.ok()) gamelib::DrawPictureStretchF(0.0f, 0.0f, w, h, source, true);
    }
}

// The menu column holds only the enabled buttons, so rows equals their count. The icon row is the
// questionnaire (when offered), then the system menu and the licence, giving 2 or 3 columns. The
// grid is rebuilt when the questionnaire stops being offered.
void Sceneタイトル::BuildCursorGrid() {
    CursorGrid menu;
    menu.columns = 1;
    for (int id = 0; id < 4; ++id) {
        if (!menuButtons[id]->enabled) continue;
        menu.cells.push_back(id);
        ++menu.rows;
    }
    CursorGrid icons;
    icons.rows = 1;
    if (QuestionnaireOffered()) icons.cells.push_back(kQuestionnaireId);
    icons.cells.push_back(kSystemMenuId);
    icons.cells.push_back(kLicenseId);
    icons.columns = static_cast<int>(icons.cells.size());
    MergeCursorGridsSideBySide(menu, icons, 0, false);
    cursorGrid = menu;
}

// The unlock flag is set as the notice opens, so the notice appears once, on the first entry after
// the TRUE END is seen.
void Sceneタイトル::OnEnter() {
    if (g_bgmPlayer) g_bgmPlayer->PlayFrom(u"data/bgm/quindale.ogg", kMusicStart, true);
    if (g_systemData && !g_systemData->values().photoLooksUnlocked &&
        g_systemData->values().trueEndSeen) {
        unlockOpen = true;
        g_systemData->Modify().photoLooksUnlocked = true;
    }
}

bool Sceneタイトル::SystemMenuOpen() const {
    return systemMenuOpen;
}

// This undoes the gauge showing in kMenuFadeIn; it only acts when the first route is cleared.
void Sceneタイトル::HideGauge() {
    if (g_advEngine && g_advEngine->showHeartGauge && FirstRouteCleared())
        g_advEngine->showHeartGauge = false;
}

// Once the strips report opened, they switch to closing on that frame. If the intro is still
// running, the menu's fade-in also starts then.
void Sceneタイトル::StripeStep() {
    switch (stripe->state) {
        case StripePicture::kOpening:
            stripe->OpenStep();
            break;
        case StripePicture::kOpened:
            stripe->state = StripePicture::kClosing;
            if (phase == kIntro) phase = kMenuFadeIn;
            break;
        default:
            stripe->CloseStep();
            break;
    }
}

// Only one dialog is served per frame, checked in this order. A result of 0 means it is still
// unanswered. For the unlock notice, the result is checked before Update, so its ＯＫ takes effect
// on the following frame.
bool Sceneタイトル::UpdateDialogs() {
    if (questionnaireOpen) {
        questionnaireQuestion.Update();
        const int result = questionnaireQuestion.GetResult();
        if (result == 0) return true;
        // The questionnaire counts as answered only when its program could be started.
        if (result == kEventYes && RunQuestionnaire()) {
            g_systemData->Modify().questionnaireAnswered = true;
            // This rebuilds the grid so the questionnaire icon leaves it now that it is no longer
            // offered.
            BuildCursorGrid();
        }
        questionnaireQuestion.Initialize();
        questionnaireOpen = false;
        return true;
    }
    if (resumeOpen) {
        resumeQuestion.Update();
        const int result = resumeQuestion.GetResult();
        if (result == 0) return true;
        // はい starts the same fade-out as a menu choice, from full alpha, so it lasts 9 frames.
        if (result == kEventYes) {
            menuAlpha = kFullStep;
            phase = kFadeOut;
            HideGauge();
            chosenEvent = kEventResume;
        }
        resumeQuestion.Initialize();
        resumeOpen = false;
        return true;
    }
    if (unlockOpen) {
        if (unlockNotice.GetResult() == kEventOk)
            unlockOpen = false;
        else
            unlockNotice.Update();
        return true;
    }
    return false;
}

// chosenEvent is cleared and then filled with this frame's event, 0 when none. The system menu
// event is left for Update to open.
void Sceneタイトル::UpdateMenu() {
    backdrop.Update();
    StripeStep();
    for (auto& button : menuButtons) button->Update();
    if (QuestionnaireOffered()) questionnaireIcon->Update();
    licenseIcon->Update();
    systemMenuIcon->Update();
    heartGauge.Update();
    chosenEvent = 0;
    TakeEvent(&chosenEvent);
    switch (chosenEvent) {
        case 0:
        case kEventSystemMenu:
            break;
        case kEventLicense:
            licenseOpen = true;
            break;
        case kEventQuestionnaire:
            questionnaireOpen = true;
            LockedButtonId = -1;
            break;
        case kEventResume: {
            // The button is ready for another press once the question is answered with いいえ.
            Objメニューボタン& resume = *menuButtons[kResumeId];
            resume.Rearm();
            resume.sizeAngle = 0;
            resumeOpen = true;
            break;
        }
        // New game, load and quit fade out first; Leave acts on the event once the fade ends.
        default:
            menuAlpha = kFullStep;
            phase = kFadeOut;
            HideGauge();
            break;
    }
}

// The licence viewer stands still while the system menu is over it. licenseOpen takes CheckClose's
// result each frame.
void Sceneタイトル::UpdateLicense() {
    if (SystemMenuOpen()) return;
    license.Update();
    licenseOpen = license.CheckClose();
}

// The next scene receives a pointer to this scene's backdrop so its particles can carry on. Any
// event without a scene of its own keeps the title in kLeave.
NextScene Sceneタイトル::Leave() {
    SceneArgs args;
    args.backdrop = &backdrop;
    switch (chosenEvent) {
        case kEventNewGame:
            return NextScene::SwitchTo(kSceneNameEntry, std::move(args));
        case kEventResume:
            args.resume = true;
            return NextScene::SwitchTo(kSceneADV, std::move(args));
        case kEventLoadCoupleData:
            return NextScene::SwitchTo(kSceneCoupleDataLoad, std::move(args));
        case kEventQuitGame:
            return NextScene::End();
        default:
            return NextScene::Stay();
    }
}

// The licence viewer takes the whole frame. Next come the dialogs and then the phase, but only
// while the system menu is closed.
NextScene Sceneタイトル::Update() {
    if (licenseOpen) {
        UpdateLicense();
        return NextScene::Stay();
    }
    if (!SystemMenuOpen()) {
        if (UpdateDialogs()) return NextScene::Stay();
        switch (phase) {
            case kIntro:
                backdrop.Update();
                introAlpha += kIntroStep;
                StripeStep();
                break;
            case kMenuFadeIn:
                backdrop.Update();
                introAlpha -= kFadeStep;
                menuAlpha += kFadeStep;
                // After 9 steps of 10, menuAlpha is 90 and the menu becomes live. The gauge is
                // shown then if the first route was cleared.
                if (menuAlpha > kFullStep - 1) {
                    phase = kMenu;
                    if (g_advEngine && !g_advEngine->showHeartGauge && FirstRouteCleared())
                        g_advEngine->showHeartGauge = true;
                }
                StripeStep();
                break;
            case kMenu:
                UpdateMenu();
                if (chosenEvent == kEventSystemMenu) {
                    systemMenuOpen = true;
                    return NextScene::Stay();
                }
                break;
            case kFadeOut:
                backdrop.Update();
                menuAlpha -= kFadeStep;
                // From 90, this reaches 0 after 9 frames, and the next frame leaves. The controls
                // keep updating so their animations run on while fading.
                if (menuAlpha < 1) phase = kLeave;
                for (auto& button : menuButtons) button->Update();
                systemMenuIcon->Update();
                licenseIcon->Update();
                heartGauge.Update();
                break;
            default: {
                backdrop.Update();
                NextScene next = Leave();
                if (!next.stays()) return next;
                break;
            }
        }
        // This is checked again because this frame's event may have opened the system menu or the
        // licence. The cursor and idle mouse only run while no yes/no dialog is up.
        if (!SystemMenuOpen()) {
            if (licenseOpen) {
                UpdateLicense();
                return NextScene::Stay();
            }
            if (!questionnaireOpen && !resumeOpen) {
                HoveredButtonId = -1;
                UpdateMouseIdle();
                cursor.Update();
            }
        }
    }
    // The system menu is updated every frame, even when closed; it clears systemMenuOpen itself
    // through the reference it holds.
    systemMenu.Update();
    if (licenseOpen) UpdateLicense();
    return NextScene::Stay();
}

void Sceneタイトル::DrawLogo(gamelib::PictureRef scaledLogo, int alpha) const {
    // Level 0 is skipped, so the intro logo stops drawing once introAlpha falls to 0 or below.
    if (EasedAlpha(alpha) == 0) return;  // a faded-out logo draws nothing
    gamelib::SetBlend(gamelib::kBlendAlpha, EasedAlpha(alpha));
    // Each pixel of the scaled logo is the sample the stretch would blend at its place; the
    // blend at the eased level is the same either way.
    gamelib::DrawPicture(kLogoX, kLogoY, scaledLogo, true);
}

void Sceneタイトル::DrawStrips() const {
    if (stripe->Gone()) return;  // an empty strip screen
    stripe->Draw();
}

void Sceneタイトル::DrawControls() {
    for (auto& button : menuButtons) button->Draw();
    if (QuestionnaireOffered()) questionnaireIcon->Draw();
    licenseIcon->Draw();
    systemMenuIcon->Draw();
}

// The monotone logo fades out beneath the coloured one fading in. The character and strips stay at
// full level, while the controls and the version follow the menu's level. The version is
// right-aligned to x 790 and sits two text heights above y 585.
void Sceneタイトル::DrawMenu() {
    DrawLogo(scaledLogoA, introAlpha);
    DrawLogo(scaledLogoB, menuAlpha);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::DrawPicture(kCharacterX, kCharacterY, character, true);
    DrawStrips();
    if (!SystemMenuOpen()) {
        gamelib::SetBlend(gamelib::kBlendAlpha, EasedAlpha(menuAlpha));
        DrawControls();
        gamelib::DrawString(790 - versionWidth, 585 - 2 * versionHeight, kVersion, kVersionColour,
                            versionFont);
    }
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
}

// The blend guard's scope covers all scene drawing, ending before the mouse cursor is drawn.
void Sceneタイトル::Draw() {
    {
        const gamelib::BlendGuard blend;
        gamelib::DrawPicture(0, 0, background, true);
        backdrop.Draw();
        switch (phase) {
            case kIntro:
                DrawLogo(scaledLogoA, introAlpha);
                gamelib::SetBlend(gamelib::kBlendAlpha, 255);
                DrawStrips();
                break;
            case kMenuFadeIn:
            case kMenu:
                DrawMenu();
                break;
            case kFadeOut:
                // The blend that DrawLogo sets stays in force, so the character and controls fade
                // with the logo.
                DrawLogo(scaledLogoB, menuAlpha);
                gamelib::DrawPicture(kCharacterX, kCharacterY, character, true);
                DrawControls();
                gamelib::SetBlend(gamelib::kBlendAlpha, 255);
                break;
            default:
                break;
        }
        // The gauge and the overlays are drawn last, in this order, so later ones lie on top.
        heartGauge.Draw();
        if (SystemMenuOpen()) systemMenu.Draw();
        if (licenseOpen) license.Draw();
        if (questionnaireOpen) questionnaireQuestion.Draw();
        if (resumeOpen) resumeQuestion.Draw();
        if (unlockOpen) unlockNotice.Draw();
    }
    DrawMouseCursor();
}

void Sceneタイトル::RestoreGraphics() {
    if (!GraphicsResetPending) return;
    backdrop.RestoreGraphics();
    stripe->RestoreGraphics();
    // The scaled logo screens are redrawn from their pictures after the reset.
    RenderScaledLogos();
    menuButtons[0]->RestoreGraphics();
    systemMenu.RestoreGraphics();
    questionnaireQuestion.RestoreGraphics();
    resumeQuestion.RestoreGraphics();
    unlockNotice.RestoreGraphics();
}

}  // namespace halvenne
