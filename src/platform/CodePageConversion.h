// Conversion of UTF-8 text into the Windows code pages that data archives name their files in.
#pragma once

#include <string>

namespace halvenne::platform {

// Converts UTF-8 into code page 932, 936, 949, 950, 1252 (Windows' own tables), 1200 or 1201
// (UTF-16 little- or big-endian) or 65001 (copied). false for another code page, for bad
// UTF-8 and for a character the code page cannot hold: nothing is ever replaced or dropped.
bool ConvertUtf8ToCodePage(unsigned codePage, const std::string& utf8, std::string* out);

}  // namespace halvenne::platform
