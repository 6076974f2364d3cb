// The film tests' runner and music helpers.
#include "FilmHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "frame/BgmPlayer.h"
#include "frame/Globals.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/WorkScreen.h"
#include "sound/SoundFixtures.h"

namespace halvenne::fronttest {

void RunFilm(FrontDoorRun& run, int limit, const FilmInput& before,
             const std::function<bool(int)>& after) {
    run.Run(
        limit,
        [&](int u) {
            // Parks the pointer in the bottom-right corner once, before the first update, away
            // from the pixels the checks read.
            if (u == 1) gamelib::headless::InjectMouseMove(799, 599);
            // The position read here, before the update runs, is the one that update will read.
            if (before) before(u, NextMusicPosition());
        },
        after);
}

FilmInput ClickAt(std::vector<int64_t> positions) {
    // Shared so that every copy of the returned function consumes one queue. Each update clicks at
    // most once. For example, with {100000, 700000} and a position that passes both in one update,
    // the second click comes an update later.
    auto pending = std::make_shared<std::vector<int64_t>>(std::move(positions));
    return [pending](int, int64_t next) {
        if (!pending->empty() && next >= pending->front()) {
            pending->erase(pending->begin());
            Click(400, 300);
        }
    };
}

FilmInput ByUpdate(std::function<void(int u)> input) {
    return [input](int u, int64_t) { input(u); };
}

FilmInput HeldKeyThenClicks(std::vector<int> clicks) {
    return ByUpdate([clicks](int u) {
        if (u == 1) Press(gamelib::kKeyReturn, true);
        if (u == 5) Click(400, 300);
        if (u == 7) Press(gamelib::kKeyReturn, false);
        for (int at : clicks)
            if (u == at) Click(400, 300);
    });
}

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

// frames = round(seconds * 44100); for example, 0.5 s gives 22050 frames of a 440 Hz stereo tone
// at amplitude 0.3.
std::string ShortTune(double seconds) {
    constexpr int kRate = 44100;
    const auto frames = static_cast<int64_t>(std::llround(seconds * kRate));
    return soundfixtures::MakeOgg(soundfixtures::Tone(frames, 2, kRate, 440.0, 0.3), 2, kRate);
}

std::vector<gamelib::Pixel> WorkScreen(FrontDoorRun& run) {
    std::vector<gamelib::Pixel> px;
    int w = 0, h = 0;
    EXPECT_TRUE(gamelib::ReadPixels(run.game().workScreen(), &px, &w, &h));
    EXPECT_EQ(w, gamelib::kWorkScreenWidth);
    // Resizing to the full work screen means At never reads past the end, even when ReadPixels
    // fails and px stays empty.
    px.resize(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight);
    return px;
}

}  // namespace halvenne::fronttest
