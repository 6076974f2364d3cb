// Characters, separators, upper-casing and search names in an archive's code page.
#include "archive/ArchiveCodePage.h"

#include "platform/CodePageConversion.h"

namespace halvenne::archive {
namespace {

// Code pages outside the four double-byte ones, UTF-8 and UTF-16 included, have no lead bytes, so
// their characters are taken one code unit at a time.
bool IsLeadByte(uint32_t codePage, uint8_t b) {
    switch (codePage) {
        case 932:
            return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        case 936:
        case 949:
        case 950:
            return b >= 0x81 && b <= 0xFE;
        default:
            return false;
    }
}

// The value of the code unit at text[0].
uint32_t UnitAt(uint32_t codePage, const uint8_t* text) {
    // 1200 reads two bytes low first, 1201 high first: bytes 0x5C 0x00 give 0x5C in 1200 but
    // 0x5C00 in 1201. Both need two bytes available at text.
    if (codePage == 1200) return uint32_t(text[0] | (text[1] << 8));
    if (codePage == 1201) return uint32_t((text[0] << 8) | text[1]);
    return text[0];
}

}  // namespace

// Any value not listed, 0 included, falls back to 932.
uint32_t CodePageInUse(uint32_t headerCodePage) {
    switch (headerCodePage) {
        case 932:
        case 936:
        case 949:
        case 950:
        case 1200:
        case 1201:
        case 1252:
        case 32764:
        case 32766:
        case 32767:
        case 65001:
            return headerCodePage;
        default:
            return 932;
    }
}

size_t CodeUnitBytes(uint32_t codePage) {
    return codePage == 1200 || codePage == 1201 ? 2 : 1;
}

size_t CharacterBytes(uint32_t codePage, const uint8_t* text, size_t left) {
    const size_t unit = CodeUnitBytes(codePage);
    // A cut-off unit at the end is returned whole as what is left, so a caller stepping by the
    // result lands on `left` and never passes it.
    if (left < unit) return left;
    // A lead byte with nothing after it counts as a single byte.
    if (left >= 2 && IsLeadByte(codePage, text[0])) return 2;
    return unit;
}

bool IsSeparator(uint32_t codePage, const uint8_t* text, size_t left) {
    if (left < CodeUnitBytes(codePage)) return false;
    const uint32_t u = UnitAt(codePage, text);
    return u == '\\' || u == '/';
}

size_t StringLength(uint32_t codePage, const uint8_t* text, size_t limit) {
    const size_t unit = CodeUnitBytes(codePage);
    size_t n = 0;
    while (n + unit <= limit && UnitAt(codePage, text + n) != 0) n += unit;
    return n;
}

int64_t MakeSearchName(uint32_t codePage, const uint8_t* text, size_t length, SearchName* out) {
    const size_t unit = CodeUnitBytes(codePage);
    std::vector<uint8_t> name;
    size_t at = 0;
    // The separator is not consumed; the returned length points at it, so a caller can skip it and
    // make the next component.
    while (at < length && !IsSeparator(codePage, text + at, length - at)) {
        const size_t n = CharacterBytes(codePage, text + at, length - at);
        // Checked before appending, so a character that would carry the name past the limit fails
        // the whole component.
        if (name.size() + n > kMaxComponentBytes) return -1;
        // Only a single-unit a-z is a letter to raise: a trail byte never is.
        const uint32_t u = n == unit ? UnitAt(codePage, text + at) : 0;
        for (size_t i = 0; i < n; ++i) name.push_back(text[at + i]);
        // In 1201 the letter sits in the unit's second byte, otherwise in its first: 'a' in 1201
        // is 0x00 0x61, and the 0x61 becomes 0x41.
        if (u >= 'a' && u <= 'z') name[name.size() - (codePage == 1201 ? 1 : n)] -= 'a' - 'A';
        at += n;
    }
    uint16_t parity = 0;
    for (uint8_t b : name) parity = uint16_t(parity + b);
    // A 5-byte name gives (5+4)/4 = 2 units, padded to 8 bytes; an 8-byte name gives 3 units, so a
    // zero byte always follows, and an empty name is one unit of four zeros.
    out->units = uint16_t((name.size() + 4) / 4);
    out->parity = parity;
    out->upper = std::move(name);
    out->upper.resize(size_t(out->units) * 4, 0);
    return int64_t(at);
}

bool PathToCodePage(uint32_t codePage, const std::string& utf8, std::string* out) {
    // These three pass the UTF-8 bytes through unchanged when all are ASCII; every other code page
    // goes to the platform conversion.
    if (codePage == 32764 || codePage == 32766 || codePage == 32767) {
        for (unsigned char c : utf8)
            if (c >= 0x80) return false;
        *out = utf8;
        return true;
    }
    return platform::ConvertUtf8ToCodePage(codePage, utf8, out);
}

}  // namespace halvenne::archive
