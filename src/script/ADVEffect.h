// Applies the effect texts of jumps and choices: heart points, counters, looks values, endings.
#pragma once

#include <string>

namespace halvenne {

class ADVEngine;
class CoupleData;
class SystemData;

// An effect is a list of terms joined by "|" (empty pieces dropped), applied left to right
// so a later term sees what an earlier one did. A term with no known key does nothing;
// terms that need a missing SystemData or CoupleData are skipped. Sums are taken in 64 bits
// and kept within range, so no script value can overflow.
class ADVEffect {
  public:
    static void Apply(const std::u16string& effects, ADVEngine& engine, SystemData* system,
                      CoupleData* couple);

    // Title and kind of ending n (0..9); false for any other n.
    static bool EndingOf(int n, std::u16string& title, std::u16string& kind);
};

}  // namespace halvenne
