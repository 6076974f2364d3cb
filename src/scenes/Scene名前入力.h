// Name entry, where a new play begins: the hero's name, then the girlfriend's, a question to
// confirm both, and the game starts (with the tutorial before the first date). The title's
// light-particle backdrop drifts on behind it.
#pragma once

#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "scenes/ParticleBackdrop.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/Objシステムボタン.h"
#include "ui/Obj名前入力ボタン.h"

namespace halvenne {

// States: 0 fade in (hero) → 1 hero name → 2 fade out → 3 fade in (girlfriend) → 4 girlfriend
// name → 5 question → 6 fade out → 7 switch. 戻る on the hero screen leads on to the title,
// on the girlfriend screen back to the hero screen; いいえ back to the girlfriend screen. The
// names typed stay in their fields while the player goes back and forth.
class Scene名前入力 : public AbsScene {
  public:
    enum State {
        kHeroFadeIn = 0,
        kHeroName = 1,
        kHeroFadeOut = 2,
        kGirlfriendFadeIn = 3,
        kGirlfriendName = 4,
        kQuestion = 5,
        kGirlfriendFadeOut = 6,
        kLeave = 7,
    };
    // Ids of the controls in the cursor grid (both fields share id 0).
    enum ControlId { kFieldId = 0, kOkId = 1, kBackId = 2 };

    explicit Scene名前入力(const ParticleBackdrop& backdrop);
    ~Scene名前入力() override;

    NextScene Update() override;
    void Draw() override;
    // The couple starts over: a fresh record with the default names, whatever was loaded.
    void OnEnter() override;
    // Typing ends.
    void OnLeave() override;
    void RestoreGraphics() override;

    gamelib::SharedPicture background;
    bool questionOpen = false;
    int result = 0;
    int state = kHeroFadeIn;
    int fade = 0;
    ParticleBackdrop backdrop;
    Obj名前入力ボタン heroField;
    Obj名前入力ボタン girlfriendField;
    Objシステムボタン okButton;
    Objシステムボタン backButton;
    MenuDialogYesNo question;

  private:
    // Set when a screen with a field appears: its first update starts typing at once.
    bool typeAtOnce_ = false;

    static void StopTyping();
    void RearmButtons();
    void PlaceCursorOnField();
    // The buttons (while no composition is open) and the field of the screen.
    void UpdateScreen(Obj名前入力ボタン& field);
    // Fade-out: the buttons finish their press animation while the screen fades.
    bool FadeOutEnded();
    NextScene Leave();
};

}  // namespace halvenne
