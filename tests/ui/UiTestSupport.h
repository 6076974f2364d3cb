// Shared set-up of the control tests: the demo pictures, sounds and font in a scratch folder
// that is the current folder, the global objects, stepping one update the way the frame loop
// does, and a headless run of the real frame loop around a scene made of callbacks.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frame/AbsControlWindow.h"
#include "frame/AbsObjButton.h"
#include "frame/AbsScene.h"
#include "frame/MouseCursorState.h"
#include "gamelib/Graphics.h"

namespace halvenne::uitest {

// The choice fixture: a text, a costed choice with effects ("はい" to L) and a free one
// ("いいえ" to M), and a chunk behind each label.
inline constexpr char kChoiceFixture[] =
    "#0\n"
    "[Text]X\n"
    "[Click]\n"
    "[SelectionAdd]はい,HP>=2,HP-2|LV+1,L\n"
    "[SelectionAdd]いいえ,,,M\n"
    "[SelectionStandby]\n"
    "#1\n"
    "[Label]L\n"
    "[Text]Y\n"
    "[Click]\n"
    "#2\n"
    "[Label]M\n"
    "[Text]Z\n"
    "[Click]\n";

// Makes (once per process) a scratch folder whose data/img, data/se and font link to the
// built program's demo data, and makes it the current folder. Later calls only write the
// script and return the folder.
std::string EnterDataFolder(const std::string& script = "#\n[Click]\n");

// Settings, key assignments, engine and input objects made fresh around each test, the
// button globals and the draw state reset. Poll() reads input as the frame loop does.
class UiFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    static void Poll();
    // The pixel of a picture, an off-screen or the back buffer; (1,2,3,4) outside it.
    static gamelib::Pixel PixelAt(int handle, int x, int y);
    static gamelib::Pixel PixelAt(gamelib::PictureRef picture, int x, int y) {
        return PixelAt(picture.get(), x, y);
    }
    // Whether a cached sound effect is playing (it was started since the last StopAll).
    static bool Playing(const std::string& file);
    static void StopAllEffects();
};

// Which cell of a picture sheet stands at (x, y) of a drawing w pixels wide: the sheet's cells
// are cellW x cellH at (cellX, cellY), each named; a cell stands there when every opaque pixel
// of it does. The last cell that matches wins, so list them from the fewest opaque pixels to
// the most. none when no cell matches.
char SheetCellAt(const std::vector<gamelib::Pixel>& drawing, int w, int x, int y,
                 gamelib::PictureRef sheet, int cellY, int cellW, int cellH,
                 std::initializer_list<std::pair<int, char>> cells, char none);

// Buttons owned by a bare control layer, stepped the way every layer steps them.
class ButtonLayerFixture : public UiFixture {
  protected:
    // One update of the layer in the order every layer runs it.
    template <typename... Buttons>
    void Step(Buttons&... buttons) {
        Poll();
        HoveredButtonId = -1;
        layer.cursor.Update();
        UpdateMouseIdle();
        (buttons.Update(), ...);
    }
    // The event codes the buttons posted since the last call, oldest first.
    std::vector<int> TakeEvents();

    AbsControlWindow layer;
};

// A scene made of callbacks, run by the real main loop.
class CallbackScene : public AbsScene {
  public:
    std::function<void()> update;
    std::function<void()> draw;
    std::function<void()> restore;
    CallbackScene() : AbsScene(kSceneTitle) {}
    NextScene Update() override {
        if (update) update();
        return NextScene::Stay();
    }
    void Draw() override {
        if (draw) draw();
    }
    void RestoreGraphics() override {
        if (restore) restore();
    }
};

// Runs the real main loop headless in the data folder with the script: the scene is made
// after the global objects exist; before(i) runs at the message pump of iteration i (inject
// input there), and iteration i > 0 runs update i - 1 and one draw. Stops after `iterations`.
void RunLoop(const std::string& script, const std::function<std::unique_ptr<AbsScene>()>& makeScene,
             int iterations, const std::function<void(int)>& before);

}  // namespace halvenne::uitest
