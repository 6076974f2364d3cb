// Drives the copyright notice, the title and the close question through the real frame loop,
// headless, over the demo data, with the game's close handler installed as at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "SceneRun.h"
#include "ui/MenuDialogYesNo.h"

namespace halvenne::fronttest {

// Where the title's controls are: a point inside each.
constexpr int kMenuX = 550;
constexpr int MenuY(int id) {
    return 347 + 40 * id;
}
constexpr int kSystemIconX = 739, kLicenseIconX = 776, kQuestionnaireIconX = 702, kIconY = 536;
// The question dialogs' はい and いいえ.
constexpr int kYesX = MenuDialogYesNo::kYesButton.Centre().x,
              kNoX = MenuDialogYesNo::kNoButton.Centre().x,
              kAnswerY = MenuDialogYesNo::kYesButton.Centre().y;

class FrontDoorRun : public scenetest::SceneRun {
  public:
    // A fresh folder linking the demo pictures, sounds, music, licence and script.
    FrontDoorRun();

    // Starts the game (settings, couple, engine, script), makes the first scene and installs
    // the close handler. setup runs after the globals exist, before the scene is made; game,
    // when given, is the loop to start instead of a plain MainLoopGame.
    void Start(const std::function<std::unique_ptr<AbsScene>()>& firstScene,
               const std::function<void()>& setup = nullptr,
               std::unique_ptr<MainLoopGame> game = nullptr);
};

// Input for the next update.
void Click(int x, int y);
void Press(int keyCode, bool down);
// Whether a cached sound effect is playing.
bool EffectPlaying(const std::string& file);

}  // namespace halvenne::fronttest
