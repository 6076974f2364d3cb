// Encoders for the two sound formats the game reads: PCM WAV effects and Ogg Vorbis music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// A mono 16-bit PCM RIFF/WAVE file at the synthesizer's rate.
std::string EncodeWav(const std::vector<int16_t>& samples);
// A mono Ogg Vorbis stream at the synthesizer's rate. The stream serial is fixed and the
// comment carries only the title, so equal samples give equal bytes. Empty on failure.
std::string EncodeOgg(const std::vector<float>& samples, const std::string& title);

}  // namespace datagen
