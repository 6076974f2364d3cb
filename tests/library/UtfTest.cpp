// The library layer's UTF-8 <-> UTF-16 conversions: valid text round-trips, damage becomes U+FFFD.
#include <gtest/gtest.h>

#include "gamelib/Utf.h"

namespace {

using gamelib::detail::Utf16ToUtf8;
using gamelib::detail::Utf8ToUtf16;

TEST(Utf, ValidTextRoundTrips) {
    const std::u16string cases[] = {
        u"", u"Halvenne", u"ハルヴェンヌ", u"\u00e9\u07ff\u0800\uffff", u"\U0001F496 heart",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(Utf16ToUtf8(text));
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
    }
    EXPECT_EQ(Utf16ToUtf8(u"\U0001F496"), "\xF0\x9F\x92\x96");
}

TEST(Utf, DamageBecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"truncated at the end", "a\xE3\x81", u"a\uFFFD"},
        {"truncated before ascii",
         "\xE3\x81"
         "b",
         u"\uFFFDb"},
        {"stray continuation", "\x80x", u"\uFFFDx"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
    // A lone surrogate in game text never reaches SDL or fontconfig as invalid UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"a"),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

}  // namespace
