// Reads RIFF WAVE files holding 8- or 16-bit PCM, mono or stereo: decoded whole, or read as it
// plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/DataStream.h"
#include "gamelib/SoundSource.h"

namespace gamelib {

// True when `bytes` start like a RIFF WAVE file (decoding may still fail).
bool LooksLikeWav(const std::vector<uint8_t>& bytes);

// A play of a WAV file read from its data chunk as the mixer asks for frames. The length is the
// data chunk's, as far as the file holds it; positions are exact to the frame.
class WavDecoder : public SoundSource {
  public:
    WavDecoder() = default;
    WavDecoder(const WavDecoder&) = delete;
    WavDecoder& operator=(const WavDecoder&) = delete;

    // Reads the header. false for anything but 8/16-bit PCM with one or two channels at a rate
    // a sound may have, or a damaged header; *problem then says why in a few words when the file
    // is a WAV file at all. A stream is read from whichever thread calls Fetch.
    bool Open(std::unique_ptr<DataStream> stream, std::string* problem = nullptr);

    const SoundFormat& format() const override { return format_; }
    const int16_t* Fetch(int64_t from, int64_t count, int64_t* got) override;

    // Decodes the whole data chunk into interleaved 16-bit frames; a data chunk cut short by the
    // end of the file yields the frames that are there. A sound decoded whole is a sound effect:
    // one whose data would last longer than kMaxWholeSoundSeconds is refused from its header,
    // before its data is read, as is any load when a quit signal arrives.
    static bool DecodeAll(std::unique_ptr<DataStream> stream, SoundFormat* format,
                          std::vector<int16_t>* samples, std::string* problem = nullptr);

  private:
    // Turns `frames` frames of raw_ into 16-bit samples at out.
    void Convert(int64_t frames, int16_t* out) const;

    std::unique_ptr<DataStream> stream_;
    SoundFormat format_;
    int bits_ = 16;
    int64_t dataAt_ = 0;  // where the data chunk's samples begin in the file
    std::vector<uint8_t> raw_;
    std::vector<int16_t> buffer_;
};

// WavDecoder::DecodeAll on bytes in memory.
bool DecodeWav(const std::vector<uint8_t>& bytes, SoundFormat* format,
               std::vector<int16_t>* samples);

}  // namespace gamelib
