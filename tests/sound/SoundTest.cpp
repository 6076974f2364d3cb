// The sound layer without a device: positions per update step, plays, stops, loops, play buffers,
// decoding of WAV and Ogg files, resampling and the handle rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "gamelib/OggDecoder.h"
#include "gamelib/Sound.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"
#include "gamelib/WavDecoder.h"
#include "support/TestSupport.h"

namespace {

using namespace soundfixtures;
using testsupport::TempDir;
using testsupport::WriteFile;

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory); }
    void TearDown() override {
        for (int h : handles_) gamelib::ReleaseHandle(h);
        gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
    }
    // Writes the bytes as a file and loads it; the test fails when the load does.
    int Load(const std::string& name, const std::string& bytes, int voices = 3) {
        WriteFile(dir_.file(name), bytes);
        const int h = gamelib::LoadSound(dir_.file(name), voices);
        EXPECT_NE(h, -1) << name;
        handles_.push_back(h);
        return h;
    }
    int LoadSilence(int rate, int64_t frames, int channels = 1) {
        return Load("s" + std::to_string(rate) + "_" + std::to_string(frames) + ".wav",
                    MakeWav(std::vector<int16_t>(size_t(frames * channels)), channels, rate));
    }
    static void Steps(int n) {
        for (int i = 0; i < n; ++i) gamelib::RunUpdateStepHooks();
    }

    TempDir dir_;
    std::vector<int> handles_;
};

TEST_F(SoundTest, EveryUpdateStepAdvancesByAThirtiethOfTheFilesRate) {
    struct Case {
        int rate;
        std::vector<int64_t> positions;  // after 1, 2, 3 steps
    } cases[] = {
        {44100, {1470, 2940, 4410}},
        {22050, {735, 1470, 2205}},
        {48000, {1600, 3200, 4800}},
        {11025, {367, 735, 1102}},  // 367.5 a step: no drift from rounding each step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const int h = LoadSilence(c.rate, c.rate * 10);
        EXPECT_EQ(gamelib::GetSoundRate(h), c.rate);
        ASSERT_EQ(gamelib::PlaySound(h, gamelib::kPlayOnce), 0);
        EXPECT_EQ(gamelib::GetSoundPosition(h), 0);
        for (int64_t expected : c.positions) {
            Steps(1);
            EXPECT_EQ(gamelib::GetSoundPosition(h), expected);
        }
    }
}

TEST_F(SoundTest, StopKeepsThePositionAndAResumeContinuesThere) {
    const int h = LoadSilence(44100, 44100 * 5);
    gamelib::PlaySound(h, gamelib::kPlayLoop);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 1);
    Steps(4);
    EXPECT_EQ(gamelib::StopSound(h), 0);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 0);  // at once, not at the next step
    Steps(3);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 4 * 1470);

    gamelib::PlaySound(h, gamelib::kPlayLoop, /*fromStart=*/false);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 1);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 4 * 1470);
    Steps(1);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 5 * 1470);

    // A play from the start rewinds even a running sound.
    gamelib::PlaySound(h, gamelib::kPlayLoop);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 0);
}

TEST_F(SoundTest, ASetPositionIsWhereTheNextResumeStarts) {
    const int h = LoadSilence(44100, 44100 * 20);
    EXPECT_EQ(gamelib::SetSoundPosition(h, 661500), 0);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 661500);
    gamelib::PlaySound(h, gamelib::kPlayOnce, /*fromStart=*/false);
    Steps(1);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 661500 + 1470);

    // Out of range positions are held to the sound.
    gamelib::SetSoundPosition(h, -5);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 0);
    gamelib::SetSoundPosition(h, 1LL << 40);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 44100 * 20);
}

TEST_F(SoundTest, LoopsWrapAndOneShotsEnd) {
    const int loop = LoadSilence(44100, 2000);
    const int once = LoadSilence(22050, 1000);
    gamelib::PlaySound(loop, gamelib::kPlayLoop);
    gamelib::PlaySound(once, gamelib::kPlayOnce);
    Steps(1);
    EXPECT_EQ(gamelib::GetSoundPosition(loop), 1470);
    EXPECT_EQ(gamelib::IsSoundPlaying(once), 1);
    EXPECT_EQ(gamelib::GetSoundPosition(once), 735);
    Steps(1);
    EXPECT_EQ(gamelib::GetSoundPosition(loop), 2940 - 2000);
    EXPECT_EQ(gamelib::IsSoundPlaying(loop), 1);
    EXPECT_EQ(gamelib::IsSoundPlaying(once), 0);
    EXPECT_EQ(gamelib::GetSoundPosition(once), 1000);

    // A resume of a sound that ran out starts it again.
    gamelib::PlaySound(once, gamelib::kPlayOnce, /*fromStart=*/false);
    EXPECT_EQ(gamelib::GetSoundPosition(once), 0);
    EXPECT_EQ(gamelib::IsSoundPlaying(once), 1);
}

