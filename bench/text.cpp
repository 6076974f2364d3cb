// Text speed: a line of the text box drawn with cached glyphs, its prefix widths, a full box.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace {

// 40 characters, as long as a text-box line gets.
const std::u16string kLine =
    u"今日は駅前の喫茶店で待ち合わせ。少し早く着いたので、窓際の席で彼女を待つことに。";

// The runtime folder is the benchmark's own folder.
bool Prepare() {
    static bool ready = [] {
        char exe[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string();
        dir = dir.substr(0, dir.find_last_of('/') + 1);
        if (!gamelib::AddPrivateFont(dir + "data/Koruri-Regular.ttf")) {
            std::fprintf(stderr, "no data/Koruri-Regular.ttf beside the benchmark\n");
            return false;
        }
        const int screen =
            gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
        gamelib::SetDrawTarget(screen);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        // Warm the glyph cache, as the game has after the first frame of a text.
        gamelib::DrawString(0, 0, kLine, gamelib::MakeColor(255, 255, 255),
                            halvenne::GetFontHandle(5));
        return true;
    }();
    return ready;
}

void BM_DrawTextLine(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("font missing");
    const gamelib::SharedFont font = halvenne::GetFontHandle(5);
    for (auto _ : state)
        gamelib::DrawString(45, 470, kLine, gamelib::MakeColor(255, 255, 255), font);
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

void BM_PrefixWidths(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("font missing");
    const gamelib::SharedFont font = halvenne::GetFontHandle(5);
    for (auto _ : state) {
        int sum = 0;
        for (size_t n = 0; n <= kLine.size(); ++n)
            sum += gamelib::GetStringWidth(kLine.substr(0, n), font);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PrefixWidths)->Unit(benchmark::kMicrosecond);

// The goal: a full text box of three lines well under 0.2 ms.
void BM_TextBoxThreeLines(benchmark::State& state) {
    if (!Prepare()) return state.SkipWithError("font missing");
    const gamelib::SharedFont font = halvenne::GetFontHandle(5);
    for (auto _ : state)
        for (int k = 0; k < 3; ++k)
            gamelib::DrawString(45, 470 + 21 * k, kLine, gamelib::MakeColor(255, 255, 255), font);
}
BENCHMARK(BM_TextBoxThreeLines)->Unit(benchmark::kMicrosecond);

}  // namespace
