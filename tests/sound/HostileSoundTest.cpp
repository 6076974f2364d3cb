// Sound files made to cost far more than they are worth: hours of chained links, WAV headers
// that claim hours or more than the file holds, a setup header that asks for gigabytes. Each is
// loaded in a child of its own within a memory limit, as a sound effect (decoded whole) or as
// music (streamed), and must be refused, or taken for what it holds, with the child small.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "SoundFixtures.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Sound.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"
#include "support/TestSupport.h"

namespace {

using namespace soundfixtures;
using testsupport::TempDir;
using testsupport::WriteFile;

// What a child that loads one sound may grow to: the test program and a sound effect of a minute
// with room to spare; far below what any of the files below would cost read as they claim.
constexpr int64_t kSmall = int64_t(testsupport::kSanitizedBuild ? 384 : 128) << 20;
// The limit it runs within: loose enough that a reader that would take gigabytes shows in the
// peak, or fails outright, rather than quietly failing one allocation.
constexpr int64_t kLimit = int64_t(1) << 30;

// How a load ended in the child.
enum Outcome { kRefused = 0, kLoaded = 1 };

// What a load and two seconds of play may take: a sound the game cannot play costs no more
// time to find out than one it plays.
constexpr unsigned kSeconds = testsupport::kSanitizedBuild ? 30 : 5;

// Loads the file in a child within kLimit and kSeconds (a loaded sound is played from the middle
// of its length for two seconds of output too) and returns the child's exit status; *peak gets
// its peak resident bytes.
int LoadInChild(const std::string& path, int createType, int64_t* peak,
                const std::function<void()>& before = nullptr) {
    const auto loadAndPlay = [&] {
        alarm(kSeconds);
        if (before) before();
        gamelib::SetSoundCreateType(createType);
        const int h = gamelib::LoadSound(path, 3);
        if (h == -1) return kRefused;
        gamelib::SetSoundPosition(h, gamelib::GetSoundLength(h) / 2);
        gamelib::PlaySound(h, gamelib::kPlayLoop, false);
        std::vector<float> out(size_t(2) * gamelib::detail::kSoundDeviceFrames);
        for (int mixed = 0; mixed < 2 * gamelib::kSoundOutputRate;
             mixed += gamelib::detail::kSoundDeviceFrames)
            gamelib::detail::MixSoundOutput(out.data(), gamelib::detail::kSoundDeviceFrames);
        return kLoaded;
    };
    return testsupport::RunWithinMemory(loadAndPlay, kLimit, kLimit, peak);
}

// A minute of stereo silence at 44 100 Hz, as an encoder makes it: a link some 9 KB long.
const std::string& SilentMinute() {
    static const std::string ogg = MakeOgg(std::vector<int16_t>(44100 * 2 * 60), 2, 44100, 0.0f);
    return ogg;
}

struct HostileCase {
    const char* name;
    int createType;
    std::function<void(const std::string& path)> make;
    Outcome outcome;
};

// The files of the sound effects in the game's place were decoded whole, however long: ten hours
// of chained links took 8.6 GB, an hour of WAV in a hole of the disk 600 MB, and a setup header of
// a few kilobytes 2 GB inside the Vorbis decoder. Music, streamed, opened every chained link of
// its file three times over and kept their headers.
TEST(HostileSounds, AreRefusedBeforeTheyFillMemory) {
    const int memory = gamelib::kSoundTypeMemory, stream = gamelib::kSoundTypeStream;
    const HostileCase cases[] = {
        {"ten hours of chained one-minute links as an effect", memory,
         [](const std::string& path) { WriteFile(path, Chain(SilentMinute(), 600)); }, kRefused},
        {"two chained minutes as an effect", memory,
         [](const std::string& path) { WriteFile(path, Chain(SilentMinute(), 2)); }, kRefused},
        // Its last page claims one second; the decoder finds out only as it goes.
        {"a minute and a half claiming a second, as an effect", memory,
         [](const std::string& path) {
             const std::string ogg = MakeOgg(std::vector<int16_t>(22050 * 90), 1, 22050, 0.0f, 99);
             WriteFile(path, WithLastGranule(ogg, 22050));
         },
         kRefused},
        {"a setup header asking for gigabytes, as an effect", memory,
         [](const std::string& path) { WriteFile(path, CodebookBombOgg(256, 23)); }, kRefused},
        {"three hours of 8-bit WAV in a hole, as an effect", memory,
         [](const std::string& path) {
             constexpr uint32_t kData = 250u << 20;
             testsupport::WriteFileWithHole(path, WavHeader(1, 22050, 8, kData), off_t(kData) + 44);
         },
         kRefused},
        // Streamed, hours cost no more than seconds.
        {"three hours of 8-bit WAV in a hole, as music", stream,
         [](const std::string& path) {
             constexpr uint32_t kData = 250u << 20;
             testsupport::WriteFileWithHole(path, WavHeader(1, 22050, 8, kData), off_t(kData) + 44);
         },
         kLoaded},
        // The data chunk claims 4 GB; what the file holds is still an hour.
        {"a WAV claiming more than the hour it holds, as an effect", memory,
         [](const std::string& path) {
             testsupport::WriteFileWithHole(path, WavHeader(1, 22050, 16, 0xFFFFFFF0u),
                                            44 + off_t(22050) * 2 * 3600);
         },
         kRefused},
        // The same claim over two seconds of samples: the two seconds play.
        {"a WAV claiming more than the two seconds it holds, as an effect", memory,
         [](const std::string& path) {
             testsupport::WriteFileWithHole(path, WavHeader(1, 44100, 16, 0xFFFFFFF0u),
                                            44 + 44100 * 2 * 2);
         },
         kLoaded},
        {"two thousand chained links as music", stream,
         [](const std::string& path) {
             const std::string fifth =
                 MakeOgg(std::vector<int16_t>(44100 / 5 * 2), 2, 44100, 0.0f, 5);
             WriteFile(path, Chain(fifth, 2000));
         },
         kRefused},
        // One link more than a chain may hold, each a second with an encoder's short headers.
        {"seventeen chained one-second links as music", stream,
         [](const std::string& path) {
             WriteFile(path, Chain(MakeOgg(Tone(44100, 2, 44100, 440, 0.3), 2, 44100, 0.0f), 17));
         },
         kRefused},
        {"a setup header asking for gigabytes, as music", stream,
         [](const std::string& path) { WriteFile(path, CodebookBombOgg(256, 23)); }, kRefused},
        // The library looked for the end of the music backwards through the hole, over and
        // over: minutes.
        {"a second of music before a hole of 60 MB", stream,
         [](const std::string& path) {
             const std::string second = MakeOgg(Tone(44100, 2, 44100, 440, 0.3), 2, 44100);
             testsupport::WriteFileWithHole(path, second, off_t(second.size()) + (off_t(60) << 20));
         },
         kRefused},
        {"one packet of 60 MB, as music", stream,
         [](const std::string& path) { WriteFile(path, OnePacketOgg(size_t(60) << 20)); },
         kRefused},
        // Links whose pages come out of order: a jump into it crashed the Ogg library.
        {"links out of order, as music", stream,
         [](const std::string& path) {
             const std::string bytes = testsupport::ReadFile(
                 testsupport::SourceDir() + "/tests/fuzz/corpus/sound/links-out-of-order.ogg");
             ASSERT_FALSE(bytes.empty()) << "the fixture is missing";
             WriteFile(path, bytes);
         },
         kRefused},
        // Hours claimed by a minute of music: it plays what it holds.
        {"a minute claiming ten hours, as music", stream,
         [](const std::string& path) {
             WriteFile(path, WithLastGranule(SilentMinute(), int64_t(44100) * 3600 * 10));
         },
         kLoaded},
    };
    TempDir dir;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("hostile");
        c.make(path);
        if (HasFatalFailure()) return;
        int64_t peak = 0;
        const int status = LoadInChild(path, c.createType, &peak);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.outcome)
            << "status " << status << ", " << (c.outcome == kRefused ? "not " : "") << "refused";
        EXPECT_LT(peak, kSmall) << "the load took " << (peak >> 20) << " MB";
        std::remove(path.c_str());
    }
}

