// Font files made from the demo font with one part damaged or made hostile, for the tests that
// hand the game a font it must refuse, or survive within its memory.
#pragma once

#include <string>

namespace testsupport {

enum class FontFault {
    kOutlinesZeroed,            // the outline table all zero bytes, the file's size kept
    kIndexPointingNowhere,      // every glyph's place in the outline table past its end
    kCharacterMapEmptied,       // the character map all zero bytes; the glyph names remain
    kCharacterMapAndNamesLost,  // the character map and the glyph names all zero bytes
    kOutlinesWithoutInk,        // every glyph a square traced once each way round: no area
    kLatinOnly,                 // an installed face with no kana or kanji (DejaVu Sans)
    kControlValuesToTheCap,     // a control-value table that fills the file to the font cap
    kTablesByTheThousand,       // 65535 table records where the face has 18
    kCountsClaimedToTheTop,     // every count the profile and the metrics header hold at 65535
    kOutlinesSixtyEmsWide,      // 16 units to the em, so that every outline spans some 60 ems
};

// The font file with the fault; empty when its source is missing (a test then fails on it).
std::string FontFileWith(FontFault fault);

}  // namespace testsupport
