// The ADV scene's background: the newest background part over the previous one, fed by BG commands.
#pragma once

#include <memory>

#include "adv/PartsADV背景.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ADVEngine;

// Types 0 to 3 let the script go on while their transition runs; types 4 to 6 hold the BG
// command until the transition has finished. A type below 0 counts as 0, above 6 as 6; a
// duration of 0 or less takes the type's default. All timings count 30 updates a second.
class ADVBackgroundLayer {
  public:
    // Once per pass of the scene, in its order of presentation parts.
    void Update(ADVEngine& engine);
    // The previous background, then the newest over it.
    void Draw() const;

    // Seconds a transition type lasts when the script gives none.
    static float DefaultSeconds(int type);
    // The part for a type (already clamped to 0..6).
    static std::unique_ptr<PartsADV背景> MakePart(int type, const gamelib::SharedScreen& screen,
                                                  const std::array<int, 4>& rect, float seconds);

    PartsADV背景* current() const { return parts[currentIndex].get(); }
    PartsADV背景* previous() const { return parts[1 - currentIndex].get(); }

    bool waitingForTransition = false;
    int currentIndex = 0;
    std::unique_ptr<PartsADV背景> parts[2];

  private:
    // Finishes the newest part, makes it the previous one and frees the slot for a new one.
    void Rotate();
};

}  // namespace halvenne
