// The demo art's colours: the blue normal style, the heroine's pink and the page tones.
#pragma once

#include "Painter.h"

namespace datagen {

const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const Rgba kClear{0, 0, 0, 0};
// The normal style is blue and saturated, so the heroine's hue filter turns it pink.
const Rgba kBlueLight{192, 220, 255, 255};
const Rgba kBlueMid{150, 175, 208, 255};
const Rgba kBlueDark{81, 106, 140, 255};
const Rgba kBlueAccent{64, 128, 224, 255};
const Rgba kBluePale{232, 242, 255, 255};
const Rgba kNavy{22, 40, 84, 255};
// The heroine's and the title's pinks.
const Rgba kPink{255, 192, 224, 255};
const Rgba kRose{212, 91, 152, 255};
const Rgba kPinkPale{255, 236, 246, 255};
const Rgba kHeartRed{232, 64, 104, 255};
const Rgba kSkin{255, 226, 206, 255};
const Rgba kSkinShade{240, 196, 176, 255};

}  // namespace datagen
