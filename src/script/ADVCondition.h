// Decides the condition texts of jumps and choices ("RC1=1|LV>=4" and the like).
#pragma once

#include <string>

namespace halvenne {

class ADVEngine;
class CoupleData;
class SystemData;

// A condition is a list of terms joined by "|" (empty pieces dropped); every term must hold.
// A term is a key, its operator and a number; a term with no known key holds. Evaluating
// only reads. A missing SystemData reads as no points and no cleared routes, a missing
// CoupleData as a fresh couple.
class ADVCondition {
  public:
    static bool Evaluate(const std::u16string& conditions, const ADVEngine& engine,
                         const SystemData* system, const CoupleData* couple);

    // Whether some term asks for a cleared route with "RC1=", "RC2=" or "RC3=" (whatever its
    // number): a choice guarded that way costs nothing and moves no counter.
    static bool HasRouteTerm(const std::u16string& conditions);

    // The heart points a choice with these conditions costs: the number of its last "HP>="
    // term, 0 without one. false when some "HP>=" term's number is not a whole decimal int
    // (nothing, a blank, junk after the digits, more than an int holds): such a cost would
    // otherwise read as 0 and make the choice free, so the choice must never be affordable.
    static bool ReadCost(const std::u16string& conditions, int* cost);
};

inline bool HasRouteTerm(const std::u16string& conditions) {
    return ADVCondition::HasRouteTerm(conditions);
}

}  // namespace halvenne
