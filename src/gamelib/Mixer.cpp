// Mixes every playing sound with linear-interpolation resampling from its own rate to the output
// rate.
#include "gamelib/Mixer.h"

#include <algorithm>

namespace gamelib {
namespace {

// Keeps loaded sounds in a handle-keyed map under one mutex, each with voices that play from their
// own sources, and sums every playing voice into an interleaved stereo float buffer. Positions are
// 32.32 fixed-point frame counts, so a step of (rate << 32) / outputRate resamples: a 22050 Hz
// sound mixed at 44100 Hz advances half a frame per output frame. Mix zeroes the buffer, lets
// MixVoice fetch decoded frames and blend neighbours linearly, then clips. AdvanceStep moves
// playing voices on without producing sound. Each public call takes the lock, and Find is only
// called with it held.
constexpr int kFracBits = 32;
constexpr uint64_t kFracMask = (uint64_t(1) << kFracBits) - 1;
constexpr float kFracScale = 1.0f / 4294967296.0f;
constexpr float kSampleScale = 1.0f / 32768.0f;

// Adds n output frames read from src (relative fixed-point position p, advancing by step).
// Frame i + 1 beyond the last fetched frame is the last one itself (the very end of a file).
template <int Channels>
void Resample(const int16_t* src, int64_t got, uint64_t p, uint64_t step, int64_t n, float gain,
              float* out) {
    const float g = gain * kSampleScale;
    if (step == uint64_t(1) << kFracBits && (p & kFracMask) == 0) {
        // A sound at the output's own rate, on a whole frame: every blend weight is zero, so
        // each output sample is its source sample (a + (b - a) * 0 is a), without the blend.
        const int64_t first = int64_t(p >> kFracBits);
        for (int64_t k = 0; k < n; ++k) {
            const int64_t i = first + k;
            if (Channels == 1) {
                const float s = float(src[i]) * g;
                out[2 * k] += s;
                out[2 * k + 1] += s;
            } else {
                out[2 * k] += float(src[2 * i]) * g;
                out[2 * k + 1] += float(src[2 * i + 1]) * g;
            }
        }
        return;
    }
    for (int64_t k = 0; k < n; ++k, p += step) {
        const int64_t i = int64_t(p >> kFracBits);
        // At the end of the fetched block, the blend partner is the frame itself, so the last
        // frame is held rather than read past.
        const int64_t j = i + 1 < got ? i + 1 : i;
        // The low 32 bits become a 0..1 weight: 0x80000000 gives t = 0.5, halfway between frames i
        // and j.
        const float t = float(p & kFracMask) * kFracScale;
        if (Channels == 1) {
            const float a = src[i], b = src[j];
            const float s = (a + (b - a) * t) * g;
            out[2 * k] += s;
            out[2 * k + 1] += s;
        } else {
            const float l0 = src[2 * i], l1 = src[2 * j];
            const float r0 = src[2 * i + 1], r1 = src[2 * j + 1];
            out[2 * k] += (l0 + (l1 - l0) * t) * g;
            out[2 * k + 1] += (r0 + (r1 - r0) * t) * g;
        }
    }
}

}  // namespace

Mixer::Mixer(int outputRate) : outputRate_(outputRate) {}

Mixer::~Mixer() = default;

// voices must not be empty, since the format comes from the first source. Adding under a handle
// already present replaces that sound.
void Mixer::Add(int handle, std::vector<std::unique_ptr<SoundSource>> voices, int createType) {
    auto sound = std::make_unique<Sound>();
    sound->format = voices.front()->format();
    sound->createType = createType;
    for (auto& source : voices) {
        Voice v;
        v.source = std::move(source);
        sound->voices.push_back(std::move(v));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    sounds_[handle] = std::move(sound);
}

bool Mixer::Remove(int handle) {
    std::unique_ptr<Sound> doomed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = sounds_.find(handle);
        if (it == sounds_.end()) return false;
        doomed = std::move(it->second);
        sounds_.erase(it);
    }
    return true;  // decoders are torn down here, outside the lock
}

bool Mixer::Has(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(handle) != nullptr;
}

Mixer::Sound* Mixer::Find(int handle) {
    auto it = sounds_.find(handle);
    return it == sounds_.end() ? nullptr : it->second.get();
}

int Mixer::Play(int handle, bool loop, bool fromStart) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    if (!s) return -1;
    // A resume keeps the current voice's position and only updates its loop flag if it already
    // plays. A voice stopped at or past the end restarts from frame 0.
    if (!fromStart) {
        Voice& v = s->voices[s->current];
        v.loop = loop;
        if (v.playing) return 0;
        if (int64_t(v.pos >> kFracBits) >= s->format.frames) v.pos = 0;
        v.playing = true;
        v.startedAt = ++playCounter_;
        return 0;
    }
    // The current buffer when it is free, else any free one, else the one started first.
    size_t pick = s->current;
    // The scan takes the first free voice. Until it finds one, it tracks the lowest startedAt, so
    // when every voice is busy the earliest-started one is cut off and restarted.
    if (s->voices[pick].playing) {
        for (size_t i = 0; i < s->voices.size(); ++i) {
            if (!s->voices[i].playing) {
                pick = i;
                break;
            }
            if (s->voices[i].startedAt < s->voices[pick].startedAt) pick = i;
        }
    }
    Voice& v = s->voices[pick];
    v.pos = 0;
    v.loop = loop;
    v.playing = true;
    v.startedAt = ++playCounter_;
    // The picked voice becomes current, so GetPosition, SetPosition and a later resume address it.
    s->current = pick;
    return 0;
}

