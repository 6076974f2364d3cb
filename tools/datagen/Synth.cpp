// Renders the instruments of the demo's effects and tunes.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace datagen {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// One cycle of a wave with the given harmonic weights, sampled for table look-up.
std::vector<float> MakeCycle(const std::vector<double>& harmonics) {
    // 8192 samples per cycle plus one guard entry equal to the first, so interpolation at index
    // 8191 can read index 8192.
    std::vector<float> t(8193);
    for (size_t i = 0; i < t.size(); ++i) {
        double v = 0;
        for (size_t n = 0; n < harmonics.size(); ++n)
            v += harmonics[n] * std::sin(kTwoPi * double(n + 1) * double(i) / 8192.0);
        t[i] = float(v);
    }
    return t;
}

double LookUp(const std::vector<float>& table, double cycles) {
    // floor keeps the fraction in 0..1 even for negative phases: 2.25 cycles gives 0.25 × 8192 =
    // 2048.
    double f = (cycles - std::floor(cycles)) * 8192.0;
    size_t i = size_t(f);
    double w = f - double(i);
    // Linear interpolation between neighbouring table entries.
    return table[i] + (table[i + 1] - table[i]) * w;
}

// Sine of a phase given in whole cycles: the tunes need millions of these.
double SinCycles(double cycles) {
    // The table is built once, on first use, as a function-local static.
    static const std::vector<float> kSine = MakeCycle({1.0});
    return LookUp(kSine, cycles);
}

// The pad's soft wave: four harmonics falling off with the square of their number.
double PadCycles(double cycles) {
    // The weights are 1, 1/4, 1/9 and 1/16 for harmonics 1 to 4.
    static const std::vector<float> kPadWave = MakeCycle({1.0, 0.25, 1.0 / 9, 1.0 / 16});
    return LookUp(kPadWave, cycles);
}

// Attack-hold-release gain at time t (seconds) of a note held for `held` seconds.
double Envelope(double t, double held, double attack, double release) {
    if (t < 0) return 0;
    // A linear attack from 0 to 1; with zero attack the note starts at full level.
    double g = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    // After the held time, the level falls linearly to 0 over release seconds and stays there.
    if (t > held) g *= std::max(0.0, 1.0 - (t - held) / release);
    return g;
}
}  // namespace

double NoteHz(double midi) {
    // 12 semitones double the frequency: MIDI 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

Synth::Synth(size_t frames) : track_(frames, 0.0f) {}

double Synth::NextNoise() {
    // xorshift32: cheap, deterministic, good enough for cymbals.
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    // Maps the 32-bit state onto -1..1; a non-zero xorshift state never becomes zero, so the
    // stream never stalls.
    return (noiseState_ / 4294967295.0) * 2.0 - 1.0;
}

void Synth::Sine(size_t start, size_t length, double hz, double gain, double attack,
                 double release) {
    double held = double(length) / kSampleRate;
    // The release tail sounds after the held length, so a note lasts length plus release.
    size_t total = length + size_t(release * kSampleRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        Add(start + i, float(gain * Envelope(t, held, attack, release) * SinCycles(hz * t)));
    }
}

void Synth::Bell(size_t start, double hz, double gain, double decaySeconds) {
    // Pairs of frequency ratio and starting level for each partial; the ratios are not whole
    // numbers, which makes the tone metallic.
    static const double kPartials[][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.12}, {8.93, 0.05}};
    // Four decay times: the fundamental has fallen to about e^-4, under 2 %.
    size_t total = size_t(decaySeconds * 4 * kSampleRate);
    double level[4], fall[4];
    for (int k = 0; k < 4; ++k) {
        // Partials above 18 kHz are silenced so they stay under the 22050 Hz Nyquist limit; at
        // 2093 Hz the 8.93 partial (about 18.7 kHz) drops out.
        level[k] = hz * kPartials[k][0] > 18000 ? 0 : kPartials[k][1];
        // A per-sample factor: partial k falls by 1/e every decaySeconds / ratio seconds, so
        // higher partials die sooner.
        fall[k] = std::exp(-kPartials[k][0] / decaySeconds / kSampleRate);
    }
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        double v = 0;
        for (int k = 0; k < 4; ++k) {
            v += level[k] * SinCycles(hz * kPartials[k][0] * t);
            level[k] *= fall[k];
        }
        // A 2 ms linear attack avoids a click at the onset.
        Add(start + i, float(gain * std::min(1.0, t / 0.002) * v));
    }
}