TEST_F(SoundTest, AFourthOverlappingPlayRestartsTheOldest) {
    // Five steps long: plays started at steps 0, 1 and 2 end at steps 5, 6 and 7.
    const int h = LoadSilence(44100, 5 * 1470);
    gamelib::PlaySound(h, gamelib::kPlayOnce);
    Steps(1);
    gamelib::PlaySound(h, gamelib::kPlayOnce);
    Steps(1);
    gamelib::PlaySound(h, gamelib::kPlayOnce);
    Steps(1);
    // All three buffers are busy: the first play starts over (ending at step 8, not 5).
    gamelib::PlaySound(h, gamelib::kPlayOnce);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 0);
    Steps(4);  // step 7: the second and third plays are over
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 1);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 4 * 1470);
    Steps(1);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 0);

    // With a single buffer every play restarts it.
    const int single = LoadSilence(44100, 5 * 1470 + 1, 2);
    gamelib::PlaySound(single, gamelib::kPlayOnce);
    Steps(3);
    gamelib::PlaySound(single, gamelib::kPlayOnce);
    Steps(3);
    EXPECT_EQ(gamelib::IsSoundPlaying(single), 1);
}

TEST_F(SoundTest, VolumeIsClampedTo0Through255) {
    const int h = LoadSilence(44100, 100);
    EXPECT_EQ(gamelib::GetSoundVolume(h), 255);
    const std::pair<int, int> cases[] = {{128, 128}, {300, 255}, {-50, 0}, {0, 0}, {255, 255}};
    for (auto [set, expected] : cases) {
        gamelib::SetSoundVolume(h, set);
        EXPECT_EQ(gamelib::GetSoundVolume(h), expected) << set;
    }
}

TEST_F(SoundTest, BadHandlesAndFailedLoads) {
    auto wav24 = MakeWav(std::vector<int16_t>(300), 1, 44100);
    wav24[34] = 24;  // bits per sample
    auto wav3ch = MakeWav(std::vector<int16_t>(300), 1, 44100);
    wav3ch[22] = 3;
    const std::pair<const char*, std::string> bad[] = {
        {"empty.wav", ""},
        {"text.ogg", "not a sound at all"},
        {"riff-only.wav", "RIFF\x04\0\0\0WAVE"},
        {"24bit.wav", wav24},
        {"3ch.wav", wav3ch},
        {"ogg-head-only.ogg", MakeOgg(Tone(4000, 1, 22050, 440, 0.5), 1, 22050).substr(0, 60)},
    };
    for (const auto& [name, bytes] : bad) {
        WriteFile(dir_.file(name), bytes);
        EXPECT_EQ(gamelib::LoadSound(dir_.file(name)), -1) << name;
    }
    EXPECT_EQ(gamelib::LoadSound(dir_.file("missing.wav")), -1);

    for (int h : {-1, 0, -2, 12345}) {
        EXPECT_EQ(gamelib::IsSoundPlaying(h), -1) << h;
        EXPECT_EQ(gamelib::PlaySound(h, gamelib::kPlayOnce), -1);
        EXPECT_EQ(gamelib::StopSound(h), -1);
        EXPECT_EQ(gamelib::GetSoundPosition(h), -1);
        EXPECT_EQ(gamelib::SetSoundVolume(h, 10), -1);
    }

    const int h = LoadSilence(44100, 100);
    EXPECT_EQ(gamelib::PlaySound(h, 0), -1);  // only once or looping
    gamelib::PlaySound(h, gamelib::kPlayLoop);
    EXPECT_TRUE(gamelib::ReleaseHandle(h));
    EXPECT_EQ(gamelib::IsSoundPlaying(h), -1);
    EXPECT_FALSE(gamelib::ReleaseHandle(h));
    Steps(1);  // the released sound is gone from the mixer too
}

TEST_F(SoundTest, HandlesAreNeverReused) {
    const int a = LoadSilence(44100, 10);
    gamelib::ReleaseHandle(a);
    const int b = LoadSilence(44100, 11);
    EXPECT_NE(a, b);
    for (int h : {a, b}) EXPECT_TRUE(h != 0 && h != -1 && h != -2);
}

// ---- What the device hears ------------------------------------------------------------

// The mixer's output for `frames` frames, as a device callback would get it.
std::vector<float> Mix(int frames) {
    std::vector<float> out(size_t(frames) * 2);
    gamelib::detail::MixSoundOutput(out.data(), frames);
    return out;
}

