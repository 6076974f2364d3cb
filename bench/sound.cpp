// Sound costs: one second of output with eight voices playing, one second of streamed music alone
// (what the game costs at rest), and a three-minute Ogg file decoded whole, timed beside Debian's
// oggdec on the same file.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "../tests/sound/SoundFixtures.h"
#include "gamelib/OggDecoder.h"
#include "gamelib/Sound.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"

namespace {

using namespace soundfixtures;

using benchsupport::TempPath;
using benchsupport::WriteBytes;

// Eight voices as the game mixes them at worst: music streamed and sound effects in memory, at
// the output rate and at half of it, mono and stereo.
void BM_MixEightVoicesOneSecond(benchmark::State& state) {
    const std::string wav44 = TempPath("se44.wav"), wav22 = TempPath("se22.wav"),
                      ogg = TempPath("bgm.ogg");
    WriteBytes(wav44, MakeWav(Tone(44100 * 3, 2, 44100, 660, 0.2), 2, 44100));
    WriteBytes(wav22, MakeWav(Tone(22050 * 3, 1, 22050, 330, 0.2), 1, 22050));
    WriteBytes(ogg, MakeOgg(Tone(44100 * 5, 2, 44100, 220, 0.2), 2, 44100, 0.3f));
    std::vector<int> handles;
    gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
    handles.push_back(gamelib::LoadSound(ogg, 3));
    gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
    handles.push_back(gamelib::LoadSound(wav44, 3));
    handles.push_back(gamelib::LoadSound(wav22, 3));
    handles.push_back(gamelib::LoadSound(wav44, 3));
    for (int h : handles)
        if (h == -1) state.SkipWithError("load failed");
    gamelib::PlaySound(handles[0], gamelib::kPlayLoop);
    for (int i = 0; i < 3; ++i) gamelib::PlaySound(handles[1], gamelib::kPlayLoop);
    for (int i = 0; i < 3; ++i) gamelib::PlaySound(handles[2], gamelib::kPlayLoop);
    gamelib::PlaySound(handles[3], gamelib::kPlayLoop);
    gamelib::SetSoundVolume(handles[3], 128);

    constexpr int kBuffer = gamelib::detail::kSoundDeviceFrames;  // what the device asks for
    std::vector<float> out(2 * kBuffer);
    for (auto _ : state) {
        for (int done = 0; done < gamelib::kSoundOutputRate; done += kBuffer) {
            gamelib::detail::MixSoundOutput(out.data(), kBuffer);
            benchmark::DoNotOptimize(out.data());
        }
    }
    for (int h : handles) gamelib::ReleaseHandle(h);
    std::remove(wav44.c_str());
    std::remove(wav22.c_str());
    std::remove(ogg.c_str());
}
BENCHMARK(BM_MixEightVoicesOneSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The music of a screen at rest: one second of a streamed stereo file mixed as the device asks for
// it; decode_runs_per_s is how often the decoder woke.
void BM_StreamedMusicOneSecond(benchmark::State& state) {
    const std::string ogg = TempPath("rest.ogg");
    WriteBytes(ogg, MakeOgg(Tone(44100 * 5, 2, 44100, 220, 0.2), 2, 44100, 0.4f));
    gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
    const int music = gamelib::LoadSound(ogg, 3);
    gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
    if (music == -1) return state.SkipWithError("load failed");
    gamelib::PlaySound(music, gamelib::kPlayLoop);
    constexpr int kBuffer = gamelib::detail::kSoundDeviceFrames;
    std::vector<float> out(2 * kBuffer);
    const int64_t runsBefore = gamelib::OggDecoder::DecodeRuns();
    for (auto _ : state) {
        for (int done = 0; done < gamelib::kSoundOutputRate; done += kBuffer) {
            gamelib::detail::MixSoundOutput(out.data(), kBuffer);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["decode_runs_per_s"] =
        double(gamelib::OggDecoder::DecodeRuns() - runsBefore) / double(state.iterations());
    gamelib::ReleaseHandle(music);
    std::remove(ogg.c_str());
}
BENCHMARK(BM_StreamedMusicOneSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Three minutes of stereo music at 44.1 kHz, made once.
const std::string& ThreeMinuteOgg() {
    static const std::string path = [] {
        const std::string p = TempPath("three-minutes.ogg");
        // A chord with a slow tremolo, so the encoder has real work and the file a real size.
        const int64_t frames = 180LL * 44100;
        std::vector<int16_t> pcm(size_t(frames * 2));
        const auto a = Tone(frames, 1, 44100, 220, 0.25), b = Tone(frames, 1, 44100, 277.2, 0.2),
                   c = Tone(frames, 1, 44100, 329.6, 0.15);
        for (int64_t i = 0; i < frames; ++i) {
            pcm[size_t(2 * i)] = int16_t(a[size_t(i)] + b[size_t(i)]);
            pcm[size_t(2 * i + 1)] = int16_t(a[size_t(i)] + c[size_t(i)]);
        }
        WriteBytes(p, MakeOgg(pcm, 2, 44100, 0.4f));
        std::atexit([] { std::remove(ThreeMinuteOgg().c_str()); });
        return p;
    }();
    return path;
}

void BM_DecodeThreeMinuteOgg(benchmark::State& state) {
    std::FILE* f = std::fopen(ThreeMinuteOgg().c_str(), "rb");
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    for (auto _ : state) {
        gamelib::SoundFormat format;
        std::vector<int16_t> samples;
        if (!gamelib::OggDecoder::DecodeAll(shared, &format, &samples))
            state.SkipWithError("decode");
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_DecodeThreeMinuteOgg)->Unit(benchmark::kMillisecond);

// The same file through oggdec into /dev/null: the yardstick for the decode above.
void BM_OggdecThreeMinuteOgg(benchmark::State& state) {
    if (access("/usr/bin/oggdec", X_OK) != 0) {
        state.SkipWithError("oggdec is not installed (vorbis-tools)");
        return;
    }
    const std::string& file = ThreeMinuteOgg();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/usr/bin/oggdec", "oggdec", "-Q", "-o", "/dev/null", file.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("oggdec failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_OggdecThreeMinuteOgg)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
