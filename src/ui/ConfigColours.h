// The colours of the system menu's panels and small controls.
#pragma once

#include <cstdint>

#include "gamelib/Graphics.h"

namespace halvenne {

inline constexpr uint32_t kConfigRose = gamelib::MakeColor(212, 91, 152);
inline constexpr uint32_t kConfigPink = gamelib::MakeColor(255, 134, 196);
inline constexpr uint32_t kConfigWhite = gamelib::MakeColor(255, 255, 255);
inline constexpr uint32_t kConfigBlack = gamelib::MakeColor(0, 0, 0);

}  // namespace halvenne
