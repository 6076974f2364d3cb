// Loading time of a large generated script, from bytes and from the file, at 1 MB and 4 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "script/ADVEngine.h"

namespace {

// About 1 MB per 20 000 lines, in the mix of a real date: chunk lines, texts with names,
// pictures, waits, music, choices, labels and jumps.
std::string GenerateScript(int lines) {
    // Starts with the UTF-8 byte order mark, so the loader gets the same leading bytes as a script
    // file saved with one.
    std::string s = "\xEF\xBB\xBF";
    // Reserves 53 bytes per line as an average estimate, so appending does not reallocate: 20 000
    // lines reserve 1 060 000 bytes, about 1 MB.
    s.reserve(static_cast<size_t>(lines) * 53);
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        // The remainder picks one of ten line kinds, so each kind fills a tenth of the script and
        // every line ends in CRLF.
        switch (i % 10) {
            case 0:
                s += "# 第" + n + "場面 ここから新しいページが始まる\r\n";
                break;
            case 1:
                s += "[Name]@主人公の名前\r\n";
                break;
            case 2:
                s += "[Text]今日は@"
                     "彼女の名前と一緒に出かける日だ。駅前の時計台の下で待ち合わせ、それから海沿い"
                     "の道を歩く予定だ。" +
                     n + "\r\n";
                break;
            case 3:
                s += "[BG]0,0,800,600,1,1000,data/img/bg/town_" + n + ".png\r\n";
                break;
            case 4:
                s += "[CharaShow]2,3,1,500,data/img/chara/friend" + n + ".png\r\n";
                break;
            case 5:
                s += "[Label]label" + n + "\r\n";
                break;
            case 6:
                // The choice targets label i-1, which was written by the remainder-5 line of the
                // same group of ten: i = 16 points at label15, which always exists.
                s += "[SelectionAdd]誘ってみる,HP>=3|RC1=0,HP-3|LV+1,label" +
                     std::to_string(i - 1) + "\r\n";
                break;
            case 7:
                s += "[MusicPlayMiddle]200,1000,data/bgm/date.ogg,1234567890\r\n";
                break;
            case 8:
                // i-3 also lands on the remainder-5 label of the same group: i = 18 jumps to
                // label15.
                s += "[Jump]CI=2|LV>=4,DA=1|CO=3,label" + std::to_string(i - 3) + "\r\n";
                break;
            default:
                s += "[Wait]1500\r\n";
                break;
        }
    }
    return s;
}

void BM_LoadScriptBytes(benchmark::State& state) {
    // The argument counts megabytes: Arg(1) gives 20 000 lines and Arg(4) gives 80 000.
    const std::string script = GenerateScript(static_cast<int>(state.range(0)) * 20000);
    // One engine is reused, so each iteration reloads into the state left by the previous load.
    halvenne::ADVEngine engine;
    for (auto _ : state) {
        engine.LoadScriptBytes(script);
        benchmark::DoNotOptimize(engine.chunks.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(script.size()));
    state.counters["MB"] = static_cast<double>(script.size()) / (1024.0 * 1024.0);
    // Reads the chunk count from the last load, after the timing loop.
    state.counters["chunks"] = static_cast<double>(engine.chunks.size());
}
BENCHMARK(BM_LoadScriptBytes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The whole start-up step: folder tests, reading the file and parsing it.
void BM_LoadScriptFile(benchmark::State& state) {
    // The trailing slash matters, because LoadScript gets the folder and the script sits at
    // data/script.dat beneath it.
    const std::string base =
        (std::filesystem::temp_directory_path() / "halvenne_bench_script").string() + "/";
    std::filesystem::create_directories(base + "data");
    const std::string script = GenerateScript(static_cast<int>(state.range(0)) * 20000);
    // Binary mode keeps the CRLF endings byte for byte. The temporary stream closes at the end of
    // this statement, so the file is complete before timing.
    std::ofstream(base + "data/script.dat", std::ios::binary) << script;
    halvenne::ADVEngine engine;
    for (auto _ : state) {
        if (!engine.LoadScript(base)) state.SkipWithError("the script did not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(script.size()));
    std::filesystem::remove_all(base);
}
BENCHMARK(BM_LoadScriptFile)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
