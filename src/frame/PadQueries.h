// The pad queries the saved settings and key assignments need: how many pads are connected and what
// each is called.
//
// The game library answers them; taking them as functions lets the settings and key tables
// work, and be tested, with no pad layer at all.
#pragma once

#include <functional>
#include <string>

namespace halvenne {

struct PadQueries {
    // Number of connected pads. Unset: none.
    std::function<int()> count;
    // Instance and product name of pad input number pad (1..count). false, names untouched,
    // for any other number. Unset: always false.
    std::function<bool(int pad, std::u16string* instanceName, std::u16string* productName)> names;

    int Count() const;
    // The names as the library's 260-unit buffers hold them (up to the first zero, at most 259
    // units), with control characters turned into blanks: a device name must never break a
    // line of the files it is written to. Both empty when the query fails.
    void Names(int pad, std::u16string* instanceName, std::u16string* productName) const;
};

// The queries of the game library, filled in by the input layer at start-up.
PadQueries& LibraryPadQueries();

// A device name made safe for a one-line value: every control character becomes a blank.
std::u16string CleanPadName(const std::u16string& name);

}  // namespace halvenne
