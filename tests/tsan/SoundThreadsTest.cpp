// The main thread plays, stops, seeks and releases sounds while the audio device's thread mixes
// them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "../sound/SoundFixtures.h"
#include "MixingThread.h"
#include "gamelib/Sound.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"
#include "support/TestSupport.h"

namespace {

using namespace soundfixtures;

// Each round loads bgm.ogg, as a memory sound on even rounds and as a stream on odd ones, along
// with se.wav, then plays, adjusts, stops and resumes them twenty times while the device thread
// mixes.
TEST(SoundThreads, MainThreadCallsWhileTheDeviceMixes) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.file("se.wav"), MakeWav(Tone(8000, 2, 44100, 880, 0.3), 2, 44100));
    testsupport::WriteFile(dir.file("bgm.ogg"),
                           MakeOgg(Tone(3 * 22050, 1, 22050, 220, 0.3), 1, 22050, 0.0f));

    // The mixer is held through a pointer so that reset() below can stop it before the device
    // state is checked.
    auto mixing = std::make_unique<tsantest::MixingThread>();

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < until) {
        gamelib::SetSoundCreateType(rounds % 2 ? gamelib::kSoundTypeStream
                                               : gamelib::kSoundTypeMemory);
        const int bgm = gamelib::LoadSound(dir.file("bgm.ogg"));
        // The create type is global; it is set back to memory so that se.wav always loads into
        // memory.
        gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
        const int se = gamelib::LoadSound(dir.file("se.wav"));
        ASSERT_NE(bgm, -1);
        ASSERT_NE(se, -1);
        gamelib::PlaySound(bgm, gamelib::kPlayLoop);
        for (int i = 0; i < 20; ++i) {
            gamelib::PlaySound(se, gamelib::kPlayOnce);
            // The volume cycles within 0..255; for example i = 7 gives 259 % 256 = 3.
            gamelib::SetSoundVolume(bgm, (i * 37) % 256);
            // 66150 is 3 * 22050, the length given to Tone for bgm.ogg, so every seek lands inside
            // the tune.
            gamelib::SetSoundPosition(bgm, (i * 7919) % 66150);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_NE(gamelib::IsSoundPlaying(bgm), -1);
            EXPECT_GE(gamelib::GetSoundPosition(bgm), 0);
            // The music stops at i = 0, 5, 10 and 15 and is restarted at i = 2, 7, 12 and 17, so
            // both calls happen while mixing is in progress.
            if (i % 5 == 0) gamelib::StopSound(bgm);
            if (i % 5 == 2) gamelib::PlaySound(bgm, gamelib::kPlayLoop, false);
        }
        // Released while it plays: the mixer must not touch it afterwards.
        EXPECT_TRUE(gamelib::ReleaseHandle(bgm));
        EXPECT_TRUE(gamelib::ReleaseHandle(se));
        ++rounds;
    }
    EXPECT_GT(rounds, 1);

    // Destroying the MixingThread stops its puller and closes the device, so the device must
    // report closed.
    mixing.reset();
    EXPECT_FALSE(gamelib::IsSoundDeviceOpen());
}

}  // namespace
