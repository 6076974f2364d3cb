// The film tests' music helpers.
#include "FilmHarness.h"

#include <cmath>

#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "gamelib/Sound.h"
#include "sound/SoundFixtures.h"

namespace halvenne::fronttest {

int64_t NextMusicPosition() {
    if (!g_bgmPlayer) return -1;
    return gamelib::GetSoundPosition(g_bgmPlayer->soundHandle());
}

bool MusicRanOut() {
    return g_bgmPlayer && g_bgmPlayer->requests().empty() && !g_bgmPlayer->MusicPlaying();
}

void JumpMusic(int64_t position) {
    if (g_bgmPlayer) gamelib::SetSoundPosition(g_bgmPlayer->soundHandle(), position);
}

std::string ShortTune(double seconds) {
    constexpr int kRate = 44100;
    const auto frames = static_cast<int64_t>(std::llround(seconds * kRate));
    return soundfixtures::MakeOgg(soundfixtures::Tone(frames, 2, kRate, 440.0, 0.3), 2, kRate);
}

}  // namespace halvenne::fronttest
