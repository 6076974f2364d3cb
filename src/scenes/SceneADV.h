// The scene in which the date is played: it runs the script engine frame by frame through the
// presentation parts, reads the player's input and leaves for the date's other scenes.
#pragma once

#include <array>
#include <memory>

#include "adv/ADVBackgroundLayer.h"
#include "adv/ADVCharacterSlot.h"
#include "adv/ADVGirlfriendLayer.h"
#include "adv/ADVSePlayer.h"
#include "adv/ADVWaitTimer.h"
#include "adv/HeartParticleBurst.h"
#include "adv/ObjADVSelectionButton.h"
#include "adv/ObjADVTextBox.h"
#include "adv/PartsHeartGauge.h"
#include "adv/SNSView.h"
#include "adv/MenuADVバックログ.h"
#include "ui/MenuSystem.h"
#include "frame/AbsScene.h"
#include "scenes/SceneArgs.h"
#include "ui/MenuDialogOk.h"

namespace halvenne {

class ADVEngine;

// Each update: overlays first (system menu, backlog), then fast read, mouse presses, clicks,
// decide keys and auto act on the current command, then one pass of the presentation parts
// in a fixed order (more passes inside a batch and on a resume), then one posted command
// event. Any key, pad button or mouse press first stops auto and skip or shows a hidden text
// box, and does nothing else in that update.
class SceneADV : public AbsScene {
  public:
    // A new play (resume false) or the continuation from the suspend save (resume true).
    // Both reset the engine; a suspend save that cannot be read leaves only its dialog.
    explicit SceneADV(bool resume);
    // The running play coming back from the girlfriend's looks or the opening with the date's
    // backlog and modes: the engine and the saved data stay as they are.
    SceneADV(std::unique_ptr<MenuADVバックログ> backlog, const ADVModes& dateModes);
    ~SceneADV() override;

    NextScene Update() override;
    void Draw() override;
    void OnEnter() override;
    void RestoreGraphics() override;

    // The passes over the presentation parts; a switch to another scene, or stay.
    NextScene RunSceneCommands(ADVEngine& engine);

    // Passes one update may run: a batch without its end, or one holding a command that
    // waits for input, goes on in the next update instead of spinning for ever.
    static constexpr int kMaxPassesPerUpdate = 2048;

    std::unique_ptr<MenuADVバックログ> backlogWindow;
    // The player's modes: auto, skip and the open overlay. The parts below read them.
    ADVModes modes;
    MenuSystem systemMenu{false, modes.systemMenuOpen, &modes};
    ObjADVTextBox textBox;
    ADVWaitTimer waitTimer;
    SNSView snsView;
    ADVBackgroundLayer backgroundLayer;
    ADVGirlfriendLayer girlfriendLayer;
    std::array<std::unique_ptr<ADVCharacterSlot>, 5> characterSlots;
    ADVSePlayer sePlayer;
    std::array<std::unique_ptr<ObjADVSelectionButton>, 4> choiceButtons;
    int choiceCount = 0;
    PartsHeartGauge heartGauge;
    HeartParticleBurst heartParticles;
    bool batchMode = false;
    bool textBoxHidden = false;
    bool clickUsed = false;
    int pressFrames = 0;
    int autoCounter = 0;
    bool resumeOk = true;
    MenuDialogOk resumeFailDialog;
    gamelib::ScreenHandle monoScreen;
    // The still date with an overlay's dimming over it, drawn once for each overlay state.
    gamelib::ScreenHandle overlayPicture;
    int overlayPictureState = 0;
    int fadeAlpha = 0;
    bool cheatHandled = false;
    int resumedChunk = 0;

  private:
    SceneADV(std::unique_ptr<MenuADVバックログ> backlog, const ADVModes& dateModes, bool resume,
             bool continuing);
    // One pass; sets *stop when this update must run no further pass.
    NextScene RunPass(ADVEngine& engine, bool* stop);
    // One update of the date as the class comment says.
    NextScene UpdateDate();
    NextScene RunCommandOfScene(ADVEngine& engine, bool* stop);
    // The date goes on in another scene that hands it back: the backlog and the modes go with
    // it.
    SceneArgs DateArgs();
    // The background, the characters and her picture (through the mono screen when it is on).
    void DrawPictures();
    // While the system menu or the backlog is open: the kept still picture and the overlay's
    // content. False when no overlay is open.
    bool DrawUnderOverlay();
    // The scene-switching commands darken the screen first: true while the fade still runs.
    bool Fading();
    void RefreshCommandLabels() { textBox.commandBox.RefreshLabels(); }
    bool FastReadHeld() const;
    bool DecidePressed() const;
    // Composes her body, face and photo face from the couple's parts and registers them.
    static void ComposeGirlfriendPictures();
    // Once the date is left for a scene that does not hand it back (an ending, the end menu,
    // the title), her pictures are kept no longer: they go at the scene change, since only the
    // date draws them and a later date registers them again.
    static void LetHerPicturesGo();
};

}  // namespace halvenne
