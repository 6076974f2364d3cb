// Shared by the film tests: a film run as the first scene with its music advancing on the
// virtual clock, input placed by music position, and music files of a chosen length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FrontDoorHarness.h"
#include "gamelib/Graphics.h"
#include "gamelib/WorkScreen.h"

namespace halvenne::fronttest {

// 44 100 samples a second at 30 updates a second: the headless mixer's step.
constexpr int64_t kSamplesPerUpdate = 1470;

// before(u, next): input for update u, which will read the music position `next`.
using FilmInput = std::function<void(int u, int64_t next)>;

// Runs updates 1..limit of a started run (FrontDoorRun::Run) with the pointer resting in the
// screen's corner, away from what the checks read. after(u) returning false ends the run.
void RunFilm(FrontDoorRun& run, int limit, const FilmInput& before,
             const std::function<bool(int)>& after);

// A click at the first update that reads at least each of these positions, in order.
FilmInput ClickAt(std::vector<int64_t> positions);
// Input by update number only.
FilmInput ByUpdate(std::function<void(int u)> input);
// The decide key held since the date's last click (from update 1), a click at update 5 while it
// is held, the key let go at update 7, then a click at each of the given updates.
FilmInput HeldKeyThenClicks(std::vector<int> clicks);

// The play position of the music player's sound, which the next update's film reads while the
// music plays; -1 without a sound.
int64_t NextMusicPosition();
// Whether the music player has nothing queued and its music is not playing.
bool MusicRanOut();
// Moves the playing music to a position (read by the next update).
void JumpMusic(int64_t position);

// An Ogg Vorbis tune of the given length, 44 100 Hz stereo.
std::string ShortTune(double seconds);

// The work screen's pixels.
std::vector<gamelib::Pixel> WorkScreen(FrontDoorRun& run);
inline gamelib::Pixel At(const std::vector<gamelib::Pixel>& px, int x, int y) {
    return px[size_t(y) * gamelib::kWorkScreenWidth + size_t(x)];
}

}  // namespace halvenne::fronttest