void Synth::Pluck(size_t start, double hz, double gain, double decaySeconds) {
    size_t total = size_t(decaySeconds * 5 * kSampleRate);
    double level[6], fall[6];
    for (int n = 1; n <= 6; ++n) {
        // Harmonic n starts at 1/n and is silenced above 16 kHz.
        level[n - 1] = hz * n > 16000 ? 0 : 1.0 / n;
        // Harmonic n decays n times faster than the fundamental.
        fall[n - 1] = std::exp(-double(n) / decaySeconds / kSampleRate);
    }
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        double v = 0;
        for (int n = 1; n <= 6; ++n) {
            v += level[n - 1] * SinCycles(hz * n * t);
            level[n - 1] *= fall[n - 1];
        }
        Add(start + i, float(gain * std::min(1.0, t / 0.003) * v));
    }
}

void Synth::Pad(size_t start, size_t length, double hz, double gain) {
    double held = double(length) / kSampleRate;
    const double release = 0.6;
    size_t total = length + size_t(release * kSampleRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        double env = Envelope(t, held, 0.35, release);
        double v = 0;
        // Three slightly detuned copies beat against each other; dividing by 3 keeps their sum
        // within one voice's level.
        for (double detune : {-0.004, 0.0, 0.005}) {
            double f = hz * (1.0 + detune);
            v += PadCycles(f * t);
        }
        Add(start + i, float(gain * env * v / 3.0));
    }
}

void Synth::Bass(size_t start, size_t length, double hz, double gain) {
    double held = double(length) / kSampleRate;
    const double release = 0.04;
    size_t total = length + size_t(release * kSampleRate);
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        // A second factor sinks from 1 to 0.7 over the first fraction of a second, accenting the
        // onset.
        double env = Envelope(t, held, 0.008, release) * (0.7 + 0.3 * std::exp(-t * 8));
        double v = SinCycles(hz * t) + SinCycles(hz * 3 * t) / 9.0 + SinCycles(hz * 2 * t) * 0.25;
        Add(start + i, float(gain * env * v));
    }
}

void Synth::Lead(size_t start, size_t length, double hz, double gain) {
    double held = double(length) / kSampleRate;
    const double release = 0.12;
    size_t total = length + size_t(release * kSampleRate);
    // Phase is accumulated sample by sample because the vibrato changes the frequency; hz * t
    // would not follow the varying pitch.
    double phase = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        // 0.6 % vibrato at 5.2 Hz, starting after 0.15 s and fading in over the following 0.25 s.
        double vib = t > 0.15 ? 0.006 * SinCycles(5.2 * t) * std::min(1.0, (t - 0.15) * 4) : 0;
        phase += hz * (1.0 + vib) / kSampleRate;
        double env = Envelope(t, held, 0.02, release);
        double v = SinCycles(phase) + 0.3 * SinCycles(2 * phase) + 0.12 * SinCycles(3 * phase);
        Add(start + i, float(gain * env * v));
    }
}

void Synth::Glide(size_t start, size_t length, double hz0, double hz1, double gain) {
    double phase = 0;
    double seconds = double(length) / kSampleRate;
    for (size_t i = 0; i < length; ++i) {
        double t = double(i) / kSampleRate;
        // An exponential sweep: hz0 at t = 0 and hz1 at the end, so equal times give equal pitch
        // intervals.
        double f = hz0 * std::pow(hz1 / hz0, t / seconds);
        phase += f / kSampleRate;
        // A 3 ms attack, a decay to e^-3 by the end, and a 10 ms fade into the last sample.
        double env = std::min(1.0, t / 0.003) * std::exp(-3.0 * t / seconds) *
                     std::min(1.0, (seconds - t) / 0.01);
        Add(start + i, float(gain * env * (SinCycles(phase) + 0.2 * SinCycles(2 * phase))));
    }
}

