// Decodes RIFF WAVE files holding 8- or 16-bit PCM, mono or stereo, at any rate.
#pragma once

#include <cstdint>
#include <vector>

#include "gamelib/SoundSource.h"

namespace gamelib {

// True when `bytes` start like a RIFF WAVE file (decoding may still fail).
bool LooksLikeWav(const std::vector<uint8_t>& bytes);

// Decodes the whole data chunk into interleaved 16-bit frames. A data chunk cut short by the
// end of the file yields the frames that are there. false for anything but 8/16-bit PCM with
// one or two channels, or a damaged header.
bool DecodeWav(const std::vector<uint8_t>& bytes, SoundFormat* format,
               std::vector<int16_t>* samples);

}  // namespace gamelib
