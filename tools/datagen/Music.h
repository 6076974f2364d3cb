// The demo's tunes: the title/ending theme, the opening, the extra ending, the volume preview
// and two looping date tunes.
#pragma once

#include <string>
#include <vector>

namespace datagen {

struct Tune {
    std::string path;  // relative to the runtime folder
    std::vector<float> (*render)();
};

// Every tune the game or the demo script plays.
const std::vector<Tune>& Tunes();

}  // namespace datagen
