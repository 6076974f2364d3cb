// Internal to the library layer: UTF-16 <-> UTF-8 for the texts SDL, fontconfig and the window
// take.
#pragma once

#include <string>

namespace gamelib::detail {

// Lone surrogates become U+FFFD; a pair becomes one code point.
std::string Utf16ToUtf8(const std::u16string& text);
// Bad or truncated sequences become U+FFFD; characters above U+FFFF become a pair.
std::u16string Utf8ToUtf16(const std::string& text);

}  // namespace gamelib::detail