// What a real game's effects and music are like still plays: effects of most of a minute, and
// music of chained streams, also when each link carries a comment of most of a page. Such a
// comment runs over one page whole, and fifteen of them, one a link, were once counted as one
// packet too large to read.
TEST(HostileSounds, SoundsWithinTheLimitsStillPlay) {
    struct Case {
        const char* name;
        int createType;
        std::string bytes;
        int64_t frames;
    };
    const std::vector<int16_t> almostAMinute(size_t(22050) * 59);
    const std::string second = MakeOgg(Tone(44100, 2, 44100, 440, 0.3), 2, 44100, 0.0f);
    const Case cases[] = {
        {"a WAV effect of 59 s", gamelib::kSoundTypeMemory, MakeWav(almostAMinute, 1, 22050),
         22050 * 59},
        {"an Ogg effect of 59 s", gamelib::kSoundTypeMemory, MakeOgg(almostAMinute, 1, 22050, 0.0f),
         22050 * 59},
        {"music of sixteen chained streams", gamelib::kSoundTypeStream, Chain(second, 16),
         44100 * 16},
        {"music of fifteen chained streams with comments of 65 000 characters",
         gamelib::kSoundTypeStream,
         Chain(MakeOgg(Tone(44100, 2, 44100, 440, 0.3), 2, 44100, 0.0f, 5, std::string(65000, 'c')),
               15),
         44100 * 15},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("sound"), c.bytes);
        gamelib::SetSoundCreateType(c.createType);
        const int h = gamelib::LoadSound(dir.file("sound"), 3);
        ASSERT_NE(h, -1);
        EXPECT_EQ(gamelib::GetSoundLength(h), c.frames);
        // Played to the end, the last of it comes through.
        gamelib::SetSoundPosition(h, c.frames - 100);
        gamelib::PlaySound(h, gamelib::kPlayOnce, false);
        std::vector<float> out(size_t(2) * 4096);
        gamelib::detail::MixSoundOutput(out.data(), 4096);
        EXPECT_EQ(gamelib::GetSoundPosition(h), c.frames);
        gamelib::ReleaseHandle(h);
    }
    gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
}

