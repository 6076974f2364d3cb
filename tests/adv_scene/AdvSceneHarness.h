// Drives the date scene through the real frame loop, headless: one update per loop iteration,
// with hooks before and after each update.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "frame/MainLoopGame.h"
#include "gamelib/Graphics.h"
#include "scenes/SceneADV.h"
#include "script/ADVEngine.h"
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

// Every pixel of a picture or screen; empty when it cannot be read.
std::vector<gamelib::Pixel> ReadScreen(int screen);
inline std::vector<gamelib::Pixel> ReadScreen(gamelib::PictureRef screen) {
    return ReadScreen(screen.get());
}
// A pixel of the work screen as the last update drew it; all zero when it cannot be read.
gamelib::Pixel ScreenPixel(AdvRun& run, int x, int y);
// "r,g,b" and "r,g,b,a", for readable failures.
std::string RgbText(gamelib::Pixel p);
std::string RgbaText(gamelib::Pixel p);

// The dynamic type of a transition part, or "none".
template <class Part>
const char* KindOf(const Part* part) {
    return part ? typeid(*part).name() : "none";
}

// A show command for a picture layer (a character slot or the girlfriend) and what it should
// do: the layer's appear part after update 1, the first update after which the layer stands
// shown with nothing running, and whether it stands as a silhouette then.
struct ShowCase {
    const char* line;  // the command's arguments
    const char* kind;
    int shownAt;
    bool silhouette;
};

// Plays each case as the script "#", command + line + pictureArgument, "[Click]", started with
// setup(run), for the updates, and checks the layer that layer(run) returns.
template <class GetLayer>
void ExpectShows(const std::vector<ShowCase>& cases, const std::string& command,
                 const std::string& pictureArgument, void (*setup)(AdvRun&), int updates,
                 GetLayer layer) {
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.line);
        AdvRun run("#\n" + command + c.line + pictureArgument + "\n[Click]\n");
        std::string kind;
        int shownAt = 0;
        bool silhouette = false;
        run.Start(false, [&] { setup(run); });
        run.Run(updates, nullptr, [&](int u) {
            const auto& l = layer(run);
            if (u == 1) kind = KindOf(l.appearPart.get());
            if (shownAt == 0 && l.shown && !l.appearing) {
                shownAt = u;
                silhouette = l.silhouettePart != nullptr;
            }
        });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(shownAt, c.shownAt);
        EXPECT_EQ(silhouette, c.silhouette);
    }
}

// A script ending in a delete command for a picture layer and what it should do: the update in
// which the delete is taken (the script then waits at its Click), the layer's disappear part
// then, and the first update after which, the delete taken, the layer holds nothing.
struct DeleteCase {
    const char* script;
    const char* kind;
    int takenAt;
    int goneAt;
};

// Plays each case as the script "#", script, "[Click]", started with setup(run), for 33 updates,
// and checks the layer that layer(run) returns; held(layer) says whether it still holds a
// picture or a transition.
template <class GetLayer, class Held>
void ExpectDeletes(const std::vector<DeleteCase>& cases, void (*setup)(AdvRun&), GetLayer layer,
                   Held held) {
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.script);
        AdvRun run(std::string("#\n") + c.script + "\n[Click]\n");
        std::string kind = "none";
        int takenAt = 0, goneAt = 0;
        run.Start(false, [&] { setup(run); });
        run.Run(33, nullptr, [&](int u) {
            const auto& l = layer(run);
            if (takenAt == 0 && AdvRun::engine().CurrentCode() == kAdvClick) {
                takenAt = u;
                kind = KindOf(l.disappearPart.get());
            }
            if (takenAt != 0 && !held(l) && goneAt == 0) goneAt = u;
        });
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(takenAt, c.takenAt);
        EXPECT_EQ(goneAt, c.goneAt);
    }
}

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
