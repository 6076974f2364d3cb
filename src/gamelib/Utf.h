// The game's one UTF-8 codec: UTF-8 to UTF-16 and to code points, UTF-16 to UTF-8, and the
// surrogate-pair steps every text walk shares.
//
// Decoding follows Unicode's "maximal subpart" practice: each ill-formed part of the bytes
// becomes one U+FFFD, where a part is the longest start of a well-formed sequence (or one
// byte when even the first byte cannot start one). So "E0 80 80" gives three U+FFFD (no
// well-formed sequence starts E0 80), "F4 90 80 80" four (nothing lies above U+10FFFF), and
// "E3 81" at the end one. Overlong forms and encoded surrogates are ill-formed. Encoding never
// splits a surrogate pair, and a lone surrogate becomes U+FFFD: the output is always
// well-formed. Nothing here throws on bad input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gamelib {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

inline bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
inline bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// UTF-8 to UTF-16; characters above U+FFFF become a pair.
std::u16string Utf8ToUtf16(std::string_view bytes);
// UTF-8 to code points.
std::u32string Utf8ToCodePoints(std::string_view bytes);
// The strict form for names that must match exactly: false, with *out untouched, when any
// part of the bytes is ill-formed.
bool Utf8ToUtf16Strict(std::string_view bytes, std::u16string* out);

// UTF-16 to UTF-8.
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-16 to code points.
std::u32string Utf16ToCodePoints(std::u16string_view text);
// Code points to UTF-16; a surrogate or a value above U+10FFFF becomes U+FFFD.
std::u16string CodePointsToUtf16(std::u32string_view codePoints);

// The character at text[*i] (i < size), moving *i past it: one unit, or two for a pair.
inline char32_t NextCodePoint(std::u16string_view text, size_t* i) {
    const char32_t c = text[*i];
    ++*i;
    if (IsHighSurrogate(c) && *i < text.size() && IsLowSurrogate(text[*i])) {
        const char32_t low = text[*i];
        ++*i;
        return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    return IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacementCharacter : c;
}

// Appends one code point as UTF-16, as CodePointsToUtf16 does.
void AppendUtf16(std::u16string* out, char32_t c);

}  // namespace gamelib