// Bytes read through the file operations before a read brings a quit signal, as if the player
// ended the game just then; the reads are counted from the load's start.
int64_t g_quitAfterBytes = 0;

// The plain file operations, but the read that goes past g_quitAfterBytes raises a quit signal.
int64_t ReadThenQuit(void* buffer, size_t blockSize, size_t blockCount,
                     gamelib::StreamHandle handle) {
    static int64_t read = 0;
    static bool raised = false;
    const int64_t n = gamelib::PlainStreamFunctions().read(buffer, blockSize, blockCount, handle);
    read += n * int64_t(blockSize);
    if (!raised && read > g_quitAfterBytes) {
        raised = true;
        raise(SIGTERM);
    }
    return n;
}

// A quit signal that arrives while a sound loads ends the load, so that the game goes on to its
// shutdown save at once: the loads that run long (an effect decoded whole, music looked over
// before it opens) held the signal up for as long as they took. The signal comes with the first
// read, or once an effect is half decoded: the file has been looked over and found good, and
// only the decoding is left to answer it.
TEST(HostileSounds, AQuitSignalEndsALoad) {
    const std::vector<int16_t> almostAMinute(size_t(22050) * 59);
    // Music of more than a megabyte, to be looked over before it opens: noise, which takes
    // the most room a second.
    std::vector<int16_t> noise(size_t(44100) * 2 * 20);
    uint32_t seed = 1;
    for (int16_t& v : noise) v = int16_t((seed = seed * 1664525u + 1013904223u) >> 20);
    const std::string music = MakeOgg(noise, 2, 44100, 1.0f);
    ASSERT_GT(music.size(), size_t(1) << 20);
    const std::string wav = MakeWav(almostAMinute, 1, 22050);
    const std::string oggEffect = MakeOgg(almostAMinute, 1, 22050, 0.0f);
    const int64_t wavBytes = int64_t(wav.size()), oggBytes = int64_t(music.size());
    struct Case {
        const char* name;
        int createType;
        const std::string& bytes;
        int64_t quitAfterBytes;
    };
    const Case cases[] = {
        {"a WAV effect, at its first read", gamelib::kSoundTypeMemory, wav, 0},
        {"an Ogg effect, at its first read", gamelib::kSoundTypeMemory, oggEffect, 0},
        {"music, at its first read", gamelib::kSoundTypeStream, music, 0},
        // Its header read, half of its samples.
        {"a WAV effect, half decoded", gamelib::kSoundTypeMemory, wav, wavBytes / 2},
        // The noise as an effect, for half of it to be many reads: looked over whole, then half
        // of it decoded.
        {"an Ogg effect, half decoded", gamelib::kSoundTypeMemory, music, oggBytes + oggBytes / 2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir.file("sound"), c.bytes);
        // Without the signal it loads.
        gamelib::SetSoundCreateType(c.createType);
        const int h = gamelib::LoadSound(dir.file("sound"), 3);
        EXPECT_NE(h, -1);
        gamelib::ReleaseHandle(h);
        gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);

        int64_t peak = 0;
        const int status = LoadInChild(dir.file("sound"), c.createType, &peak, [&c] {
            g_quitAfterBytes = c.quitAfterBytes;
            static gamelib::StreamFunctionTable quitting = gamelib::PlainStreamFunctions();
            quitting.read = ReadThenQuit;
            gamelib::InstallStreamFunctions(&quitting);
            gamelib::CatchQuitSignals();
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kRefused) << "status " << status;
    }
}

}  // namespace
