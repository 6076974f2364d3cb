// The headless driver of the date scene.
#include "AdvSceneHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "frame/Globals.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "scenes/SceneFactory.h"
#include "support/FrameTestSupport.h"
#include "script/ADVEngine.h"
#include "support/FrameTestSupport.h"

namespace halvenne::advtest {

namespace {

// Iteration i sets the headless clock to kStart + i * kStep, so the clock only moves forward, by
// the same step each iteration, and runs give the same timings.
constexpr int64_t kStart = 1000000;
constexpr int64_t kStep = 33334;  // a little over one update step

}  // namespace

// Fills a w * h vector with the colour, turns it into a library picture, saves it as PNG and
// releases the picture.
void WriteSolidPng(const std::string& path, int w, int h, gamelib::Pixel colour) {
    const int pic = gamelib::CreatePictureFromPixels(
        w, h, std::vector<gamelib::Pixel>(static_cast<size_t>(w) * h, colour));
    // A fatal assertion in a void helper returns only from this helper; the calling test keeps
    // running without the file.
    ASSERT_NE(pic, -1);
    // The empty file is only there to create the parent folders; SavePng then writes the real
    // bytes over it.
    testsupport::WriteFile(path, "");  // makes the folders
    ASSERT_TRUE(gamelib::SavePng(pic, path));
    gamelib::ReleasePicture(pic);
}

std::vector<gamelib::Pixel> ReadScreen(int screen) {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    gamelib::ReadPixels(screen, &px, &w, &h);
    return px;
}

gamelib::Pixel ScreenPixel(AdvRun& run, int x, int y) {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    if (!gamelib::ReadPixels(run.game().workScreen(), &px, &w, &h)) return {};
    // Pixels are stored row by row: for x = 10, y = 2 on an 800-wide screen, the index is 2 * 800
    // + 10 = 1610.
    return px[static_cast<size_t>(y) * w + x];
}

std::string RgbText(gamelib::Pixel p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

std::string RgbaText(gamelib::Pixel p) {
    return RgbText(p) + "," + std::to_string(p.a);
}

void WriteBandedPng(const std::string& path, int w, int h) {
    std::vector<gamelib::Pixel> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        // Each block of 100 rows gets a red value 20 higher than the block above, and blue falls
        // by the same amount: row 250 gives v = 40, so the pixel is (40, 0, 215, 255).
        const uint8_t v = static_cast<uint8_t>((y / 100) * 20);
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = {v, 0, uint8_t(255 - v), 255};
    }
    const int pic = gamelib::CreatePictureFromPixels(w, h, px);
    ASSERT_NE(pic, -1);
    testsupport::WriteFile(path, "");
    ASSERT_TRUE(gamelib::SavePng(pic, path));
    gamelib::ReleasePicture(pic);
}

// The working folder is saved so the destructor can go back to it after Start has moved into the
// temporary folder. If getcwd fails, oldCwd_ stays empty and no move back is tried.
AdvRun::AdvRun(const std::string& script) {
    char buf[4096];
    if (getcwd(buf, sizeof buf)) oldCwd_ = buf;
    gamelib::SetBackend(gamelib::Backend::Headless);
    gamelib::detail::ResetInput();
    testsupport::WriteFile(dir_.file("user/.keep"), "");
    testsupport::WriteFile(dir_.file("data/script.dat"), script);
    testsupport::ResetFrameGlobals();
}

// The members' destructors run after this body, so the working folder is restored before dir_ is
// destroyed.
AdvRun::~AdvRun() {
    game_.reset();
    ReleaseGameGlobals();
    gamelib::End();
    if (!oldCwd_.empty()) {
        EXPECT_EQ(0, chdir(oldCwd_.c_str()));
    }
}

void AdvRun::LinkDemoData() {
    testsupport::LinkDemoData(dir_.path(), {"data/img", "data/se", "data/bgm"});
}

void AdvRun::File(const std::string& relativePath, const std::string& bytes) {
    testsupport::WriteFile(dir_.file(relativePath), bytes);
}

// Changing folder first lets the script's relative paths, such as data/img/bg.png, resolve inside
// the temporary folder. setup runs after Init and before the scene exists, so files it writes are
// present when the scene loads them.
void AdvRun::Start(bool resume, const std::function<void()>& setup) {
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    gamelib::AddPrivateFont(testsupport::DemoDataPath("data/Koruri-Regular.ttf"));
    InstallScriptEngine();
    game_ = std::make_unique<MainLoopGame>();
    ASSERT_TRUE(game_->Init());
    if (setup) setup();
    game_->SetScene(std::make_unique<SceneADV>(resume));
    game_->SetSceneBuilder(BuildScene);
}

// Trace for n = 2: the hook is called with iteration 0 (nothing runs), then 1 (before(1), update
// 1), then 2 (after(1), before(2), update 2), then 3 (after(2), then false ends the loop). Stop
// makes the next call report after and then return false.
void AdvRun::Run(int n, const std::function<void(int)>& before,
                 const std::function<void(int)>& after) {
    int iteration = 0;
    stop_ = false;
    gamelib::headless::SetClock(kStart);
    gamelib::headless::SetMessageHook([&]() {
        // Iteration i runs update i (none in iteration 0) after this hook.
        if (iteration >= 2 && after) after(iteration - 1);
        if (iteration > n || stop_) return false;
        if (iteration >= 1 && before) before(iteration);
        ++iteration;
        gamelib::headless::SetClock(kStart + int64_t(iteration) * kStep);
        return true;
    });
    game_->Run();
    // The hook captures locals and arguments by reference, so it must be cleared before they go
    // out of scope.
    gamelib::headless::SetMessageHook(nullptr);
}

// Dereferences the global engine, so it can be used only while that global holds one, for example
// inside the hooks.
ADVEngine& AdvRun::engine() {
    return *g_advEngine;
}

// Null before Start, and also whenever the running scene is not a SceneADV.
SceneADV* AdvRun::scene() {
    return game_ ? dynamic_cast<SceneADV*>(game_->scene()) : nullptr;
}

}  // namespace halvenne::advtest
