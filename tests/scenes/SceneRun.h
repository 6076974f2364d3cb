// The real frame loop, headless, in a fresh folder of its own: what the scene harnesses share.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/MainLoopGame.h"
#include "support/TestSupport.h"

namespace halvenne::scenetest {

class SceneRun {
  public:
    // A fresh folder with an empty user folder, the headless library with no input pending,
    // and fresh globals. The working folder is the caller's again when the run ends.
    SceneRun();
    ~SceneRun();
    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;

    // Runs updates 1..n: before(u) just before update u (inject input there), after(u) after
    // update u and its drawing, while the globals live; after returning false ends the run.
    // The game may also end by itself. The loop, the scene and the globals end with it (the
    // settings file is written then). Returns the last update that ran.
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

  protected:
    // Starts the game in the folder (settings, couple, engine, script) and makes the first
    // scene; setup runs in between, after the globals exist. Right after it no update has run.
    // game, when given, is the loop to start instead of a plain MainLoopGame.
    void StartGame(const std::function<std::unique_ptr<AbsScene>()>& firstScene,
                   const std::function<void()>& setup,
                   std::unique_ptr<MainLoopGame> game = nullptr);

    testsupport::TempDir dir_;
    std::unique_ptr<MainLoopGame> game_;

  private:
    std::string oldCwd_;
    bool endedByItself_ = false;
};

}  // namespace halvenne::scenetest
