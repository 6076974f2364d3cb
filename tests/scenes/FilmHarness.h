// Shared by the film tests: the music position the next update will read, and music files of
// a chosen length.
#pragma once

#include <cstdint>
#include <string>

namespace halvenne::fronttest {

// 44 100 samples a second at 30 updates a second: the headless mixer's step.
constexpr int64_t kSamplesPerUpdate = 1470;

// The play position of the music player's sound, which the next update's film reads while the
// music plays; -1 without a sound.
int64_t NextMusicPosition();
// Whether the music player has nothing queued and its music is not playing.
bool MusicRanOut();
// Moves the playing music to a position (read by the next update).
void JumpMusic(int64_t position);

// An Ogg Vorbis tune of the given length, 44 100 Hz stereo.
std::string ShortTune(double seconds);

}  // namespace halvenne::fronttest
