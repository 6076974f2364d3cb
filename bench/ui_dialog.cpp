// The controls' per-frame costs: a question dialog drawn over the screen, the heart gauge while
// it flares, and building a system button (which renders the shared recoloured pictures).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "adv/PartsHeartGauge.h"
#include "frame/AbsControlWindow.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"
#include "script/ADVEngine.h"
#include "ui/MenuDialogOk.h"
#include "ui/MenuDialogYesNo.h"
#include "ui/MenuEvent.h"
#include "ui/Objシステムボタン.h"

namespace {

// The runtime folder beside the benchmark holds the demo data and the font.
bool Prepare() {
    static const bool ok = [] {
        char exe[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
        dir = dir.substr(0, dir.find_last_of('/') + 1);
        if (chdir(dir.c_str()) != 0 || !gamelib::AddPrivateFont("data/Koruri-Regular.ttf")) {
            std::fprintf(stderr, "no data/Koruri-Regular.ttf beside the benchmark\n");
            return false;
        }
        gamelib::SetBackend(gamelib::Backend::Headless);
        gamelib::SetDrawTarget(
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false));
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        // Settings from a folder without a settings file: the defaults, never written back.
        halvenne::g_systemData =
            std::make_unique<halvenne::SystemData>("/nonexistent-halvenne-bench/");
        halvenne::g_advEngine = std::make_unique<halvenne::ADVEngine>();
        return true;
    }();
    return ok;
}

void BM_YesNoDialogDraw(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no data");
    halvenne::MenuDialogYesNo dialog(u"タイトル画面に戻りますか？", u"",
                                     u"進行状況は保存されません。", false);
    for (auto _ : state) dialog.Draw();
}
BENCHMARK(BM_YesNoDialogDraw);

void BM_HeartGaugeFlaring(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no data");
    halvenne::PartsHeartGauge gauge;
    halvenne::g_advEngine->showHeartGauge = true;
    int points = 0;
    for (auto _ : state) {
        // Points keep rising, so hearts step and flare all the time.
        halvenne::g_systemData->Modify().heartPoints = (points += 1) % 1000;
        gauge.Update();
        gauge.Draw();
    }
}
BENCHMARK(BM_HeartGaugeFlaring);

void BM_SystemButtonBuild(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("no data");
    halvenne::AbsControlWindow layer;
    for (auto _ : state) {
        constexpr halvenne::SystemButtonPlace ok = halvenne::MenuDialogOk::kOkButton;
        halvenne::Objシステムボタン button(0, ok.left, ok.top, u"ＯＫ", halvenne::kEventOk, &layer);
        benchmark::DoNotOptimize(button.labelScreen);
    }
}
BENCHMARK(BM_SystemButtonBuild);

}  // namespace
