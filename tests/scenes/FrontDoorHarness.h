// Drives the copyright notice, the title and the close question through the real frame loop,
// headless, over the demo data, with the game's close handler installed as at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/MainLoopGame.h"
#include "support/TestSupport.h"

namespace halvenne::fronttest {

// Where the title's controls are: a point inside each.
constexpr int kMenuX = 550;
constexpr int MenuY(int id) {
    return 347 + 40 * id;
}
constexpr int kSystemIconX = 739, kLicenseIconX = 776, kQuestionnaireIconX = 702, kIconY = 536;
// The question dialogs' はい and いいえ.
constexpr int kYesX = 290, kNoX = 510, kAnswerY = 324;

class FrontDoorRun {
  public:
    // A fresh folder linking the demo pictures, sounds, music, licence and script.
    FrontDoorRun();
    ~FrontDoorRun();

    // Starts the game (settings, couple, engine, script), makes the first scene and installs
    // the close handler. setup runs after the globals exist, before the scene is made.
    void Start(const std::function<std::unique_ptr<AbsScene>()>& firstScene,
               const std::function<void()>& setup = nullptr);
    // Runs updates 1..n: before(u) just before update u (inject input there), after(u) after
    // update u and its drawing, while the globals live; after returning false ends the run.
    // The game may also end by itself. Returns the last update that ran.
    int Run(int n, const std::function<void(int)>& before, const std::function<bool(int)>& after);
    // Whether the game ended by itself (a scene or the close question), not by the run.
    bool endedByItself() const { return endedByItself_; }

    MainLoopGame& game() { return *game_; }
    template <typename Scene>
    Scene* scene() {
        return game_ ? dynamic_cast<Scene*>(game_->scene()) : nullptr;
    }
    std::string Path(const std::string& relativePath) const { return dir_.file(relativePath); }
    void File(const std::string& relativePath, const std::string& bytes);
    // Makes a linked data folder ("data/bgm") a folder of the run's own holding a link to each
    // of its files, so that File and Remove change the run's copy, never the demo data.
    void OwnFolder(const std::string& relativePath);
    void Remove(const std::string& relativePath);

  private:
    testsupport::TempDir dir_;
    std::string oldCwd_;
    std::unique_ptr<MainLoopGame> game_;
    bool endedByItself_ = false;
};

// Input for the next update.
void Click(int x, int y);
void Press(int keyCode, bool down);
// Whether a cached sound effect is playing.
bool EffectPlaying(const std::string& file);

}  // namespace halvenne::fronttest
