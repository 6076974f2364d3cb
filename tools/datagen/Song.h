// A beat-grid arranger: sections of chords and instrument layers rendered through the synth.
#pragma once

#include <cstdint>
#include <vector>

#include "Synth.h"

namespace datagen {

// Instrument layers a section can switch on.
enum Layer : unsigned {
    kPad = 1,
    kBass = 2,
    kArp = 4,
    kLead = 8,
    kDrums = 16,      // kick, snare and eighth hats
    kSoftDrums = 32,  // kick on the bar, quarter hats
    kBells = 64,      // sparkling chord tones high up
    kHold = 128,      // one long chord over the whole section (endings)
};

struct Section {
    double startBeat = 0;
    double endBeat = 0;
    int key = 60;             // MIDI note of the tonic
    std::vector<int> chords;  // scale degree (0 = I .. 5 = vi) per bar, repeated
    unsigned layers = 0;
    uint32_t seed = 1;  // picks the melody
    double gain = 1.0;
    bool accent = true;  // a bell and a cymbal mark the start, so changes are audible
};

class Song {
  public:
    Song(double bpm, double seconds);

    // Sample position of a beat, rounded to the nearest sample.
    size_t BeatSample(double beat) const;
    void Add(const Section& s) { sections_.push_back(s); }
    // A swipe of noise that swells up to the given beat.
    void AddWhoosh(double fromBeat, double toBeat, double gain);
    // Fades the rendered track to silence between two beats and keeps it silent after.
    void FadeOut(double fromBeat, double toBeat) {
        fadeFrom_ = fromBeat;
        fadeTo_ = toBeat;
    }
    // Renders everything, normalized, as floats in -1..1.
    std::vector<float> Render();

  private:
    void RenderSection(const Section& s);

    double bpm_;
    Synth synth_;
    std::vector<Section> sections_;
    struct Swell {
        double from, to, gain;
    };
    std::vector<Swell> swells_;
    double fadeFrom_ = -1, fadeTo_ = -1;
};

}  // namespace datagen
