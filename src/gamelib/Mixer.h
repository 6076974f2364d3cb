// The software mixer: every loaded sound, its play buffers and their positions, mixed to stereo
// float.
//
// The main thread changes sounds while the audio device's thread mixes them; everything both
// touch lives behind mutex_, which Mix holds for the whole of one device buffer. Releasing a
// sound therefore waits for a running mix, and the mixer never reads a freed sound.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "gamelib/SoundSource.h"

namespace gamelib {

class Mixer {
  public:
    explicit Mixer(int outputRate);
    ~Mixer();

    // Adds a sound under `handle`; one source per play buffer (all of one format).
    void Add(int handle, std::vector<std::unique_ptr<SoundSource>> voices, int createType);
    // false when the handle is unknown. The sound's data is freed after the lock is let go.
    bool Remove(int handle);
    bool Has(int handle);

    int Play(int handle, bool loop, bool fromStart);
    int Stop(int handle);
    int IsPlaying(int handle);
    int64_t GetPosition(int handle);
    int SetPosition(int handle, int64_t frame);
    int SetVolume(int handle, int volume);
    int GetVolume(int handle);
    int GetRate(int handle);
    int64_t GetLength(int handle);
    int GetCreateType(int handle);

    // Writes `frames` stereo frames (interleaved, -1..1) and moves every play on by as much.
    void Mix(float* out, int frames);
    // Without a device: moves every play on by its rate / stepsPerSecond frames, as if that
    // much had been mixed.
    void AdvanceStep(int stepsPerSecond);

  private:
    struct Voice {
        std::unique_ptr<SoundSource> source;
        uint64_t pos = 0;  // frames at the file's rate, 32.32 fixed point
        bool playing = false;
        bool loop = false;
        uint64_t startedAt = 0;  // play order, to find the oldest
    };
    struct Sound {
        SoundFormat format;
        int createType = 0;
        int volume = 255;
        size_t current = 0;  // the play buffer that position calls and resumes refer to
        std::vector<Voice> voices;
    };

    Sound* Find(int handle);  // under mutex_
    // Wraps or ends a play whose position reached the end; false when it stopped.
    static bool SettleAtEnd(Voice& v, int64_t length);
    void MixVoice(Voice& v, const SoundFormat& f, float gain, float* out, int frames);

    const int outputRate_;
    std::mutex mutex_;                                        // guards everything below
    std::unordered_map<int, std::unique_ptr<Sound>> sounds_;  // by handle
    uint64_t playCounter_ = 0;
};

}  // namespace gamelib
