// The game's main loop: library set-up, the global objects, the current scene and the work screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/AbsMainLoop.h"
#include "frame/AbsProcessWindowUserClose.h"
#include "frame/AbsScene.h"
#include "gamelib/UniqueHandle.h"
#include "gamelib/WorkScreen.h"

namespace halvenne {

// Start-up error codes kept by Init for ShowStartupError.
enum StartupError {
    kStartupSilent = 0,         // nothing to show
    kStartupLibraryFailed = 1,  // the library did not start; the text follows its error code
    kStartupScriptFailed = 2,   // the script could not be read
    // The font is missing or damaged, or the whole data folder is: the player is told as for
    // the script, since the game cannot show a word without it.
    kStartupFontFailed = 3,
};

// The box text for a start-up failure; empty when no box is shown.
std::u16string StartupErrorText(int startupError, int libraryError);

class MainLoopGame : public AbsMainLoop {
  public:
    MainLoopGame();
    ~MainLoopGame() override;

    // Library settings, library start, start-up picture, the global objects and the script,
    // then the window shown with the start-up picture. false when the game may not run (the
    // window is not shown then, or the desktop never showed it); startupError() then says why.
    bool Init() override;
    // Shows the "起動エラー" box for the recorded start-up error (none for a silent one) and
    // always writes the reason to stderr.
    void ShowStartupError() override;

    // The first scene (before Run); it replaces any scene set before.
    void SetScene(std::unique_ptr<AbsScene> scene);
    AbsScene* scene() const { return scene_.get(); }
    // What builds the scenes that the current one switches to (before Run). Without one a
    // switch ends the game, as a kind without a scene does.
    void SetSceneBuilder(SceneBuilder builder);
    // The scene built ahead for the current one to hand over to later; null when none is.
    AbsScene* preparedScene() const { return prepared_.get(); }
    // The window-close handler (before Run).
    void SetCloseHandler(std::unique_ptr<AbsProcessWindowUserClose> handler);
    AbsProcessWindowUserClose* closeHandler() const { return closeHandler_.get(); }
    int startupError() const { return startupError_; }
    void setStartupError(int code) { startupError_ = code; }
    bool drawFlag() const { return drawFlag_; }
    gamelib::ScreenRef workScreen() const { return workScreen_; }
    int drawingMode() const { return drawingMode_; }

    float GetFps() override;

  protected:
    void Start() override;
    void Terminate() override;
    void Release() override;
    int Update() override;
    void AfterUpdate() override;
    void BeginFrame() override;
    void Deactivate() override;
    int UpdateInactive() override;
    void Draw() override;
    void PollInput() override;
    bool IsPaused() override;

    bool questionOpen_ = false;
    std::string startupPicture_ = "data/img/system_bg.png";
    int windowWidth_ = gamelib::kWorkScreenWidth;
    int windowHeight_ = gamelib::kWorkScreenHeight;
    std::u16string title_ = u"Halvenne";
    std::u16string archiveExtension_ = u"dat";
    int iconId_ = 101;
    std::unique_ptr<AbsScene> scene_;
    SceneBuilder sceneBuilder_;
    std::unique_ptr<AbsScene> prepared_;
    std::unique_ptr<AbsProcessWindowUserClose> closeHandler_;
    bool drawFlag_ = false;
    int startupError_ = kStartupSilent;
    int drawingMode_ = 1;
    gamelib::ScreenHandle workScreen_;

  private:
    // Runs the close handler's update; true when the close button ends the game.
    bool CloseAnswered();
    // The scene a switch or a preparation asks for; null when there is none for its kind.
    std::unique_ptr<AbsScene> BuildScene(const NextScene& next);
    // Leaves and frees the current scene, and the one prepared for it.
    void LeaveScene();
    // Gives the window the stored mode's size, falling back to the normal size where that does
    // not fit, and shows it the first time; false when the desktop never showed it.
    bool OpenWindow();
    bool windowShown_ = false;
};

}  // namespace halvenne
