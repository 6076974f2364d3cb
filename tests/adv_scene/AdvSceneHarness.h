// Drives the date scene through the real frame loop, headless: one update per loop iteration,
// with hooks before and after each update.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/ADVEngine.h"
#include "adv/SceneADV.h"
#include "frame/MainLoopGame.h"
#include "gamelib/Graphics.h"
#include "support/TestSupport.h"

namespace halvenne::advtest {

// A PNG of one colour, written through the library (so the tests need no picture files).
void WriteSolidPng(const std::string& path, int w, int h, gamelib::Pixel colour);
// A PNG with a horizontal band of another colour every 100 rows, so vertical moves show.
void WriteBandedPng(const std::string& path, int w, int h);

class AdvRun {
  public:
    // A fresh folder holding data/script.dat with this script and an empty user/.
    explicit AdvRun(const std::string& script);
    ~AdvRun();

    // Links data/img, data/se and data/bgm of the built program's demo data into the folder.
    void LinkDemoData();
    // Writes a file relative to the folder (before Start).
    void File(const std::string& relativePath, const std::string& bytes);
    std::string Path(const std::string& relativePath) const { return dir_.file(relativePath); }

    // Starts the game (globals, script) and makes a SceneADV the first scene. setup runs in
    // between: after the globals exist, before the scene is made.
    void Start(bool resume = false, const std::function<void()>& setup = nullptr);
    // Runs updates 1..n. before(u) runs just before update u (inject input there), after(u)
    // after update u and its drawing. The loop, the scene and the globals end with it.
    void Run(int n, const std::function<void(int)>& before, const std::function<void(int)>& after);
    // Called from a hook: Run ends after the current update instead of running all n.
    void Stop() { stop_ = true; }

    MainLoopGame& game() { return *game_; }
    static ADVEngine& engine();
    // The current scene as the date scene, null when another scene runs.
    SceneADV* scene();

  private:
    testsupport::TempDir dir_;
    std::string oldCwd_;
    std::unique_ptr<MainLoopGame> game_;
    bool stop_ = false;
};

// Key codes of the default keyboard set.
constexpr int kKeyEnter = 28;
constexpr int kKeyHide = 45;     // Z
constexpr int kKeyFast = 54;     // right shift
constexpr int kKeyAuto = 30;     // A
constexpr int kKeySkip = 31;     // S
constexpr int kKeyBacklog = 32;  // D
constexpr int kKeySystem = 44;   // Z's neighbour X
constexpr int kKeyCancel = 1;

}  // namespace halvenne::advtest
