// A full-screen scene: the one current screen layer that the main loop updates and draws.
#pragma once

#include <memory>
#include <utility>

#include "frame/AbsControlWindow.h"

namespace halvenne {

// What each scene is; set by its constructor.
enum SceneKind {
    kSceneTitle = 0,
    kSceneNameEntry = 1,
    kSceneADV = 2,
    kSceneDream = 3,
    kSceneCoupleDataLoad = 4,
    kSceneCoupleDataSave = 5,
    kSceneCopyright = 6,
    kSceneEndMenu = 7,
    kSceneOpening = 8,
    kSceneEnding = 9,
    kSceneTutorial = 10,
    kSceneEndingPlus = 11,
};

class NextScene;

class AbsScene : public AbsControlWindow {
  public:
    explicit AbsScene(int sceneKind, bool allowWasd = true)
        : AbsControlWindow(allowWasd), sceneKind(sceneKind) {}
    // The main loop owns the current scene.
    ~AbsScene() override = default;

    // Initialize (inherited) is called by the main loop's start for the first scene only.

    // One update step. Says what runs next: this scene again, a newly made scene to switch to
    // (the main loop calls OnLeave on this one, frees it, then calls OnEnter on the new one),
    // or nothing, which ends the game. A new scene is made here, so whatever this scene hands
    // to its constructor is still alive while the new scene takes it over.
    virtual NextScene Update() = 0;
    // Once when the window becomes inactive.
    virtual void OnDeactivate() {}
    // After each update.
    virtual void AfterUpdate() {}
    // Draws the whole scene into the work screen.
    virtual void Draw() = 0;
    // Just before this scene is freed after a switch, and when Update ended the game.
    virtual void OnLeave() {}
    // Right after a switch to this scene, and on the first scene at the main loop's start.
    virtual void OnEnter() {}
    // At every active frame start; re-render owned off-screens only while
    // GraphicsResetPending is set.
    virtual void RestoreGraphics() {}

    int sceneKind;
};

// What a scene's update tells the main loop: stay, switch to a new scene, or end the game.
class NextScene {
  public:
    static NextScene Stay() { return NextScene(Kind::Stay, nullptr); }
    static NextScene End() { return NextScene(Kind::End, nullptr); }
    // A null scene ends the game.
    static NextScene SwitchTo(std::unique_ptr<AbsScene> scene) {
        const Kind kind = scene ? Kind::Switch : Kind::End;
        return NextScene(kind, std::move(scene));
    }

    bool stays() const { return kind_ == Kind::Stay; }
    bool ends() const { return kind_ == Kind::End; }
    // The scene to switch to; null unless this is a switch.
    std::unique_ptr<AbsScene> TakeScene() { return std::move(scene_); }

  private:
    enum class Kind { Stay, Switch, End };
    NextScene(Kind kind, std::unique_ptr<AbsScene> scene) : kind_(kind), scene_(std::move(scene)) {}

    Kind kind_;
    std::unique_ptr<AbsScene> scene_;
};

}  // namespace halvenne
