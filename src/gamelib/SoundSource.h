// A reader of decoded 16-bit frames that one play of a sound pulls its samples from.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gamelib {

// The rates a sound may have: from well below the lowest rate sound files are made at (8000 Hz)
// up to the highest studio rate. With at most two channels of 16-bit samples, this bounds what a
// second of any sound costs decoded.
constexpr int kMinSoundRate = 1000;
constexpr int kMaxSoundRate = 192000;
constexpr int kMaxSoundChannels = 2;

// The longest sound decoded whole into memory. Those are the sound effects: clicks, chimes, a
// door, a jingle under an event, and at the longest a minute of rain or applause; all of the
// game's own last about a second. Anything longer is music, which is decoded as it plays. At the
// highest rate in stereo a sound of this length holds some 44 MB of samples.
constexpr int kMaxWholeSoundSeconds = 60;
// Why a longer one is refused, as the player reads it on stderr.
constexpr char kLongerThanASoundEffect[] = "it lasts longer than a sound effect may (60 s)";
static_assert(kMaxWholeSoundSeconds == 60, "the line above names the longest sound effect");

// The most frames a streamed sound may claim: a play position is counted in 32.32 fixed point,
// and this is 13 hours at 44 100 Hz.
constexpr int64_t kMaxStreamFrames = int64_t(1) << 31;

struct SoundFormat {
    int rate = 0;        // frames per second
    int channels = 0;    // 1 or 2
    int64_t frames = 0;  // length
};

// Not thread-safe: the mixer calls it only under its own lock.
class SoundSource {
  public:
    virtual ~SoundSource() = default;
    virtual const SoundFormat& format() const = 0;
    // Interleaved frames from `from` on: exactly min(count, length - from) of them unless the
    // data is damaged, *got says how many. The pointer stays valid until the next call.
    virtual const int16_t* Fetch(int64_t from, int64_t count, int64_t* got) = 0;
};

// A whole decoded sound held in memory, shared by every play of it.
class MemorySoundSource : public SoundSource {
  public:
    MemorySoundSource(const SoundFormat& format,
                      std::shared_ptr<const std::vector<int16_t>> samples)
        : format_(format), samples_(std::move(samples)) {}
    const SoundFormat& format() const override { return format_; }
    const int16_t* Fetch(int64_t from, int64_t count, int64_t* got) override {
        if (from < 0 || from >= format_.frames || count <= 0) {
            *got = 0;
            return nullptr;
        }
        *got = count < format_.frames - from ? count : format_.frames - from;
        return samples_->data() + from * format_.channels;
    }

  private:
    SoundFormat format_;
    std::shared_ptr<const std::vector<int16_t>> samples_;
};

}  // namespace gamelib
