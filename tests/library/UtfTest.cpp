// The game's UTF-8 codec: every well-formed length, and U+FFFD for each maximal ill-formed part.
#include <gtest/gtest.h>

#include <string>

#include "gamelib/Utf.h"

namespace {

// Turns the bytes into upper-case hex pairs separated by spaces, so a failing row's trace shows
// its exact input; for example "a\xC3" gives "61 C3", and an empty string gives "".
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Taking each byte as unsigned char keeps bytes from 0x80 up at 128 to 255, so b >> 4 stays
    // within 8 to 15 and indexes the digit table.
    for (unsigned char b : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Named values for the wellFormed column, so each row says which kind it is.
constexpr bool kWell = true, kIll = false;

// One row: bytes in, the UTF-16 and the code points they decode to.
struct Decoding {
    const char* name;
    // Decides whether the strict decode must accept the bytes, and whether the round trips back to
    // UTF-8 and from code points are checked at all.
    bool wellFormed;
    std::string bytes;
    std::u16string utf16;
    std::u32string codePoints;
};

// Ill-formed rows follow the Unicode Standard's practice: each maximal subpart (the longest
// start of a well-formed sequence, or one byte that starts none) is one U+FFFD.
const Decoding kDecodings[] = {
    {"empty", kWell, "", u"", U""},
    {"ascii", kWell, "abc", u"abc", U"abc"},
    {"nul is kept", kWell, std::string("a\0b", 3), std::u16string(u"a\0b", 3),
     std::u32string(U"a\0b", 3)},
    {"two bytes, lowest", kWell, "\xC2\x80", u"\u0080", U"\u0080"},
    {"two bytes, highest", kWell, "\xDF\xBF", u"\u07FF", U"\u07FF"},
    {"three bytes, lowest", kWell, "\xE0\xA0\x80", u"\u0800", U"\u0800"},
    {"three bytes, kana", kWell, "\xE3\x81\x82", u"あ", U"あ"},
    {"three bytes, below the surrogates", kWell, "\xED\x9F\xBF", u"\uD7FF", U"\uD7FF"},
    {"three bytes, above the surrogates", kWell, "\xEE\x80\x80", u"\uE000", U"\uE000"},
    {"three bytes, highest", kWell, "\xEF\xBF\xBF", u"\uFFFF", U"\uFFFF"},
    {"four bytes, lowest", kWell, "\xF0\x90\x80\x80", u"\U00010000", U"\U00010000"},
    {"four bytes, emoji", kWell, "\xF0\x9F\x98\x80", u"\U0001F600", U"\U0001F600"},
    {"four bytes, highest", kWell, "\xF4\x8F\xBF\xBF", u"\U0010FFFF", U"\U0010FFFF"},
    {"a real U+FFFD is well-formed", kWell, "\xEF\xBF\xBD", u"\uFFFD", U"\uFFFD"},
    // The Unicode Standard's own example: F1 80 80 | E1 80 | C2 | 80 | 80 | BF.
    {"the standard's example", kIll, "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd", U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    {"stray continuation bytes", kIll, "\x80x\xBF\xBF", u"\uFFFDx\uFFFD\uFFFD",
     U"\uFFFDx\uFFFD\uFFFD"},
    {"overlong two bytes", kIll, "\xC0\xAF\xC1\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD",
     U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong three bytes", kIll, "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong three bytes, highest", kIll, "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD",
     U"\uFFFD\uFFFD\uFFFD"},
    {"overlong four bytes", kIll, "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD",
     U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"encoded high surrogate", kIll, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", U"\uFFFD\uFFFD\uFFFD"},
    {"encoded low surrogate", kIll, "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD", U"\uFFFD\uFFFD\uFFFD"},
    {"beyond U+10FFFF", kIll, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD",
     U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"lead byte F5 and above", kIll, "\xF5\x80\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD",
     U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"truncated three bytes at the end", kIll, "a\xE3\x81", u"a\uFFFD", U"a\uFFFD"},
    {"truncated four bytes at the end", kIll, "\xF0\x9F\x98", u"\uFFFD", U"\uFFFD"},
    {"truncated two bytes at the end", kIll, "\xC3", u"\uFFFD", U"\uFFFD"},
    {"truncated before ascii", kIll, "\xE3\x81z", u"\uFFFDz", U"\uFFFDz"},
    {"truncated before a new character", kIll, "\xE3\x81\xE3\x81\x82", u"\uFFFDあ", U"\uFFFDあ"},
    {"truncated highest four bytes", kIll, "\xF4\x8F\xBF", u"\uFFFD", U"\uFFFD"},
};

// Every row goes through both lenient decoders, which must agree on where each U+FFFD falls. The
// strict decoder must return exactly the row's wellFormed value.
TEST(Utf8Codec, DecodesEveryFormAndEachMaximalIllFormedPartOnce) {
    for (const Decoding& c : kDecodings) {
        SCOPED_TRACE(std::string(c.name) + ": " + Hex(c.bytes));
        EXPECT_EQ(gamelib::Utf8ToUtf16(c.bytes), c.utf16);
        EXPECT_EQ(gamelib::Utf8ToCodePoints(c.bytes), c.codePoints);
        // Only well-formed bytes pass the strict form and come back byte for byte.
        std::u16string strict = u"untouched";
        EXPECT_EQ(gamelib::Utf8ToUtf16Strict(c.bytes, &strict), c.wellFormed);
        EXPECT_EQ(strict, c.wellFormed ? c.utf16 : u"untouched");
        // Round trips are checked only here, because a U+FFFD carries nothing of the bytes it
        // replaced.
        if (c.wellFormed) {
            EXPECT_EQ(gamelib::Utf16ToUtf8(c.utf16), c.bytes);
            EXPECT_EQ(gamelib::Utf16ToCodePoints(c.utf16), c.codePoints);
            EXPECT_EQ(gamelib::CodePointsToUtf16(c.codePoints), c.utf16);
        }
    }
}

// UTF-16 that is not well-formed: a surrogate without its partner is one U+FFFD, and a pair
// is never cut.
TEST(Utf8Codec, EncodesLoneSurrogatesAsReplacementCharacters) {
    // The pair decodes as 0x10000 + ((0xD83D - 0xD800) << 10) + (0xDE00 - 0xDC00) = 0x10000 +
    // 0xF400 + 0x200 = 0x1F600.
    const char16_t high = 0xD83D, low = 0xDE00;  // U+1F600 as a pair
    struct Case {
        const char* name;
        std::u16string text;
        std::string utf8;
        std::u32string codePoints;
    } cases[] = {
        {"pair", {high, low}, "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"lone high before ascii", {high, u'x'}, "\xEF\xBF\xBDx", U"\uFFFDx"},
        {"lone high at the end", {u'a', high}, "a\xEF\xBF\xBD", U"a\uFFFD"},
        {"lone low", {u'x', low}, "x\xEF\xBF\xBD", U"x\uFFFD"},
        {"reversed pair", {low, high}, "\xEF\xBF\xBD\xEF\xBF\xBD", U"\uFFFD\uFFFD"},
        {"two highs then a low",
         {high, high, low},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80",
         U"\uFFFD\U0001F600"},
    };
    // In "two highs then a low", the first high is followed by another high rather than a low. It
    // stands alone as one U+FFFD, and the second high still pairs with the low.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gamelib::Utf16ToUtf8(c.text), c.utf8);
        EXPECT_EQ(gamelib::Utf16ToCodePoints(c.text), c.codePoints);
        // NextCodePoint moves i forward by one unit or by two. Counting the calls shows that a
        // pair is taken in one step and a lone surrogate in one. For {high, high, low}, i goes
        // from 0 to 1, giving U+FFFD, then from 1 to 3, giving U+1F600, so there are two calls.
        size_t i = 0, characters = 0;
        while (i < c.text.size()) {
            EXPECT_EQ(gamelib::NextCodePoint(c.text, &i), c.codePoints[characters]);
            ++characters;
        }
        EXPECT_EQ(characters, c.codePoints.size());
    }
    // Code points that UTF-16 cannot carry.
    EXPECT_EQ(gamelib::CodePointsToUtf16(std::u32string{0xD800, U'a', 0xDFFF, 0x110000}),
              u"\uFFFDa\uFFFD\uFFFD");
}

}  // namespace