TEST_F(SoundTest, WavSampleFormatsReachTheOutput) {
    // One frame per case, held long enough to read back at the output's rate.
    struct Case {
        const char* name;
        int channels, bits;
        std::vector<int16_t> frame;
        float left, right;
    } cases[] = {
        {"16-bit mono", 1, 16, {16384}, 0.5f, 0.5f},
        {"16-bit stereo", 2, 16, {-32768, 8192}, -1.0f, 0.25f},
        {"8-bit mono", 1, 8, {-16384}, -0.5f, -0.5f},  // stored as 64, silence is 128
        {"8-bit stereo", 2, 8, {32767, 0}, 127.0f / 128.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> samples;
        for (int i = 0; i < 100; ++i) samples.insert(samples.end(), c.frame.begin(), c.frame.end());
        const int h =
            Load(std::string(c.name) + ".wav", MakeWav(samples, c.channels, 44100, c.bits));
        gamelib::PlaySound(h, gamelib::kPlayOnce);
        const auto out = Mix(10);
        EXPECT_NEAR(out[10], c.left, 1e-4);
        EXPECT_NEAR(out[11], c.right, 1e-4);
        gamelib::ReleaseHandle(h);
    }
}

TEST_F(SoundTest, WavHeadersThatDifferFromTheCanonicalOne) {
    const std::vector<int16_t> samples(64, 1000);
    const std::string plain = MakeWav(samples, 1, 44100);
    const std::string fmt = plain.substr(12, 24), data = plain.substr(36);
    // A list chunk of odd size (padded) before fmt, and data before fmt.
    const std::string withList =
        plain.substr(0, 12) + std::string("LIST\x03\0\0\0abc\0", 12) + fmt + data;
    const std::string dataFirst = plain.substr(0, 12) + data + fmt;
    // A data chunk claiming more than the file holds: the frames that are there.
    std::string cut = plain.substr(0, plain.size() - 20);
    // The extensible form naming PCM.
    std::string ext = std::string("RIFF\0\0\0\0WAVEfmt \x28\0\0\0\xFE\xFF", 22) +
                      fmt.substr(10, 14) + std::string("\x16\0\x10\0\x04\0\0\0\x01\0", 10) +
                      std::string(14, '\0') + data;
    const std::pair<std::string, int64_t> cases[] = {
        {withList, 64}, {dataFirst, 64}, {cut, 54}, {ext, 64}};
    for (const auto& [bytes, frames] : cases) {
        gamelib::SoundFormat f;
        std::vector<int16_t> out;
        std::vector<uint8_t> v(bytes.begin(), bytes.end());
        ASSERT_TRUE(gamelib::DecodeWav(v, &f, &out)) << frames;
        EXPECT_EQ(f.frames, frames);
        EXPECT_EQ(f.rate, 44100);
        EXPECT_EQ(out.front(), 1000);
    }
}

TEST_F(SoundTest, AFileAtAnotherRateIsResampledToTheOutput) {
    // A ramp at 22 050 Hz: every other output frame falls halfway between two file frames.
    std::vector<int16_t> ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i * 8);
    const int h = Load("ramp.wav", MakeWav(ramp, 1, 22050));
    gamelib::PlaySound(h, gamelib::kPlayOnce);
    const auto out = Mix(1000);
    for (int k : {0, 1, 2, 501, 998}) EXPECT_NEAR(out[2 * k] * 32768.0f, k * 4.0f, 0.01f) << k;
    // Mixing moves the position at the file's rate.
    EXPECT_EQ(gamelib::GetSoundPosition(h), 500);
    Mix(4000);
    EXPECT_EQ(gamelib::IsSoundPlaying(h), 0);
    EXPECT_EQ(gamelib::GetSoundPosition(h), 2000);
}

TEST_F(SoundTest, VolumeScalesLinearlyAndSoundsAddUp) {
    const int a = Load("a.wav", MakeWav(std::vector<int16_t>(500, 8192), 1, 44100));
    const int b = Load("b.wav", MakeWav(std::vector<int16_t>(500, 8192), 1, 44100));
    gamelib::SetSoundVolume(a, 51);  // a fifth
    gamelib::PlaySound(a, gamelib::kPlayOnce);
    gamelib::PlaySound(b, gamelib::kPlayOnce);
    const auto out = Mix(10);
    EXPECT_NEAR(out[4], 0.25f * 0.2f + 0.25f, 1e-5);
    // Loud mixes are clipped, not wrapped.
    gamelib::PlaySound(b, gamelib::kPlayOnce);
    gamelib::PlaySound(b, gamelib::kPlayOnce);
    gamelib::PlaySound(b, gamelib::kPlayOnce);
    gamelib::PlaySound(b, gamelib::kPlayOnce);
    gamelib::SetSoundVolume(a, 255);
    EXPECT_NEAR(Mix(10)[4], 1.0f, 1e-6);
}

