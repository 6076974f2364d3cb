// Decodes Ogg Vorbis, either whole or a piece at a time for a streamed play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/DataStream.h"
#include "gamelib/SoundSource.h"

namespace gamelib {

// True when `bytes` start with an Ogg page.
bool LooksLikeOgg(const std::vector<uint8_t>& bytes);

// A streamed play's decoder: it decodes the frames the mixer asks for and a block beyond them,
// so that it wakes to decode a few times a second rather than for every device buffer, seeking
// when the play jumps. Positions are exact to the frame.
class OggDecoder : public SoundSource {
  public:
    OggDecoder();
    ~OggDecoder() override;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // false when the data is not a readable Vorbis stream of one or two channels, or when
    // CheckOggStream refuses it (then *problem says why; it stays empty for a file that is not
    // Vorbis at all or a quit signal). A stream is read from whichever thread calls Fetch.
    bool Open(std::unique_ptr<DataStream> stream, std::string* problem = nullptr);
    bool Open(std::shared_ptr<const std::vector<uint8_t>> bytes);
    // The same for a further play of a file that an Open has just checked.
    bool OpenChecked(std::unique_ptr<DataStream> stream);

    const SoundFormat& format() const override { return format_; }
    const int16_t* Fetch(int64_t from, int64_t count, int64_t* got) override;

    // Decodes a whole file into interleaved 16-bit frames, checked as Open checks it and read
    // straight through, chained streams one after another. A sound decoded whole is a sound
    // effect: one that runs past kMaxWholeSoundSeconds is refused as soon as it does, and a load
    // ends as soon as a quit signal arrives.
    static bool DecodeAll(std::unique_ptr<DataStream> stream, SoundFormat* format,
                          std::vector<int16_t>* samples, std::string* problem = nullptr);
    static bool DecodeAll(std::shared_ptr<const std::vector<uint8_t>> bytes, SoundFormat* format,
                          std::vector<int16_t>* samples);

    // How many times streamed plays have woken the decoder since the process started.
    static int64_t DecodeRuns();

    // The decoder's stream over the bytes (defined with the read callbacks).
    struct State;

  private:
    std::unique_ptr<State> state_;
    SoundFormat format_;
    // Decoded frames from bufferStart_ on; those before the asked-for frame are dropped only
    // when the decoder runs again.
    std::vector<int16_t> buffer_;
    int64_t bufferStart_ = 0;
    int64_t bufferFrames_ = 0;
};

}  // namespace gamelib
