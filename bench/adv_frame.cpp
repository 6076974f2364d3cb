// One whole frame of the date screen: the scene's update and its drawing of a background, a text
// box with three lines, the name box and the click-wait marker, composed at once; then, beside
// it, what such frames cost as the game shows them in a window: the idle frame (only the marker
// moves) from update to present, and the present of a frame where every pixel changed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "scenes/SceneADV.h"
#include "script/ADVEngine.h"

namespace {

const char kScript[] =
    "#\n[BG]0,0,800,600,0,0,data/img/system_bg.png\n[Name]@彼女の名前\n"
    "[Text]今日は駅前の喫茶店で待ち合わせ。少し早く着いたので、\\n"
    "窓際の席で@彼女の名前を待つことにした。外は雨が降り始めている。\\n"
    "「おまたせ！」と声がして、振り向くと彼女が笑っていた。\n[Click]\n";

// The runtime folder beside the benchmark holds the demo data and the font. Sets up the
// library and the globals once; false when the folder is not there.
bool Prepare() {
    static const bool ready = [] {
        char exe[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
        dir = dir.substr(0, dir.find_last_of('/') + 1);
        if (chdir(dir.c_str()) != 0 || !gamelib::AddPrivateFont("data/Koruri-Regular.ttf")) {
            std::fprintf(stderr, "no data/Koruri-Regular.ttf beside the benchmark\n");
            return false;
        }
        gamelib::SetBackend(gamelib::Backend::Headless);
        const int screen = gamelib::CreateScreen(800, 600, false);
        gamelib::SetDrawTarget(screen);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        // Settings from a folder without a settings file: the defaults, never written back.
        halvenne::g_systemData =
            std::make_unique<halvenne::SystemData>("/nonexistent-halvenne-bench/");
        halvenne::g_systemData->textSpeed = 1;
        halvenne::g_coupleData = std::make_unique<halvenne::CoupleData>();
        halvenne::g_advEngine = std::make_unique<halvenne::ADVEngine>();
        halvenne::g_advEngine->LoadScriptBytes(kScript);
        return true;
    }();
    return ready;
}

// A new date at its Click, with all three lines shown and the glyphs cached; null when it
// does not get there.
std::unique_ptr<halvenne::SceneADV> SceneAtTheClick() {
    auto scene = std::make_unique<halvenne::SceneADV>(false);
    scene->OnEnter();
    for (int i = 0; i < 6; ++i) {
        scene->Update();
        scene->Draw();
    }
    if (halvenne::g_advEngine->CurrentCode() != halvenne::kAdvClick) {
        std::fprintf(stderr, "the benchmark script did not reach its Click\n");
        return nullptr;
    }
    return scene;
}

void BM_AdvFrame(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const std::unique_ptr<halvenne::SceneADV> scene = SceneAtTheClick();
    if (!scene) return state.SkipWithError("no Click");
    for (auto _ : state) {
        scene->Update();
        gamelib::ClearDrawTarget();
        scene->Draw();
    }
    // bench/summary.sh puts each scene's heaviest "frame:" benchmark in its table.
    state.SetLabel("frame: date");
}
BENCHMARK(BM_AdvFrame)->Unit(benchmark::kMicrosecond);

// A window of the mode's width (640, 800 or 1200, 4:3) on SDL's dummy video driver unless another
// is named: its framebuffer is memory, so this times the library's own present work (what
// changed, scaling, conversion) and leaves the display server out; bench/measure-idle.sh
// measures the whole program. Presents do not wait for a step here.
bool ShowIn(int width) {
    static bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        gamelib::SetBackend(gamelib::Backend::Window);
        gamelib::SetPresentInterval(1);
        if (gamelib::Start() != 0) return false;
        gamelib::ShowWindow();
        return true;
    }();
    if (!started) return false;
    gamelib::SetWindowSize(width, width * 3 / 4);
    gamelib::SetBackBufferSize(width, width * 3 / 4);
    gamelib::ProcessMessages();
    return true;
}

// The date frame at its Click, only the marker moving, as the game shows it each iteration:
// the update, the drawing (recorded) and the present of what changed.
void BM_AdvFrameShownIdle(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    const std::unique_ptr<halvenne::SceneADV> scene = SceneAtTheClick();
    if (!scene) return state.SkipWithError("no Click");
    if (!ShowIn(int(state.range(0)))) return state.SkipWithError("no window");
    const int work = gamelib::GetDrawTarget();
    for (auto _ : state) {
        scene->Update();
        gamelib::ClearDrawTarget();
        scene->Draw();
        gamelib::DrawScreenToBackBuffer(work);
        gamelib::Present();
    }
}
BENCHMARK(BM_AdvFrameShownIdle)->Arg(640)->Arg(800)->Arg(1200)->Unit(benchmark::kMicrosecond);

// Every pixel changes from one frame to the next (drawn untimed): the whole screen is
// stretched and shown.
void BM_AdvFrameShownFullChange(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no runtime folder");
    if (!ShowIn(int(state.range(0)))) return state.SkipWithError("no window");
    const int work = gamelib::GetDrawTarget();
    std::vector<gamelib::Pixel> px(size_t(800 * 600));
    int pictures[2];
    for (int k = 0; k < 2; ++k) {
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = gamelib::Pixel{uint8_t(i * 7 + k), uint8_t(i / 800), uint8_t(k * 90), 255};
        pictures[k] = gamelib::CreatePictureFromPixels(800, 600, px);
    }
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        gamelib::DrawPicture(0, 0, pictures[++frame % 2], false);
        state.ResumeTiming();
        gamelib::DrawScreenToBackBuffer(work);
        gamelib::Present();
    }
    for (int picture : pictures) gamelib::ReleasePicture(picture);
}
BENCHMARK(BM_AdvFrameShownFullChange)->Arg(640)->Arg(800)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