TEST_F(SoundTest, AnOggFileDecodesToTheToneItWasMadeFrom) {
    const int rate = 44100;
    const auto tone = Tone(rate / 2 + 123, 2, rate, 440.0, 0.5);
    const std::string ogg = MakeOgg(tone, 2, rate);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(ogg.begin(), ogg.end());
    gamelib::SoundFormat f;
    std::vector<int16_t> decoded;
    ASSERT_TRUE(gamelib::OggDecoder::DecodeAll(bytes, &f, &decoded));
    EXPECT_EQ(f.rate, rate);
    EXPECT_EQ(f.channels, 2);
    ASSERT_EQ(f.frames, rate / 2 + 123);  // exact length: no priming or padding frames
    // Lossy coding: the error stays a small fraction of the tone, and no frame is shifted.
    double err = 0, power = 0;
    for (size_t i = 0; i < tone.size(); ++i) {
        err += std::pow(double(decoded[i]) - tone[i], 2);
        power += std::pow(double(tone[i]), 2);
    }
    EXPECT_LT(std::sqrt(err / power), 0.01);

    // A streamed play decodes the same frames, also after jumps back and forth.
    gamelib::OggDecoder stream;
    ASSERT_TRUE(stream.Open(bytes));
    EXPECT_EQ(stream.format().frames, f.frames);
    for (int64_t from : {int64_t(0), int64_t(1000), int64_t(17), int64_t(20000), f.frames - 5}) {
        int64_t got = 0;
        const int16_t* p = stream.Fetch(from, 3000, &got);
        ASSERT_EQ(got, std::min<int64_t>(3000, f.frames - from)) << from;
        for (int64_t i = 0; i < got * 2; i += 97)
            ASSERT_NEAR(p[i], decoded[size_t(from * 2 + i)], 1) << from << " " << i;
    }
}

TEST_F(SoundTest, StreamedAndInMemorySoundsSoundTheSame) {
    const auto tone = Tone(30000, 1, 22050, 300.0, 0.4);
    const std::pair<const char*, std::string> files[] = {{"ogg", MakeOgg(tone, 1, 22050)},
                                                         {"wav", MakeWav(tone, 1, 22050)}};
    for (const auto& [kind, bytes] : files) {
        SCOPED_TRACE(kind);
        gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
        const int memory = Load(std::string("m.") + kind, bytes);
        gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
        const int stream = Load(std::string("s.") + kind, bytes);
        EXPECT_EQ(gamelib::GetSoundCreateTypeOf(stream), gamelib::kSoundTypeStream);
        EXPECT_EQ(gamelib::GetSoundCreateTypeOf(memory), gamelib::kSoundTypeMemory);
        EXPECT_EQ(gamelib::GetSoundLength(stream), 30000);

        // Each alone, from the same jump-in point, mixed in device-sized buffers.
        auto render = [](int h) {
            gamelib::SetSoundPosition(h, 12345);
            gamelib::PlaySound(h, gamelib::kPlayLoop, false);
            std::vector<float> all;
            for (int i = 0; i < 40; ++i) {
                auto part = Mix(1024);
                all.insert(all.end(), part.begin(), part.end());
            }
            gamelib::StopSound(h);
            return all;
        };
        const auto a = render(memory);
        const auto b = render(stream);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 2.0f / 32768) << i;
        // 40 960 output frames are 20 480 file frames: past the end once, so wrapped.
        EXPECT_EQ(gamelib::GetSoundPosition(stream), (12345 + 20480) % 30000);
    }
}

// Music streamed as the device plays it wakes the decoder a few times a second of music, not
// for every buffer the device asks for, and still plays to its last frame.
TEST_F(SoundTest, StreamedMusicWakesTheDecoderAFewTimesASecond) {
    const int rate = gamelib::kSoundOutputRate;
    const int64_t frames = 3 * int64_t(rate) + 321;
    gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
    const int music = Load("music.ogg", MakeOgg(Tone(frames, 2, rate, 330.0, 0.4), 2, rate));
    gamelib::PlaySound(music, gamelib::kPlayOnce);
    const int64_t before = gamelib::OggDecoder::DecodeRuns();
    int64_t mixed = 0;
    while (gamelib::IsSoundPlaying(music) == 1 && mixed < 2 * frames) {
        Mix(gamelib::detail::kSoundDeviceFrames);
        mixed += gamelib::detail::kSoundDeviceFrames;
    }
    EXPECT_EQ(gamelib::GetSoundPosition(music), frames);
    const double seconds = double(frames) / rate;
    EXPECT_LE(double(gamelib::OggDecoder::DecodeRuns() - before), 8 * seconds)
        << "the decoder woke " << gamelib::OggDecoder::DecodeRuns() - before << " times in "
        << seconds << " s of music";
}

}  // namespace
