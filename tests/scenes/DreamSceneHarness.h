// Drives the girlfriend's-looks scene through the real frame loop, headless, over the demo
// pictures and sounds: the looks scene is the first scene, holding a backlog the test keeps.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "adv/MenuADVバックログ.h"
#include "SceneRun.h"
#include "scenes/SceneADV.h"
#include "scenes/SceneDream.h"
#include "ui/MenuDialogYesNo.h"

namespace halvenne::scenetest {

// Where the scene's buttons are: a point inside each.
constexpr int kAcceptX = 400, kAcceptY = 280;  // the first and the revealed accept button
constexpr int kNotHerX = 400, kNotHerY = 348;  // "違うっ！！"
constexpr int kMenuX = 600;                    // the part menu's column
// y inside the part menu's button of menu id 0..7.
constexpr int MenuButtonY(int menuId) {
    return menuId == SceneDream::kFinalAcceptId ? 561 : 76 + 68 * menuId;
}
// The question's はい and いいえ.
constexpr int kYesX = MenuDialogYesNo::kYesButton.Centre().x,
              kNoX = MenuDialogYesNo::kNoButton.Centre().x,
              kYesY = MenuDialogYesNo::kYesButton.Centre().y;

class DreamRun : public SceneRun {
  public:
    // A fresh folder linking the demo data, whose script goes on after the looks scene.
    DreamRun();

    // Starts the game (settings, couple, engine) and makes the looks scene the first scene.
    // setup runs in between: after the globals exist, before the scene is made. Right after
    // Start the scene has been made but no update has run, and the globals can be examined.
    void Start(const std::function<void()>& setup = nullptr);
    // Runs the loop: after(u) is called after update u and its drawing, while the globals
    // still live; returning false ends the run after that update. At most n updates run.
    // The loop, the scene and the globals end with it (the settings file is written then).
    void Run(int n, const std::function<bool(int)>& after) { SceneRun::Run(n, nullptr, after); }

    SceneDream* dream() { return scene<SceneDream>(); }
    SceneADV* adv() { return scene<SceneADV>(); }

    // The backlog the looks scene is handed; the scene owns it from Start on.
    MenuADVバックログ* backlog = nullptr;
};

// A left click before the next update.
void Click(int x, int y);
// Whether a cached sound effect is playing.
bool Playing(const std::string& file);
void StopAllEffects();

}  // namespace halvenne::scenetest
