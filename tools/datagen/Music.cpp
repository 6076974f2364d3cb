// Composes each tune on a beat grid whose section starts fall on the moments the film and
// opening scenes time themselves by, so every change on screen has a change in the music.
#include "Music.h"

#include "Song.h"

namespace datagen {

namespace {

// Title and ending theme, 128 beats a minute: a beat is 20671.875 samples, so the scene
// cues at 3.75 s steps fall on every eighth beat. The title loops from beat 32 (15.0 s).
std::vector<float> Quindale() {
    Song song(128, 48.0);
    const int F = 65;
    song.Add({0, 3, F, {0}, kPad, 1, 0.8, false});
    song.Add({3, 8, F, {0, 4}, kPad | kBells, 2, 0.8});                              // glint
    song.Add({8, 24, F, {0, 4, 5, 3}, kPad | kBass | kSoftDrums, 3});                // phone
    song.Add({24, 32, F, {5, 3, 0, 4}, kPad | kBass | kArp | kDrums, 4});            // notice
    song.Add({32, 40, F, {0, 4, 5, 3}, kPad | kBass | kArp | kLead | kDrums, 5});    // logo
    song.Add({40, 56, F, {3, 4, 2, 5}, kPad | kBass | kLead | kDrums | kBells, 6});  // credits 1
    song.Add({56, 64, F, {5, 3, 0, 4}, kPad | kArp | kBells, 7, 0.9});               // credits 2
    song.Add({64, 72, F, {0, 4, 5, 3}, kPad | kBass | kArp | kSoftDrums, 8});        // credits 3
    song.Add({72, 88, F + 2, {0, 4, 5, 3}, kPad | kBass | kArp | kLead | kDrums, 9, 1.1});  // swell
    song.Add({88, 96, F + 2, {3, 4}, kPad | kBells, 10, 0.9});  // her still
    song.Add({96, 102.4, F + 2, {0}, kHold, 11, 0.9});          // finished
    // The hand swipes one beat before each screen change.
    for (double b : {23.0, 31.0, 39.0, 55.0, 63.0, 71.0}) song.AddWhoosh(b, b + 1, 0.25);
    song.AddWhoosh(71, 72, 0.4);
    song.FadeOut(100, 102.3);
    return song.Render();
}

// The opening: the same theme cut to 36.5 s, ending on a chord at 35.16 s.
std::vector<float> QuindaleShort() {
    Song song(128, 36.5);
    const int F = 65;
    song.Add({0, 8, F, {0, 4}, kPad | kBells, 21, 0.8, false});
    song.Add({8, 24, F, {0, 4, 5, 3}, kPad | kBass | kSoftDrums, 22});  // credits
    song.Add({24, 30, F, {5, 3}, kPad | kBass | kArp, 23});             // photo sharpens
    song.Add({30, 32, F, {4}, kPad, 24, 0.8});                          // blur
    song.Add({32, 35, F, {0}, kPad | kBells, 25});                      // backdrop
    song.Add({35, 40, F, {0, 4}, kPad | kBass | kArp | kDrums, 26});    // look and logo
    song.Add({40, 75, F, {0, 4, 5, 3}, kPad | kBass | kArp | kLead | kDrums, 27});  // skippable
    song.Add({75, 78, F, {0}, kHold, 28});                                          // the end
    song.AddWhoosh(28, 30, 0.3);
    song.FadeOut(76.5, 77.8);
    return song.Render();
}

// The extra ending, 120 beats a minute: two beats a second, slides every eight beats.
std::vector<float> Unison() {
    Song song(120, 41.0);
    const int D = 62;
    song.Add({0, 8, D, {0, 3}, kPad | kBells, 31, 0.8, false});
    song.Add({8, 16, D, {0, 4, 5, 3}, kPad | kBass | kSoftDrums, 32});
    song.Add({16, 24, D, {5, 3, 0, 4}, kPad | kBass | kArp | kSoftDrums, 33});
    song.Add({24, 32, D, {0, 4, 5, 3}, kPad | kBass | kLead | kDrums, 34});
    song.Add({32, 38, D, {3, 4, 0}, kPad | kBass | kArp | kDrums, 35});
    song.Add({38, 40, D, {4}, kPad, 36, 0.8});  // a breath
    song.Add({40, 48, D, {0, 4, 5, 3}, kPad | kBass | kArp | kLead | kDrums, 37});
    song.Add({48, 56, D, {3, 4, 2, 5}, kPad | kBass | kLead | kDrums | kBells, 38});
    song.Add({56, 64, D + 2, {0, 4, 5, 3}, kPad | kBass | kArp | kLead | kDrums, 39});
    song.Add({64, 70, D + 2, {3, 4}, kPad | kArp | kBells, 40});
    song.Add({70, 72, D + 2, {4}, kPad | kSoftDrums, 41});
    song.Add({72, 75, D + 2, {0}, kPad | kBass | kBells | kDrums, 42, 1.1});  // collage, flash
    song.Add({75, 77, D + 2, {3}, kPad | kBells, 43});                        // ribbon zoom
    song.Add({77, 82, D + 2, {0}, kHold, 44});                                // final picture
    song.AddWhoosh(70, 72, 0.35);
    song.FadeOut(80, 81.9);
    return song.Render();
}

// The volume panel's preview: short and bright.
std::vector<float> Heartpop() {
    Song song(132, 11.0);
    song.Add({0, 8, 67, {0, 5}, kPad | kArp | kSoftDrums | kBells, 51, 1.0, false});
    song.Add({8, 20, 67, {3, 4, 0}, kPad | kBass | kArp | kLead | kDrums, 52});
    song.Add({20, 24.2, 67, {0}, kHold, 53});
    song.FadeOut(22.5, 24.1);
    return song.Render();
}

// Two script tunes that loop: no fade, the last bar leads back to the first.
std::vector<float> DemoTown() {
    Song song(100, 24.0);
    song.Add({0, 16, 60, {0, 5, 3, 4}, kPad | kBass | kArp | kSoftDrums, 61, 1.0, false});
    song.Add({16, 40, 60, {0, 5, 3, 4}, kPad | kBass | kArp | kLead | kSoftDrums, 62, 1.0, false});
    return song.Render();
}

std::vector<float> DemoDate() {
    Song song(120, 24.0);
    song.Add({0, 16, 64, {0, 3, 5, 4}, kPad | kBass | kBells | kSoftDrums, 71, 1.0, false});
    song.Add({16, 48, 64, {0, 3, 5, 4}, kPad | kBass | kLead | kDrums, 72, 1.0, false});
    return song.Render();
}

}  // namespace

const std::vector<Tune>& Tunes() {
    static const std::vector<Tune> kTunes = {
        {"data/bgm/quindale.ogg", Quindale},  {"data/bgm/quindale_short.ogg", QuindaleShort},
        {"data/bgm/unison.ogg", Unison},      {"data/bgm/heartpop.ogg", Heartpop},
        {"data/bgm/demo_town.ogg", DemoTown}, {"data/bgm/demo_date.ogg", DemoDate},
    };
    return kTunes;
}

}  // namespace datagen
