// Term by term application of effect texts, and the table of endings.
#include "script/ADVEffect.h"

#include <climits>
#include <cstdint>

#include "frame/CoupleData.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "script/ADVEngine.h"

namespace halvenne {
namespace {

// Matches a term that begins with keyAndOp and reads the rest as the number: "HP+12" against "HP+"
// sets n to 12. The prefix alone decides the match; n takes whatever SafeStoi makes of the rest.
bool Match(const std::u16string& term, const std::u16string& keyAndOp, int64_t& n) {
    if (term.compare(0, keyAndOp.size(), keyAndOp) != 0) return false;
    n = SafeStoi(term.substr(keyAndOp.size()));
    return true;
}

// Clamps a 64-bit sum into int32: 2147483600 + 100 reads back as 2147483647, and a sum below the
// least int32 reads as that least value.
int32_t ClampToInt(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

struct Ending {
    const char16_t* title;
    const char16_t* kind;
};

constexpr Ending kEndings[10] = {
    {u"第一印象", u"NORMAL END"},  {u"都合のいいATM", u"BAD END"},
    {u"鬱陶しい問答", u"BAD END"}, {u"お人好し", u"NORMAL END"},
    {u"退屈な時間", u"BAD END"},   {u"破滅", u"BAD END"},
    {u"見出した絆", u"HAPPY END"}, {u"彼女の本音", u"HAPPY END"},
    {u"最高の彼女", u"TRUE END"},  {u"スタートライン", u"HAPPY END+"},
};

}  // namespace

// Any n outside 0..9 leaves title and kind untouched, so an "END=" term with such a number keeps
// whatever ending was booked before.
bool ADVEffect::EndingOf(int n, std::u16string& title, std::u16string& kind) {
    if (n < 0 || n > 9) return false;
    title = kEndings[n].title;
    kind = kEndings[n].kind;
    return true;
}

void ADVEffect::Apply(const std::u16string& effects, ADVEngine& engine, SystemData* system,
                      CoupleData* couple) {
    for (const std::u16string& term : SplitString(effects, u"|", true)) {
        int64_t n = 0;
        // Heart point terms are tried first. The current value is widened before the change, so a
        // huge n saturates instead of wrapping.
        if (Match(term, u"HP+", n)) {
            if (system)
                system->SetHeartPoints(ClampToInt(int64_t{system->values().heartPoints} + n));
            continue;
        }
        if (Match(term, u"HP-", n)) {
            if (system)
                system->SetHeartPoints(ClampToInt(int64_t{system->values().heartPoints} - n));
            continue;
        }
        bool matched = false;
        // Each counter tag is tried with "=" after it, in kCounterTags order, and the first that
        // matches takes the term; its number replaces the counter.
        for (int i = 0; i < kCounterCount && !matched; ++i) {
            if (Match(term, std::u16string(kCounterTags[i]) + u"=", n)) {
                engine.counters[i] = static_cast<int32_t>(n);
                matched = true;
            }
        }
        if (matched) continue;
        if (Match(term, u"LV+", n)) {
            engine.actionScore = ClampToInt(int64_t{engine.actionScore} + n);
        } else if (Match(term, u"HAND=", n)) {
            if (couple) couple->hand = static_cast<int>(n);
        } else if (Match(term, u"HORB=", n)) {
            if (couple) couple->horb = static_cast<int>(n);
        } else if (Match(term, u"END=", n)) {
            EndingOf(static_cast<int>(n), engine.endingTitle, engine.endingKind);
        }
    }
}

}  // namespace halvenne
