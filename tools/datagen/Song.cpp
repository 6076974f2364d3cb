// Arranges chords, bass, arpeggios, melody and drums on a beat grid.
#include "Song.h"

#include <algorithm>
#include <cmath>

namespace datagen {

namespace {
const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};

// Semitones above the tonic of a scale step (steps may run past an octave or below 0).
int ScaleStep(int step) {
    // Floor division by 7, so negative steps fall into the octave below: step -1 gives octave -1,
    // index 6, 11 - 12 = -1 semitone; step 9 gives octave 1, index 2, 4 + 12 = 16.
    int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    return kMajor[step - octave * 7] + 12 * octave;
}

// A few two-bar rhythms for the melody: onsets and lengths in beats.
struct Rhythm {
    double onset[8];
    double length[8];
    int count;
};
// Each rhythm fills exactly two bars, with its last onset plus length landing on beat 8; entries
// past count are padding and are never read.
const Rhythm kRhythms[] = {
    {{0, 1, 1.5, 2, 4, 5, 6, 0}, {1, 0.5, 0.5, 2, 1, 1, 2, 0}, 7},
    {{0, 1.5, 2, 3, 4, 4.5, 5, 6}, {1.5, 0.5, 1, 1, 0.5, 0.5, 1, 2}, 8},
    {{0, 2, 3, 4, 6, 0, 0, 0}, {2, 1, 1, 2, 2, 0, 0, 0}, 5},
    {{0.5, 1, 2, 2.5, 4, 5, 5.5, 6}, {0.5, 1, 0.5, 1.5, 1, 0.5, 0.5, 2}, 8},
};

uint32_t NextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    // Drops the low 8 bits of the linear congruential state, whose periods are short in this kind
    // of generator.
    return *state >> 8;
}
}  // namespace

// The track length is fixed here; notes that run past it are dropped sample by sample in
// Synth::Add.
Song::Song(double bpm, double seconds)
    : bpm_(bpm), synth_(size_t(std::llround(seconds * kSampleRate))) {}

size_t Song::BeatSample(double beat) const {
    // Beats become seconds, then samples: at 120 bpm, beat 1 is 0.5 s, or 22050 samples.
    return size_t(std::llround(beat * 60.0 / bpm_ * kSampleRate));
}

void Song::AddWhoosh(double fromBeat, double toBeat, double gain) {
    // Only stored; swells are drawn in Render after every section, so they count towards the
    // normalized peak.
    swells_.push_back({fromBeat, toBeat, gain});
}

