// How names are spelled inside an archive: its code page, the characters of a path in it, and the
// upper-case search names that lookups compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace halvenne::archive {

// Longest path component a search name is made of, in bytes.
constexpr size_t kMaxComponentBytes = 1024;

// The header's code page when it is one of the accepted ones, else 932.
uint32_t CodePageInUse(uint32_t headerCodePage);

// Bytes of one code unit: 2 for UTF-16 (1200, 1201), else 1.
size_t CodeUnitBytes(uint32_t codePage);

// Bytes of the character that starts at text[0] (never more than `left`): two for a lead
// byte of 932 (0x81-0x9F, 0xE0-0xFC) or of 936, 949, 950 (0x81-0xFE) followed by a trail
// byte, one code unit otherwise.
size_t CharacterBytes(uint32_t codePage, const uint8_t* text, size_t left);

// The character at text[0] is "\" or "/" (a single-unit character; never a trail byte).
bool IsSeparator(uint32_t codePage, const uint8_t* text, size_t left);

// The length in bytes of a zero-terminated string of the code page's units within `limit`.
size_t StringLength(uint32_t codePage, const uint8_t* text, size_t limit);

// A path component as lookups compare it: upper-case (a-z only, whole characters only),
// then 1 to 4 zero bytes to a multiple of 4. units = (name bytes + 4) / 4, parity = the
// 16-bit sum of the name bytes.
struct SearchName {
    std::vector<uint8_t> upper;
    uint16_t units = 0;
    uint16_t parity = 0;
};

// Makes the search name of the component at text[0..] (up to the end or a separator).
// Returns the component's byte length, or -1 when it is longer than kMaxComponentBytes.
int64_t MakeSearchName(uint32_t codePage, const uint8_t* text, size_t length, SearchName* out);

// A UTF-8 path in the archive's code page. The code pages 32764, 32766 and 32767 take
// ASCII-only paths; every conversion that cannot be exact fails.
bool PathToCodePage(uint32_t codePage, const std::string& utf8, std::string* out);

}  // namespace halvenne::archive
