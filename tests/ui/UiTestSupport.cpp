// The control tests' shared set-up.
#include "UiTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/KeyConfig.h"
#include "frame/KeyHoldTable.h"
#include "frame/MainLoopGame.h"
#include "frame/MouseState.h"
#include "frame/PadState.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"
#include "scenes/SceneFactory.h"
#include "script/ADVEngine.h"
#include "support/FrameTestSupport.h"
#include "support/TestSupport.h"

namespace halvenne::uitest {

namespace fs = std::filesystem;

std::string EnterDataFolder(const std::string& script) {
    // The folder object is static, so it is created once and lives until the process exits. The
    // chdir makes the relative "data/..." paths of every test resolve inside it.
    static std::unique_ptr<testsupport::TempDir> dir;
    if (!dir) {
        dir = std::make_unique<testsupport::TempDir>();
        fs::create_directories(dir->file("user"));
        // The demo data is linked rather than copied. The font is added once per process.
        testsupport::LinkDemoData(dir->path(), {"data/img", "data/se", "data/Koruri-Regular.ttf"});
        EXPECT_EQ(0, chdir(dir->path().c_str()));
        EXPECT_TRUE(gamelib::AddPrivateFont("data/Koruri-Regular.ttf"));
    }
    // Every call rewrites the script, including the calls after the first.
    testsupport::WriteFile(dir->file("data/script.dat"), script);
    return dir->path();
}

void UiFixture::SetUp() {
    const std::string folder = EnterDataFolder();
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    // The saved settings and key assignments are removed, so each test starts from defaults
    // instead of what an earlier test saved.
    fs::remove(folder + "/user/system.dat");
    fs::remove(folder + "/user/keypad.ini");
    testsupport::ResetFrameGlobals();
    InstallScriptEngine();
    CreateGameGlobals();
    CreateInputStates();
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::SetBlend(gamelib::kBlendAlpha, 255);
    gamelib::SetBrightness(255, 255, 255);
    gamelib::ResetDrawArea();
    StopAllEffects();
}

void UiFixture::TearDown() {
    ReleaseGameGlobals();
    gamelib::detail::ResetInput();
    // -1 stands for no button holding the lock, and the next test expects to start that way.
    LockedButtonId = -1;
}

void UiFixture::Poll() {
    g_mouseState->Update();
    g_keyHoldTable->Update();
    g_padState->Update();
}

gamelib::Pixel UiFixture::PixelAt(int handle, int x, int y) {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    // A failed read or a point outside the picture gives the sentinel (1, 2, 3, 4). Pixels are
    // row-major, so (3, 2) in a 10-wide picture is index 23.
    if (!gamelib::ReadPixels(handle, &px, &w, &h) || x < 0 || y < 0 || x >= w || y >= h)
        return gamelib::Pixel{1, 2, 3, 4};
    return px[size_t(y) * size_t(w) + size_t(x)];
}

bool UiFixture::Playing(const std::string& file) {
    return gamelib::IsSoundPlaying(GetCachedSound(file)) == 1;
}

void UiFixture::StopAllEffects() {
    for (const auto& e : SoundEffectCache::Instance().Entries()) gamelib::StopSound(e.sound);
}

char SheetCellAt(const std::vector<gamelib::Pixel>& drawing, int w, int x, int y,
                 gamelib::PictureRef sheet, int cellY, int cellW, int cellH,
                 std::initializer_list<std::pair<int, char>> cells, char none) {
    std::vector<gamelib::Pixel> px;
    int sw = 0, sh = 0;
    if (!gamelib::ReadPixels(sheet, &px, &sw, &sh)) return none;
    char found = none;
    // Only sheet pixels with alpha 255 must match. Every cell is tried and a later match
    // overwrites `found`. The caller keeps each cell inside both the sheet and the drawing, since
    // indices are not checked.
    for (auto [cellX, name] : cells) {
        bool same = true;
        for (int cy = 0; cy < cellH && same; ++cy)
            for (int cx = 0; cx < cellW && same; ++cx) {
                const gamelib::Pixel want = px[size_t((cellY + cy) * sw + cellX + cx)];
                same = want.a != 255 || drawing[size_t((y + cy) * w + x + cx)] == want;
            }
        if (same) found = name;
    }
    return found;
}

std::vector<int> ButtonLayerFixture::TakeEvents() {
    std::vector<int> out;
    int code = 0;
    while (layer.TakeEvent(&code)) out.push_back(code);
    return out;
}

void RunLoop(const std::string& script, const std::function<std::unique_ptr<AbsScene>()>& makeScene,
             int iterations, const std::function<void(int)>& before) {
    const std::string folder = EnterDataFolder(script);
    fs::remove(folder + "/user/system.dat");
    fs::remove(folder + "/user/keypad.ini");
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    testsupport::ResetFrameGlobals();
    // Iteration i sets the clock to kStart + i × kStep; iteration 2, for example, gives 1066668.
    constexpr int64_t kStart = 1000000, kStep = 33334;  // a little over one update
    {
        InstallScriptEngine();
        // The game lives in this block, so it is destroyed before the globals are released and the
        // library ends.
        auto game = std::make_unique<MainLoopGame>();
        ASSERT_TRUE(game->Init());
        game->SetScene(makeScene());
        game->SetSceneBuilder(BuildScene);
        int iteration = 0;
        gamelib::headless::SetClock(kStart);
        // The hook returns false on its call after `iterations` calls, which ends Run. The input
        // callback runs before the clock advances for that iteration.
        gamelib::headless::SetMessageHook([&]() {
            if (iteration >= iterations) return false;
            if (before) before(iteration);
            ++iteration;
            gamelib::headless::SetClock(kStart + int64_t(iteration) * kStep);
            return true;
        });
        game->Run();
        // The hook captures locals of this block by reference, so it is cleared before they go out
        // of scope.
        gamelib::headless::SetMessageHook(nullptr);
    }
    ReleaseGameGlobals();
    gamelib::End();
    LockedButtonId = -1;
}

}  // namespace halvenne::uitest