void Song::RenderSection(const Section& s) {
    // Unrounded samples per beat: len truncates durations, while at rounds onsets through
    // BeatSample.
    const double beat = 60.0 / bpm_ * kSampleRate;  // samples per beat
    auto at = [&](double b) { return BeatSample(s.startBeat + b); };
    auto len = [&](double beats) { return size_t(beats * beat); };
    const double span = s.endBeat - s.startBeat;
    // The epsilon keeps an exact 8-beat span at 2 bars despite rounding error; a 6-beat span also
    // gives 2 bars, the second only 2 beats long.
    const int bars = int(std::ceil(span / 4.0 - 1e-9));
    const double g = s.gain;

    auto chordTone = [&](int bar, int i) {  // i-th tone (0 root, 1 third, 2 fifth, 3 octave)
        // Chords repeat per bar, and an empty list means the tonic: with chords {0, 5, 3, 4}, bar
        // 5 uses degree 5.
        int degree = s.chords.empty() ? 0 : s.chords[size_t(bar) % s.chords.size()];
        // Tones are stacked in scale thirds: degree 5 gives 9 semitones for i = 0, 12 for i = 1
        // and 16 for i = 2, above the key.
        return s.key + ScaleStep(degree + 2 * i);
    };

    // The accent marks the section start two octaves above the first bar's chord.
    if (s.accent) {
        synth_.Bell(at(0), NoteHz(chordTone(0, 0) + 24), 0.22 * g, 1.0);
        synth_.Bell(at(0), NoteHz(chordTone(0, 2) + 24), 0.12 * g, 0.8);
        synth_.Crash(at(0), 0.35 * g, 1.4);
    }
    // The bass covers only the first bar at most, and three bells climb through the chord over the
    // first beat.
    if (s.layers & kHold) {
        for (int i = 0; i < 3; ++i)
            synth_.Pad(at(0), len(span), NoteHz(chordTone(0, i) - 12), 0.16 * g);
        synth_.Bass(at(0), len(std::min(span, 4.0)), NoteHz(chordTone(0, 0) - 24), 0.25 * g);
        synth_.Bell(at(0), NoteHz(chordTone(0, 0) + 12), 0.2 * g, 2.0);
        synth_.Bell(at(0.5), NoteHz(chordTone(0, 1) + 12), 0.15 * g, 2.0);
        synth_.Bell(at(1), NoteHz(chordTone(0, 2) + 12), 0.15 * g, 2.0);
    }

    // The generator depends only on the seed, so a section's motif is repeatable; seed 0 still
    // starts from 17.
    uint32_t rng = s.seed * 2654435761u + 17;
    // The melody: a two-bar motif, repeated with a changed ending, over every four bars.
    struct Note {
        double onset, length;
        int step;
    };
    std::vector<Note> motif;
    if (s.layers & kLead) {
        // The modulo matches the four entries of kRhythms.
        const Rhythm& r = kRhythms[NextRandom(&rng) % 4];
        // The motif opens on scale step 4, 5 or 6.
        int step = 4 + int(NextRandom(&rng) % 3);
        for (int i = 0; i < r.count; ++i) {
            motif.push_back({r.onset[i], r.length[i], step});
            // A move of -2..2 where zero becomes +1, so neighbouring notes differ unless clamping
            // to 0..9 holds them; the move after the last note is unused.
            int move = int(NextRandom(&rng) % 5) - 2;
            step = std::clamp(step + (move == 0 ? 1 : move), 0, 9);
        }
    }

    for (int bar = 0; bar < bars; ++bar) {
        const double b0 = bar * 4.0;
        // A section shorter than its last full bar gives a partial bar, and each layer checks its
        // onsets against barLen.
        const double barLen = std::min(4.0, span - b0);
        if (barLen <= 0) break;
        if (s.layers & kPad) {
            for (int i = 0; i < 3; ++i)
                synth_.Pad(at(b0), len(barLen), NoteHz(chordTone(bar, i) - 12), 0.12 * g);
        }
        if (s.layers & kBass) {
            static const double kOnsets[] = {0, 1.5, 2, 3};
            static const double kLengths[] = {1.4, 0.45, 0.9, 0.9};
            for (int i = 0; i < 4; ++i) {
                // The onsets ascend, so the first one past a short bar ends the pattern.
                if (kOnsets[i] >= barLen) break;
                // Three notes on the root, then the last on the fifth, two octaves down.
                int note = chordTone(bar, i == 3 ? 2 : 0) - 24;
                synth_.Bass(at(b0 + kOnsets[i]), len(kLengths[i]), NoteHz(note), 0.3 * g);
            }
        }
        if (s.layers & kArp) {
            static const int kOrder[] = {0, 1, 2, 3, 2, 1, 0, 1};
            // Eighth notes walk up the chord and back down.
            for (int i = 0; i < 8 && i * 0.5 < barLen; ++i)
                synth_.Pluck(at(b0 + i * 0.5), NoteHz(chordTone(bar, kOrder[i]) + 12), 0.1 * g,
                             0.25);
        }
        if (s.layers & kBells) {
            // Bells fall on beats 0 and 2; the chord tone shifts with the bar, giving tones 0 and
            // 1 in bar 0, and 1 and 2 in bar 1.
            for (int i = 0; i < 4 && i < barLen; i += 2)
                synth_.Bell(at(b0 + i), NoteHz(chordTone(bar, (bar + i / 2) % 3) + 24), 0.09 * g,
                            0.7);
        }
        if (s.layers & kDrums) {
            for (double k : {0.0, 2.0, 2.5})
                if (k < barLen) synth_.Kick(at(b0 + k), k == 2.5 ? 0.35 * g : 0.55 * g);
            for (double k : {1.0, 3.0})
                if (k < barLen) synth_.Snare(at(b0 + k), 0.3 * g);
            for (int i = 0; i < 8 && i * 0.5 < barLen; ++i)
                synth_.Hat(at(b0 + i * 0.5), (i % 2 ? 0.12 : 0.2) * g);
        } else if (s.layers & kSoftDrums) {
            synth_.Kick(at(b0), 0.4 * g);
            for (int i = 0; i < 4 && i < barLen; ++i) synth_.Hat(at(b0 + i), 0.12 * g);
        }
        // The two-bar motif starts on every even bar; bars 2, 6, 10 … are answers.
        if ((s.layers & kLead) && bar % 2 == 0) {
            bool answer = (bar / 2) % 2 == 1;
            for (size_t i = 0; i < motif.size(); ++i) {
                Note n = motif[i];
                // The last note of the answer is step 0, the tonic.
                if (answer && i + 1 == motif.size()) n.step = 0;  // the answer comes home
                // Notes that start at or past the section end are dropped, and notes that run over
                // it are cut short; the 0.9 factor leaves a gap before the next note.
                if (b0 + n.onset >= span) break;
                double l = std::min(n.length * 0.9, span - b0 - n.onset);
                // The melody sits one octave above the key.
                int pitch = s.key + 12 + ScaleStep(n.step);
                synth_.Lead(at(b0 + n.onset), len(l), NoteHz(pitch), 0.16 * g);
            }
        }
    }
}

std::vector<float> Song::Render() {
    // Sections are summed into one shared track, so overlapping sections mix.
    for (const Section& s : sections_) RenderSection(s);
    for (const Swell& w : swells_) {
        size_t from = BeatSample(w.from);
        synth_.Whoosh(from, BeatSample(w.to) - from, w.gain);
    }
    // Normalizing happens before the fade, so the peak is taken from the unfaded track.
    synth_.Normalize(0.85);
    // A negative fadeFrom_ is the default and means FadeOut was never called.
    if (fadeFrom_ >= 0) {
        // Clamping to frames keeps the ramp and the zeroing loop inside the track.
        size_t from = BeatSample(fadeFrom_), to = std::min(BeatSample(fadeTo_), synth_.frames());
        if (from < to) synth_.Ramp(from, to - from, 1.0, 0.0);
        // Silences everything after the fade end, including tails of notes that began earlier.
        for (size_t i = to; i < synth_.frames(); ++i) synth_.track()[i] = 0;
    }
    // Copies the track out of the synth.
    return synth_.track();
}

}  // namespace datagen
