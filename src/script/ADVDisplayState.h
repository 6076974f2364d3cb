// What the ADV screen shows, as the engine books it: enough to rebuild the screen on resume.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gamelib/WorkScreen.h"

namespace halvenne {

// Plain value; copied whole at every chunk entry. Slots are the five character slots.
struct ADVDisplayState {
    static constexpr int kSlots = 5;

    std::u16string musicName;
    int32_t musicPlaying = 0;
    std::u16string bgName;
    std::array<int32_t, 4> bgRect = {0, 0, gamelib::kWorkScreenWidth,
                                     gamelib::kWorkScreenHeight};  // x1, y1, x2, y2
    int32_t girlfriendShown = 0;
    int32_t girlfriendFace = 0;
    int32_t girlfriendSilhouette = 0;
    std::array<std::u16string, kSlots> slotPicture;
    std::array<int32_t, kSlots> slotShown = {};
    std::array<int32_t, kSlots> slotFace = {};
    std::array<int32_t, kSlots> slotSilhouette = {};

    bool operator==(const ADVDisplayState& o) const {
        return musicName == o.musicName && musicPlaying == o.musicPlaying && bgName == o.bgName &&
               bgRect == o.bgRect && girlfriendShown == o.girlfriendShown &&
               girlfriendFace == o.girlfriendFace &&
               girlfriendSilhouette == o.girlfriendSilhouette && slotPicture == o.slotPicture &&
               slotShown == o.slotShown && slotFace == o.slotFace &&
               slotSilhouette == o.slotSilhouette;
    }
    bool operator!=(const ADVDisplayState& o) const { return !(*this == o); }
};

}  // namespace halvenne
