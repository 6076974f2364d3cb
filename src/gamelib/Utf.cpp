// The UTF-8 codec: one decoding step that every decoder shares, and the encoders.
#include "gamelib/Utf.h"

#include <cstdint>

namespace gamelib {
namespace {

// What DecodeOne returns for an ill-formed part.
constexpr char32_t kIllFormed = 0xFFFFFFFF;

// Decodes the non-ASCII character that starts at p (left >= 1 bytes). *length gets the bytes
// it covers: the whole sequence, or the maximal subpart when it is ill-formed. The ranges of
// the second byte after E0, ED, F0 and F4 keep out overlong forms, surrogates and values
// above U+10FFFF (Unicode's table of well-formed byte sequences); every other trailing byte
// is 80..BF.
inline char32_t DecodeOne(const uint8_t* p, size_t left, size_t* length) {
    const uint8_t lead = p[0];
    size_t trailing;
    uint8_t low = 0x80, high = 0xBF;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // 80..BF stand alone, C0, C1 and F5..FF start nothing.
        *length = 1;
        return kIllFormed;
    }
    size_t k = 1;
    for (; k <= trailing; ++k) {
        if (k >= left || p[k] < low || p[k] > high) {
            *length = k;
            return kIllFormed;
        }
        c = (c << 6) | (p[k] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    *length = k;
    return c;
}

// Decodes the bytes into out, which has room for bytes.size() units: no character takes
// more units than bytes, in UTF-16 or as code points. Returns the units written; *wellFormed
// is cleared when any part was ill-formed.
template <typename Unit>
size_t Decode(std::string_view bytes, Unit* out, bool* wellFormed) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    Unit* o = out;
    size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            *o++ = Unit(p[i++]);
            continue;
        }
        size_t length;
        char32_t c = DecodeOne(p + i, n - i, &length);
        i += length;
        if (c == kIllFormed) {
            c = kReplacementCharacter;
            *wellFormed = false;
        }
        if (sizeof(Unit) == 2 && c >= 0x10000) {
            // Four bytes make two units.
            c -= 0x10000;
            *o++ = Unit(0xD800 + (c >> 10));
            *o++ = Unit(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = Unit(c);
        }
    }
    return size_t(o - out);
}

template <typename Text>
Text DecodeAll(std::string_view bytes, bool* wellFormed) {
    Text out(bytes.size(), 0);
    out.resize(Decode(bytes, &out[0], wellFormed));
    return out;
}

void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

void AppendUtf16(std::u16string* out, char32_t c) {
    if (c < 0x10000) {
        out->push_back(IsHighSurrogate(c) || IsLowSurrogate(c) ? char16_t(kReplacementCharacter)
                                                               : char16_t(c));
    } else if (c <= 0x10FFFF) {
        c -= 0x10000;
        out->push_back(char16_t(0xD800 + (c >> 10)));
        out->push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
        out->push_back(char16_t(kReplacementCharacter));
    }
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    bool wellFormed = true;
    return DecodeAll<std::u16string>(bytes, &wellFormed);
}

std::u32string Utf8ToCodePoints(std::string_view bytes) {
    bool wellFormed = true;
    return DecodeAll<std::u32string>(bytes, &wellFormed);
}

bool Utf8ToUtf16Strict(std::string_view bytes, std::u16string* out) {
    bool wellFormed = true;
    std::u16string text = DecodeAll<std::u16string>(bytes, &wellFormed);
    if (!wellFormed) return false;
    *out = std::move(text);
    return true;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) AppendUtf8(&out, NextCodePoint(text, &i));
    return out;
}

std::u32string Utf16ToCodePoints(std::u16string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, &i));
    return out;
}

std::u16string CodePointsToUtf16(std::u32string_view codePoints) {
    std::u16string out;
    out.reserve(codePoints.size());
    for (char32_t c : codePoints) AppendUtf16(&out, c);
    return out;
}

}  // namespace gamelib
