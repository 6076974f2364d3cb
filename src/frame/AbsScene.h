// A full-screen scene: the one current screen layer that the main loop updates and draws.
#pragma once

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

class AbsScene : public AbsControlWindow {
  public:
    explicit AbsScene(int sceneKind, bool allowWasd = true)
        : AbsControlWindow(allowWasd), sceneKind(sceneKind) {}
    // The main loop deletes scenes.
    ~AbsScene() override = default;

    // Initialize (inherited) is called by the main loop's start for the first scene only.

    // One update step. Returns the scene to run next: this to stay, a newly made scene to
    // switch to (the main loop calls OnLeave on this one, deletes it, then calls OnEnter on
    // the new one), or nullptr to end the game. A new scene is made here, so whatever this
    // scene hands to its constructor is still alive while the new scene takes it over.
    virtual AbsScene* Update() = 0;
    // Once when the window becomes inactive.
    virtual void OnDeactivate() {}
    // After each update.
    virtual void AfterUpdate() {}
    // Draws the whole scene into the work screen.
    virtual void Draw() = 0;
    // Just before this scene is deleted after a switch, and when Update returned nullptr.
    virtual void OnLeave() {}
    // Right after a switch to this scene, and on the first scene at the main loop's start.
    virtual void OnEnter() {}
    // At every active frame start; re-render owned off-screens only while
    // GraphicsResetPending is set.
    virtual void RestoreGraphics() {}

    int sceneKind;
};

}  // namespace halvenne
