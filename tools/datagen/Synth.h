// A small additive synthesizer that renders notes, drums and noises into a mono float track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

constexpr int kSampleRate = 44100;

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

// Everything is rendered at sample positions, so cue points land exactly where asked.
// The noise source is a fixed-seed generator: the same calls give the same samples.
class Synth {
  public:
    explicit Synth(size_t frames);

    size_t frames() const { return track_.size(); }
    const std::vector<float>& track() const { return track_; }
    std::vector<float>& track() { return track_; }

    // Pitched voices. start and length are in samples; gain is the peak level.
    void Sine(size_t start, size_t length, double hz, double gain, double attack = 0.005,
              double release = 0.05);
    // A bell: inharmonic partials with a long exponential tail.
    void Bell(size_t start, double hz, double gain, double decaySeconds = 1.2);
    // A plucked string: harmonics that die faster the higher they are.
    void Pluck(size_t start, double hz, double gain, double decaySeconds = 0.6);
    // A soft held chord voice with a slow swell.
    void Pad(size_t start, size_t length, double hz, double gain);
    // A round bass: odd harmonics, short attack.
    void Bass(size_t start, size_t length, double hz, double gain);
    // A singing lead with a delayed vibrato.
    void Lead(size_t start, size_t length, double hz, double gain);
    // A pitch glide from hz0 to hz1 with an exponential decay (used by effects).
    void Glide(size_t start, size_t length, double hz0, double hz1, double gain);

    // Drums and noises.
    void Kick(size_t start, double gain);
    void Snare(size_t start, double gain);
    void Hat(size_t start, double gain);
    // A cymbal wash that decays over the given time.
    void Crash(size_t start, double gain, double decaySeconds = 1.6);
    // Filtered noise that swells up to its end: a swipe or a riser.
    void Whoosh(size_t start, size_t length, double gain);

    // Multiplies a span by a linear ramp from g0 to g1.
    void Ramp(size_t start, size_t length, double g0, double g1);
    // Scales the track so its peak is the given level (silence stays silence).
    void Normalize(double peak);
    // 16-bit PCM with rounding and clipping.
    std::vector<int16_t> ToPcm16() const;

  private:
    double NextNoise();
    void Add(size_t at, float v) {
        if (at < track_.size()) track_[at] += v;
    }

    std::vector<float> track_;
    uint32_t noiseState_ = 0x2545F491u;
};

}  // namespace datagen
