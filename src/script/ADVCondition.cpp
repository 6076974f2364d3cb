// Term by term evaluation of condition texts against points, routes, counters and looks.
#include "script/ADVCondition.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "frame/CoupleData.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "script/ADVEngine.h"

namespace halvenne {
namespace {

// When the term begins with key immediately followed by op, sets n from the rest.
bool Match(const std::u16string& term, const char16_t* keyAndOp, int64_t& n) {
    // Comparing only the prefix's length means a term shorter than the prefix never matches.
    // Callers must test a longer key before any key it starts with, as Evaluate tests "HP>="
    // before "HP>".
    const std::u16string prefix(keyAndOp);
    if (term.compare(0, prefix.size(), prefix) != 0) return false;
    n = SafeStoi(term.substr(prefix.size()));
    return true;
}

struct Looks {
    // -1 stands for "no couple data": it is in none of the sets the tests below look for, so
    // AnyZero and AllZero fail and Score stays at 3.
    int hair = -1, body = -1, nose = -1, mouth = -1, frontHair = -1, eye = -1;

    bool AnyZero() const {
        return hair == 0 || body == 0 || nose == 0 || mouth == 0 || frontHair == 0 || eye == 0;
    }
    bool AllZero() const {
        return hair == 0 && body == 0 && nose == 0 && mouth == 0 && frontHair == 0 && eye == 0;
    }
    // Hair 4 with everything else plain.
    bool ZeroN() const {
        return hair == 4 && body == 0 && nose == 0 && mouth == 0 && frontHair == 0 && eye == 0;
    }
    bool ZeroN2() const {
        // Holds with hair, nose and mouth allowed some non-zero values, so every look that passes
        // ZeroN also passes here.
        return eye == 0 && frontHair == 0 && body == 0 && (hair == 0 || hair == 4) &&
               (nose == 0 || nose == 1 || nose == 6 || nose == 7) &&
               !(mouth == 2 || mouth == 3 || mouth == 5);
    }
    // How close the looks stay to the plain ones: -6..6.
    int Score() const {
        int s = 3;
        s += eye == 0;
        s += nose == 0;
        s += body == 0;
        // A body of 5 alone cancels the base of 3 and two of the bonuses, which is how the score
        // reaches -6 when every penalty applies.
        s -= 5 * (body == 5);
        s -= eye == 4 || eye == 5 || eye == 6;
        s -= frontHair == 4 || frontHair == 5;
        s -= mouth == 2 || mouth == 3 || mouth == 5;
        s -= nose == 2 || nose == 3 || nose == 4 || nose == 5;
        return s;
    }
};

}  // namespace

// Terms are joined by AND, so the first term that fails returns false. Terms with an unknown key
// keep holds at true and so pass.
bool ADVCondition::Evaluate(const std::u16string& conditions, const ADVEngine& engine,
                            const SystemData* system, const CoupleData* couple) {
    // Missing data gives fixed values: 0 points and no routes without system data, intimacy 2 and
    // hand and horb 0 without couple data.
    const int64_t heartPoints = system ? system->values().heartPoints : 0;
    const int64_t routeBits = system ? system->values().routeClearBits : 0;
    const int64_t intimacy = couple ? couple->intimacy : 2;
    const int64_t hand = couple ? couple->hand : 0;
    const int64_t horb = couple ? couple->horb : 0;
    Looks looks;
    if (couple) {
        looks.hair = couple->hair;
        looks.body = couple->body;
        looks.nose = couple->nose;
        looks.mouth = couple->mouth;
        looks.frontHair = couple->frontHair;
        looks.eye = couple->eye;
    }
    // RC1 to RC4 read bits 0 to 3 and SRC reads bit 4. For example, with bits 0b10110, "RC1=0",
    // "RC2=1" and "SRC=1" all hold.
    const auto bit = [routeBits](int b) -> int64_t { return (routeBits >> b) & 1; };

    for (const std::u16string& term : SplitString(conditions, u"|", true)) {
        int64_t n = 0;
        bool holds = true;
        if (Match(term, u"HP>=", n)) {
            holds = true;  // the choice button weighs the cost against the points itself
        } else if (Match(term, u"HP>", n)) {
            holds = heartPoints > n;
        } else if (Match(term, u"RC1=", n)) {
            holds = n == bit(0);
        } else if (Match(term, u"RC2=", n)) {
            holds = n == bit(1);
        } else if (Match(term, u"RC3=", n)) {
            holds = n == bit(2);
        } else if (Match(term, u"RC4=", n)) {
            holds = n == bit(3);
        } else if (Match(term, u"SRC=", n)) {
            holds = n == bit(4);
        } else if (Match(term, u"CI=", n)) {
            holds = n == engine.counters[kCounterCI];
        } else if (Match(term, u"LV>=", n)) {
            // Without couple data, an action score of 1 makes "LV>=3" hold, because 2 + 1 >= 3.
            holds = intimacy + engine.actionScore >= n;
        } else if (Match(term, u"HAND=", n)) {
            holds = n == hand;
        } else if (Match(term, u"HORB=", n)) {
            holds = n == horb;
        } else if (Match(term, u"DA=", n)) {
            holds = n == engine.counters[kCounterDA];
        } else if (Match(term, u"ZERO=", n)) {
            holds = n == (looks.AllZero() ? 1 : 0);
        } else if (Match(term, u"ZERON=", n)) {
            holds = n == (looks.ZeroN() ? 1 : 0);
        } else if (Match(term, u"ZERON2=", n)) {
            holds = n == (looks.ZeroN2() ? 1 : 0);
        } else if (Match(term, u"ZNO23>", n)) {
            // This fails whenever there is no couple data, because AnyZero then sees only -1
            // values.
            holds = looks.AnyZero() && n < looks.Score();
        } else if (Match(term, u"FIG=", n)) {
            // Without couple data, body is -1, so only "FIG=-1" holds.
            holds = n == looks.body;
        } else if (Match(term, u"CA=", n)) {
            // The script was written against this test: "CA=0" is the only CA term that
            // holds, whatever the CA counter says.
            holds = n == 0;
        }
        if (!holds) return false;
    }
    return true;
}

// Only the first three route flags count here; RC4 and SRC terms return false.
bool ADVCondition::HasRouteTerm(const std::u16string& conditions) {
    for (const std::u16string& term : SplitString(conditions, u"|", true)) {
        if (term.compare(0, 4, u"RC1=") == 0 || term.compare(0, 4, u"RC2=") == 0 ||
            term.compare(0, 4, u"RC3=") == 0)
            return true;
    }
    return false;
}

bool ADVCondition::ReadCost(const std::u16string& conditions, int* cost) {
    static const std::u16string kCostKey = u"HP>=";
    // Every HP>= term is checked: a readable one overwrites value, so the last one wins, and any
    // unreadable one makes the whole result unreadable with a cost of 0. With no HP>= term, the
    // cost is 0 and the function returns true.
    bool readable = true;
    int value = 0;
    for (const std::u16string& term : SplitString(conditions, u"|", true)) {
        if (term.compare(0, kCostKey.size(), kCostKey) != 0) continue;
        // Digits after an optional minus and nothing else, within an int: the reading of the
        // condition's own terms would take anything else as 0, which for a cost means free.
        size_t i = kCostKey.size();
        const bool negative = i < term.size() && term[i] == u'-';
        if (negative) ++i;
        int64_t n = 0;
        // Nothing after the key, or only a minus, counts as unreadable.
        bool whole = i < term.size();
        for (; whole && i < term.size(); ++i) {
            if (term[i] < u'0' || term[i] > u'9') {
                whole = false;
                break;
            }
            n = n * 10 + (term[i] - u'0');
            // The loop stops as soon as the number passes INT_MAX + 1, so a long string of digits
            // cannot overflow n. The extra 1 lets "-2147483648" through as INT_MIN, while
            // "2147483648" fails the check below.
            if (n > int64_t(std::numeric_limits<int>::max()) + 1) whole = false;
        }
        if (negative) n = -n;
        if (!whole || n > std::numeric_limits<int>::max()) {
            readable = false;
            continue;
        }
        value = static_cast<int>(n);
    }
    *cost = readable ? value : 0;
    return readable;
}

}  // namespace halvenne
