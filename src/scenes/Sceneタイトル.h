// The title screen: the logo and the title character over the light-particle backdrop, then the
// menu from which the player starts, resumes or loads a couple, ends the game, or opens the
// system menu, the licence texts or the questionnaire.
#pragma once

#include <array>
#include <memory>

#include "adv/PartsHeartGauge.h"
#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/ParticleBackdrop.h"
#include "scenes/StripePicture.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuLicense.h"
#include "ui/MenuSystem.h"
#include "ui/Objメニューボタン.h"
#include "ui/Obj設定アイコンボタン.h"

namespace halvenne {

// Phases: the intro (the logo fades in while the pink strips open over the character), the
// menu's fade-in, the menu, the fade-out after a choice, and the hand-over. While a dialog,
// the system menu or the licence viewer is open, the phase, the backdrop and the strips stand
// still. The settings record, the engine and the couple must exist while the scene lives.
class Sceneタイトル : public AbsScene {
  public:
    enum Phase { kIntro = 0, kMenuFadeIn = 1, kMenu = 2, kFadeOut = 3, kLeave = 4 };
    // Ids of the controls in the cursor grid.
    enum ControlId {
        kNewGameId = 0,
        kResumeId = 1,
        kLoadId = 2,
        kQuitId = 3,
        kQuestionnaireId = 4,
        kSystemMenuId = 5,
        kLicenseId = 6,
    };
    static constexpr int kCharacterX = 32, kCharacterY = 38;
    static constexpr int kLogoX = 351, kLogoY = 181;

    // Made fresh (after the copyright notice, or by the date): a new backdrop and gauge.
    Sceneタイトル();
    // Back from a scene that had the backdrop: its particles carry on.
    explicit Sceneタイトル(const ParticleBackdrop& backdrop);
    // From the end menu: its backdrop, and its gauge carried on where it stood.
    Sceneタイトル(const ParticleBackdrop& backdrop, const PartsHeartGauge& gauge);
    ~Sceneタイトル() override;

    NextScene Update() override;
    void Draw() override;
    // Starts the title music part-way into the theme, and opens the notice of the photo's
    // looks the first time after a TRUE END.
    void OnEnter() override;
    void RestoreGraphics() override;

    // The blend level of an eased alpha step: 255 x sin(step degrees), steps 0..90.
    static int EasedAlpha(int step);
    // Whether the questionnaire is offered: the special route cleared and not yet answered.
    static bool QuestionnaireOffered();
    // One column of the enabled menu buttons beside one row of the icons.
    void BuildCursorGrid();

    gamelib::SharedPicture background;
    gamelib::SharedPicture character;  // shared with the stripe
    gamelib::PictureHandle logoA;      // the monotone logo of the intro
    gamelib::PictureHandle logoB;
    int logoWidth = 0, logoHeight = 0;
    // Both logos stretched to their size on the title once, for drawing at whole pixels.
    gamelib::ScreenHandle scaledLogoA;
    gamelib::ScreenHandle scaledLogoB;
    int phase = kIntro;
    int chosenEvent = 0;
    int introAlpha = 0;
    int menuAlpha = 0;
    gamelib::SharedFont versionFont;
    int versionWidth = 0, versionHeight = 0;
    ParticleBackdrop backdrop;
    std::unique_ptr<StripePicture> stripe;
    PartsHeartGauge heartGauge;
    std::array<std::unique_ptr<Objメニューボタン>, 4> menuButtons;
    std::unique_ptr<Obj設定アイコンボタン> licenseIcon;
    std::unique_ptr<Obj設定アイコンボタン> systemMenuIcon;
    std::unique_ptr<Obj設定アイコンボタン> questionnaireIcon;
    // The system menu is open (the menu closes itself).
    bool systemMenuOpen = false;
    MenuSystem systemMenu{true, systemMenuOpen};
    MenuLicense license;
    bool licenseOpen = false;
    MenuDialogYesNo questionnaireQuestion;
    bool questionnaireOpen = false;
    MenuDialogYesNo resumeQuestion;
    bool resumeOpen = false;
    MenuDialogOk unlockNotice;
    bool unlockOpen = false;

  private:
    Sceneタイトル(const ParticleBackdrop* backdrop, const PartsHeartGauge* gauge);
    // The dialogs, the first open one only; true when one was open (the update ends).
    bool UpdateDialogs();
    void UpdateMenu();
    void StripeStep();
    void UpdateLicense();
    // Where the chosen event leads once the fade-out has ended: a new scene, the game's end,
    // or staying for an event that leads nowhere.
    NextScene Leave();
    void HideGauge();
    bool SystemMenuOpen() const;
    void ScaledLogoSize(float* w, float* h) const;
    void MakeScaledLogos();
    void RenderScaledLogos();
    void DrawLogo(gamelib::PictureRef scaledLogo, int alpha) const;
    void DrawStrips() const;
    // The buttons and icons, at the blend in force.
    void DrawControls();
    void DrawMenu();
};

}  // namespace halvenne
