// Synthesizes each effect: a few notes, glides or noises, normalized to a common loudness.
#include "SoundEffects.h"

#include "Synth.h"

namespace datagen {

namespace {
size_t Ms(double ms) {
    return size_t(ms * kSampleRate / 1000.0);
}

std::vector<int16_t> Finish(Synth& s, double peak) {
    s.Normalize(peak);
    return s.ToPcm16();
}

// A crisp tick for moving the cursor.
std::vector<int16_t> Move() {
    Synth s(Ms(60));
    s.Sine(0, Ms(8), 2093, 1.0, 0.001, 0.045);
    s.Sine(0, Ms(5), 3136, 0.4, 0.001, 0.03);
    return Finish(s, 0.5);
}

// Two rising notes: decided.
std::vector<int16_t> Ok() {
    Synth s(Ms(320));
    s.Bell(0, NoteHz(84), 0.8, 0.12);
    s.Bell(Ms(70), NoteHz(91), 1.0, 0.15);
    s.Ramp(Ms(260), Ms(60), 1.0, 0.0);
    return Finish(s, 0.6);
}

// Two falling, softer notes: back.
std::vector<int16_t> Cansel() {
    Synth s(Ms(260));
    s.Pluck(0, NoteHz(79), 1.0, 0.06);
    s.Pluck(Ms(80), NoteHz(72), 0.9, 0.07);
    s.Ramp(Ms(200), Ms(60), 1.0, 0.0);
    return Finish(s, 0.55);
}

// A quick upward sparkle: the body changed.
std::vector<int16_t> OkEventMini() {
    Synth s(Ms(560));
    const int notes[] = {79, 83, 86, 91, 95};
    for (int i = 0; i < 5; ++i) s.Bell(Ms(55 * i), NoteHz(notes[i]), 0.7, 0.12);
    s.Ramp(Ms(450), Ms(110), 1.0, 0.0);
    return Finish(s, 0.6);
}

// A shutter click and a chord: the girl in the photo.
std::vector<int16_t> OkEventPhoto() {
    Synth s(Ms(600));
    s.Hat(0, 2.0);
    s.Hat(Ms(45), 1.5);
    for (int n : {84, 88, 91}) s.Bell(Ms(90), NoteHz(n), 0.5, 0.25);
    s.Ramp(Ms(480), Ms(120), 1.0, 0.0);
    return Finish(s, 0.6);
}

// A bubbly pop: a new post arrived.
std::vector<int16_t> Post() {
    Synth s(Ms(300));
    s.Glide(0, Ms(90), 500, 1100, 1.0);
    s.Glide(Ms(110), Ms(120), 700, 1500, 0.8);
    return Finish(s, 0.55);
}

// Two knocks on a wooden door.
std::vector<int16_t> DemoDoor() {
    Synth s(Ms(600));
    for (double at : {0.0, 180.0}) {
        s.Glide(Ms(at), Ms(120), 190, 120, 1.0);
        s.Snare(Ms(at), 0.3);
    }
    return Finish(s, 0.7);
}
}  // namespace

const std::vector<SoundEffect>& SoundEffects() {
    static const std::vector<SoundEffect> kEffects = {
        {"data/se/move.wav", Move},
        {"data/se/ok.wav", Ok},
        {"data/se/cansel.wav", Cansel},
        {"data/se/ok_event_mini.wav", OkEventMini},
        {"data/se/ok_event_photo.wav", OkEventPhoto},
        {"data/se/post.wav", Post},
        {"data/se/demo_door.wav", DemoDoor},
    };
    return kEffects;
}

}  // namespace datagen
