// A full-screen scene: the one current screen layer that the main loop updates and draws.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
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
class AbsScene;

// What a new scene is handed by the scene before it. The scenes define it; the main loop only
// carries it from the scene that asks for a switch to the scene builder.
struct SceneArgs;

// Builds a new scene of a kind from the arguments handed over (null when none were given);
// null for a kind the game has no scene for. The program's start-up gives it to the main loop,
// so no scene builds another.
using SceneBuilder = std::function<std::unique_ptr<AbsScene>(SceneKind kind, SceneArgs* args)>;

class AbsScene : public AbsControlWindow {
  public:
    explicit AbsScene(int sceneKind, bool allowWasd = true)
        : AbsControlWindow(allowWasd), sceneKind(sceneKind) {}
    // The main loop owns the current scene.
    ~AbsScene() override = default;

    // Initialize (inherited) is called by the main loop's start for the first scene only.

    // One update step. Says what runs next: this scene again, a switch to a new scene of a
    // kind (the main loop builds it, calls OnLeave on this one, frees it, then calls OnEnter on
    // the new one), or nothing, which ends the game. The new scene is built while this one
    // still lives, so whatever this scene hands over is still alive while it is taken over.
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

// Frees scene arguments the way they were made, where their type is known.
struct SceneArgsDeleter {
    void (*destroy)(SceneArgs*) = nullptr;
    void operator()(SceneArgs* args) const {
        if (destroy) destroy(args);
    }
};

// What a scene's update tells the main loop: stay (perhaps with the next scene built ahead),
// switch to a new scene, or end the game.
class NextScene {
  public:
    static NextScene Stay() { return NextScene(Kind::Stay); }
    static NextScene End() { return NextScene(Kind::End); }
    // A switch to a new scene of a kind, which the main loop builds with the scene builder
    // before this scene is left and freed. A kind the builder has no scene for ends the game.
    static NextScene SwitchTo(SceneKind scene) { return NextScene(Kind::Switch, scene); }
    // The same with arguments for the new scene (SceneArgs, taken over by the loop).
    template <typename Args>
    static NextScene SwitchTo(SceneKind scene, Args args) {
        return NextScene(Kind::Switch, scene, Own(std::move(args)));
    }
    // This scene stays, and the main loop builds the next one at once, so that its loading
    // happens while this scene still shows; SwitchToPrepared hands over to it later. A scene
    // prepared and never switched to is freed after the scene that asked for it.
    static NextScene Prepare(SceneKind scene) { return NextScene(Kind::Prepare, scene); }
    template <typename Args>
    static NextScene Prepare(SceneKind scene, Args args) {
        return NextScene(Kind::Prepare, scene, Own(std::move(args)));
    }
    static NextScene SwitchToPrepared() { return NextScene(Kind::SwitchToPrepared); }

    bool stays() const { return kind_ == Kind::Stay || kind_ == Kind::Prepare; }
    bool ends() const { return kind_ == Kind::End; }
    // Whether a new scene is to be built now: for a switch or a preparation.
    bool builds() const { return kind_ == Kind::Switch || kind_ == Kind::Prepare; }
    // Whether this is a switch, to a scene built now or to the prepared one.
    bool switches() const { return kind_ == Kind::Switch || kind_ == Kind::SwitchToPrepared; }
    // The kind of scene to build; meaningful when builds().
    SceneKind scene() const { return scene_; }
    // The arguments for the scene to build; null when none were given.
    SceneArgs* args() const { return args_.get(); }

  private:
    enum class Kind { Stay, Switch, Prepare, SwitchToPrepared, End };
    using OwnedArgs = std::unique_ptr<SceneArgs, SceneArgsDeleter>;

    template <typename Args>
    static OwnedArgs Own(Args args) {
        static_assert(std::is_same_v<Args, SceneArgs>, "a new scene is handed SceneArgs");
        return OwnedArgs(new Args(std::move(args)),
                         SceneArgsDeleter{[](SceneArgs* a) { delete static_cast<Args*>(a); }});
    }

    explicit NextScene(Kind kind, SceneKind scene = kSceneTitle, OwnedArgs args = nullptr)
        : kind_(kind), scene_(scene), args_(std::move(args)) {}

    Kind kind_;
    SceneKind scene_;
    OwnedArgs args_;
};

}  // namespace halvenne