void Synth::Kick(size_t start, double gain) {
    size_t total = size_t(0.35 * kSampleRate);
    double phase = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        // The pitch drops from 155 Hz towards 45 Hz within a few tens of milliseconds, giving the
        // thump.
        double f = 45 + 110 * std::exp(-t * 30);
        phase += f / kSampleRate;
        Add(start + i, float(gain * std::exp(-t * 9) * SinCycles(phase)));
    }
}

void Synth::Snare(size_t start, double gain) {
    size_t total = size_t(0.25 * kSampleRate);
    double low = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        double n = NextNoise();
        // A one-pole low-pass; subtracting it from the noise keeps the bright part for the snare,
        // and a 190 Hz tone adds the body.
        low += 0.5 * (n - low);
        double v =
            0.8 * (n - low) * std::exp(-t * 18) + 0.5 * SinCycles(190 * t) * std::exp(-t * 30);
        Add(start + i, float(gain * v));
    }
}

void Synth::Hat(size_t start, double gain) {
    size_t total = size_t(0.06 * kSampleRate);
    double prev = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        double n = NextNoise();
        // The first difference of the noise works as a simple high-pass.
        double high = n - prev;
        prev = n;
        Add(start + i, float(gain * 0.5 * high * std::exp(-t * 70)));
    }
}

void Synth::Crash(size_t start, double gain, double decaySeconds) {
    size_t total = size_t(decaySeconds * 3 * kSampleRate);
    double prev = 0;
    for (size_t i = 0; i < total; ++i) {
        double t = double(i) / kSampleRate;
        double n = NextNoise();
        // Subtracting only 0.6 of the previous sample keeps more low noise than the hat for a
        // fuller wash.
        double high = n - 0.6 * prev;
        prev = n;
        Add(start + i, float(gain * 0.4 * high * std::exp(-t * 3 / decaySeconds)));
    }
}

void Synth::Whoosh(size_t start, size_t length, double gain) {
    double low = 0;
    for (size_t i = 0; i < length; ++i) {
        // x runs from 0 up to just below 1 across the swell.
        double x = double(i) / length;
        // The filter opens as the swell grows, so the noise brightens towards the end.
        double k = 0.02 + 0.3 * x * x;
        low += k * (NextNoise() - low);
        // The level grows with x², and the last 1/40 of the length falls linearly to silence.
        Add(start + i, float(gain * x * x * std::min(1.0, (1.0 - x) * 40) * low * 3));
    }
}

void Synth::Ramp(size_t start, size_t length, double g0, double g1) {
    // The loop stops at the track end; gain at sample i interpolates from g0, and the last sample
    // reaches g0 + (g1 - g0)(length - 1) / length.
    for (size_t i = 0; i < length && start + i < track_.size(); ++i)
        track_[start + i] *= float(g0 + (g1 - g0) * double(i) / length);
}

void Synth::Normalize(double peak) {
    float top = 0;
    for (float v : track_) top = std::max(top, std::fabs(v));
    // A silent track is left as is, avoiding division by zero.
    if (top <= 0) return;
    float k = float(peak / top);
    for (float& v : track_) v *= k;
}

std::vector<int16_t> Synth::ToPcm16() const {
    std::vector<int16_t> out(track_.size());
    for (size_t i = 0; i < track_.size(); ++i) {
        // Scaled by 32767 and rounded; the clamp catches any value beyond the int16 range.
        double v = std::round(double(track_[i]) * 32767.0);
        out[i] = int16_t(std::clamp(v, -32768.0, 32767.0));
    }
    return out;
}

}  // namespace datagen
