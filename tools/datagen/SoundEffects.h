// The short effects: cursor ticks, decide and cancel chimes, event jingles and the script's door.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct SoundEffect {
    std::string path;  // relative to the runtime folder
    std::vector<int16_t> (*render)();
};

const std::vector<SoundEffect>& SoundEffects();

}  // namespace datagen