int Mixer::Stop(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    if (!s) return -1;
    for (Voice& v : s->voices) v.playing = false;
    return 0;
}

int Mixer::IsPlaying(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    if (!s) return -1;
    for (const Voice& v : s->voices)
        if (v.playing) return 1;
    return 0;
}

int64_t Mixer::GetPosition(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    return s ? int64_t(s->voices[s->current].pos >> kFracBits) : -1;
}

int Mixer::SetPosition(int handle, int64_t frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    if (!s) return -1;
    // A frame past the end settles at the end: the next mix stops the voice, or wraps it to frame
    // 0 if it loops.
    frame = std::clamp<int64_t>(frame, 0, s->format.frames);
    s->voices[s->current].pos = uint64_t(frame) << kFracBits;
    return 0;
}

int Mixer::SetVolume(int handle, int volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    if (!s) return -1;
    s->volume = std::clamp(volume, 0, 255);
    return 0;
}

int Mixer::GetVolume(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    return s ? s->volume : -1;
}

int Mixer::GetRate(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    return s ? s->format.rate : -1;
}

int64_t Mixer::GetLength(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    return s ? s->format.frames : -1;
}

int Mixer::GetCreateType(int handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sound* s = Find(handle);
    return s ? s->createType : -1;
}

bool Mixer::SettleAtEnd(Voice& v, int64_t length) {
    // A looping voice past the end wraps by the remainder: with length 100 and position 103.5 it
    // continues at 3.5. Otherwise it stops exactly at the end, and a zero-length sound always
    // stops.
    const uint64_t end = uint64_t(length) << kFracBits;
    if (v.pos < end) return true;
    if (v.loop && length > 0) {
        v.pos %= end;
        return true;
    }
    v.playing = false;
    v.pos = end;
    return false;
}

void Mixer::AdvanceStep(int stepsPerSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : sounds_) {
        Sound& s = *entry.second;
        // The step is the sound's frames per call: at 44100 Hz and 60 steps per second, each
        // playing voice moves 735 frames.
        const uint64_t step = (uint64_t(s.format.rate) << kFracBits) / uint64_t(stepsPerSecond);
        for (Voice& v : s.voices) {
            if (!v.playing) continue;
            v.pos += step;
            SettleAtEnd(v, s.format.frames);
        }
    }
}

void Mixer::MixVoice(Voice& v, const SoundFormat& f, float gain, float* out, int frames) {
    const uint64_t step = (uint64_t(f.rate) << kFracBits) / uint64_t(outputRate_);
    const uint64_t end = uint64_t(f.frames) << kFracBits;
    int64_t done = 0;
    while (done < frames && v.playing) {
        if (!SettleAtEnd(v, f.frames)) break;
        const int64_t idx = int64_t(v.pos >> kFracBits);
        const uint64_t frac = v.pos & kFracMask;
        // Output frames until the play passes the end of the file.
        const int64_t toEnd = int64_t((end - v.pos + step - 1) / step);
        // toEnd rounds up, so an output frame that starts inside the last source frame is still
        // produced: with step 0.5 and 1.25 frames left, it is 3.
        int64_t n = std::min<int64_t>(frames - done, toEnd);
        const int64_t lastIdx = int64_t((v.pos + uint64_t(n - 1) * step) >> kFracBits);
        // The request covers idx through lastIdx plus one frame for the blend, but never past the
        // file's end: step 0.5 from 10.25 with n = 4 reaches 11.75, so need is 3.
        const int64_t need = std::min<int64_t>(lastIdx - idx + 2, f.frames - idx);
        int64_t got = 0;
        // src starts at frame idx, so Resample is given only the fraction as its position.
        const int16_t* src = v.source->Fetch(idx, need, &got);
        if (!src || got <= 0) {
            // Damaged data: the play ends where the readable part ends.
            v.playing = false;
            break;
        }
        if (got < need) {
            // Only what was decoded can be played; keep one frame ahead for the blend.
            const int64_t limit = got > 1 ? got - 1 : 1;
            const uint64_t room = (uint64_t(limit) << kFracBits) - frac;
            n = std::max<int64_t>(1, std::min<int64_t>(n, int64_t((room + step - 1) / step)));
            if (got < 2) v.playing = false;  // nothing further can be read
        }
        if (f.channels == 1)
            Resample<1>(src, got, frac, step, n, gain, out + 2 * done);
        else
            Resample<2>(src, got, frac, step, n, gain, out + 2 * done);
        // The position moves by the frames actually mixed; the next pass's SettleAtEnd wraps or
        // stops it at the end.
        v.pos += uint64_t(n) * step;
        done += n;
    }
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * size_t(frames), 0.0f);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& entry : sounds_) {
            Sound& s = *entry.second;
            const float gain = float(s.volume) / 255.0f;
            for (Voice& v : s.voices)
                if (v.playing) MixVoice(v, s.format, gain, out, frames);
        }
    }
    // Clipping runs once, on the sum of all voices, after the lock is released.
    for (size_t i = 0; i < 2 * size_t(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace gamelib
