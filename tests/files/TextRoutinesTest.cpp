// Text routines: line splitting, guarded numbers, dates and the layout helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/TextRoutines.h"
#include "frame/u8ifstream.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

using Lines = std::vector<std::u16string>;

// Every character is 10 pixels wide, a surrogate half 5, so a pair measures like one character.
int FixedWidth(const std::u16string& text) {
    int w = 0;
    for (char16_t c : text) w += (c >= 0xD800 && c <= 0xDFFF) ? 5 : 10;
    return w;
}

// The game's own files end lines with LF or CR LF; a file a player may have edited is also
// read with lone CRs as line ends.
TEST(SplitTextLines, HandlesLineEndsAndByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
        Lines anyEnd;  // SplitTextLinesAnyEnd
    };
    const Case cases[] = {
        {"empty", "", {}, {}},
        {"only a mark", "\xEF\xBB\xBF", {}, {}},
        {"CR LF",
         "\xEF\xBB\xBF"
         "a\r\nb\r\n",
         {u"a", u"b"},
         {u"a", u"b"}},
        {"LF", "a\nb\n", {u"a", u"b"}, {u"a", u"b"}},
        {"no final line end", "a\r\nb", {u"a", u"b"}, {u"a", u"b"}},
        {"final CR alone", "a\r\nb\r", {u"a", u"b"}, {u"a", u"b"}},
        {"an empty last line counts", "a\r\n\r\n", {u"a", u""}, {u"a", u""}},
        {"only one CR is removed", "a\r\r\n", {u"a\r"}, {u"a", u""}},
        {"CR inside a line", "a\rb\n", {u"a\rb"}, {u"a", u"b"}},
        {"CR line ends", "a\rb\r", {u"a\rb"}, {u"a", u"b"}},
        {"LF CR is two line ends", "a\n\rb", {u"a", u"\rb"}, {u"a", u"", u"b"}},
        {"no mark: first bytes kept", "abc\r\n", {u"abc"}, {u"abc"}},
        {"mark elsewhere is text",
         "a\n\xEF\xBB\xBF"
         "b",
         {u"a", u"\uFEFFb"},
         {u"a", u"\uFEFFb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitTextLines(c.bytes), c.lines) << c.name;
        EXPECT_EQ(SplitTextLinesAnyEnd(c.bytes), c.anyEnd) << c.name;
        // A limit of as many lines as there are keeps them all; one fewer keeps none.
        EXPECT_EQ(SplitTextLinesAtMost(c.bytes, c.lines.size()), c.lines) << c.name;
        if (!c.lines.empty()) {
            EXPECT_EQ(SplitTextLinesAtMost(c.bytes, c.lines.size() - 1), Lines()) << c.name;
        }
    }
}

TEST(U8ifstream, SkipsTheMarkOnlyWhenPresent) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"with mark",
         "\xEF\xBB\xBF"
         "one\r\ntwo\r\n",
         {u"one", u"two"}},
        {"without mark", "one\ntwo", {u"one", u"two"}},
        {"short file", "ab", {u"ab"}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("f.txt");
        testsupport::WriteFile(path, c.bytes);
        u8ifstream in(path);
        ASSERT_TRUE(in.is_open()) << c.name;
        Lines read;
        std::u16string line;
        while (in.ReadLine(&line)) read.push_back(line);
        EXPECT_EQ(read, c.lines) << c.name;
    }
    u8ifstream missing(dir.file("missing.txt"));
    EXPECT_TRUE(missing.fail());
}

// A reader given a limit stops there, or before a character the limit would cut, and tells
// whether the file went on.
TEST(U8ifstream, StopsAtItsLimitWhereACharacterStarts) {
    testsupport::TempDir dir;
    // Bytes 0-2 the mark, 3-6 "ab\r\n", 7-9 "ラ", 10 "c".
    const std::string marked =
        "\xEF\xBB\xBF"
        "ab\r\n\xE3\x83\xA9"
        "c";
    // Bytes 0 "x", 1-4 a character outside the first plane, 5 "y".
    const std::string wide =
        "x\xF0\x9F\x98\x80"
        "y";
    struct Case {
        const char* name;
        const std::string& bytes;
        uint64_t limit;
        Lines lines;
        bool cut;
    };
    const Case cases[] = {
        {"the whole file", marked, 11, {u"ab", u"ラc"}, false},
        {"more than the file", marked, 100, {u"ab", u"ラc"}, false},
        {"after a character", marked, 10, {u"ab", u"ラ"}, true},
        {"in a character", marked, 9, {u"ab"}, true},
        {"after its first byte", marked, 8, {u"ab"}, true},
        {"before a character", marked, 7, {u"ab"}, true},
        {"in a line", marked, 4, {u"a"}, true},
        {"in the mark", marked, 2, {}, true},
        {"in a pair's character", wide, 4, {u"x"}, true},
        {"after a pair's character", wide, 5, {u"x\U0001F600"}, true},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("f.txt");
        testsupport::WriteFile(path, c.bytes);
        u8ifstream in(path, c.limit);
        ASSERT_TRUE(in.is_open()) << c.name;
        Lines read;
        std::u16string line;
        while (in.ReadLine(&line)) read.push_back(line);
        EXPECT_EQ(read, c.lines) << c.name;
        EXPECT_EQ(in.cut(), c.cut) << c.name;
    }
}

TEST(SplitString, Pieces) {
    struct Case {
        std::u16string text, delimiter;
        bool skipEmpty;
        Lines pieces;
    };
    const Case cases[] = {
        {u"a,,b", u",", false, {u"a", u"", u"b"}},
        {u"a,,b", u",", true, {u"a", u"b"}},
        {u"a,", u",", true, {u"a"}},
        {u"a,", u",", false, {u"a", u""}},
        {u"", u",", false, {}},
        {u"", u",", true, {}},
        {u"abc", u",", false, {u"abc"}},
        {u"a<>b<>c", u"<>", false, {u"a", u"b", u"c"}},
        {u",", u",", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitString(c.text, c.delimiter, c.skipEmpty), c.pieces)
            << WideToUtf8(c.text) << " skip=" << c.skipEmpty;
    }
}

TEST(ReplaceAll, NonOverlappingLeftToRight) {
    struct Case {
        std::u16string text, from, to, result;
    };
    const Case cases[] = {
        {u"aaa", u"aa", u"b", u"ba"},  {u"a = b", u"= ", u"=", u"a =b"},
        {u"xx", u"x", u"xx", u"xxxx"},  // the inserted text is not searched again
        {u"abc", u"", u"z", u"abc"},   {u"abc", u"d", u"z", u"abc"},
        {u"", u"a", u"b", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.from, c.to), c.result);
}

TEST(SafeNumbers, NeverThrowAndReadTheLeadingNumber) {
    struct Case {
        std::u16string text;
        int stoi;
        int stof;
    };
    const Case cases[] = {
        {u"", 0, 0},
        {u"42", 42, 42},
        {u"-7", -7, -7},
        {u"12-3", 12, 12},
        {u"12a", 0, 0},
        {u"1.5", 0, 1},
        {u"30.9", 0, 30},
        {u"-2.5", 0, -2},
        {u"-", 0, 0},
        {u"--1", 0, 0},
        {u".", 0, 0},
        {u"-.5", 0, 0},
        {u".5", 0, 0},
        {u" 1", 0, 0},
        {u"1 ", 0, 0},
        {u"+1", 0, 0},
        {u"1e3", 0, 0},
        {u"2147483647", 2147483647, 0},  // as a float this rounds up past the int range
        {u"-2147483648", -2147483647 - 1, -2147483647 - 1},
        {u"2147483648", 0, 0},
        {u"99999999999999999999999", 0, 0},
        {u"1" + std::u16string(400, u'0'), 0, 0},
        {u"\uFF11", 0, 0},  // full-width digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeStoi(c.text), c.stoi) << WideToUtf8(c.text);
        EXPECT_EQ(SafeStof(c.text), c.stof) << WideToUtf8(c.text);
    }
    EXPECT_EQ(SafeStoll(u"4294967295"), 4294967295LL);
    EXPECT_EQ(SafeStoll(u"-1"), -1);
    EXPECT_EQ(SafeStoll(u"99999999999999999999"), 0);
}

TEST(FormatDateTime, PadsEveryFieldButTheYear) {
    EXPECT_EQ(FormatDateTime({2023, 4, 5, 6, 7, 8}), u"2023/04/05 06:07:08");
    EXPECT_EQ(FormatDateTime({2024, 12, 31, 23, 59, 59}), u"2024/12/31 23:59:59");
    EXPECT_EQ(FormatDateTime({999, 1, 1, 0, 0, 0}), u"999/01/01 00:00:00");
}

TEST(WrapText, SplitsLinesAtLineFeedsAndEscapes) {
    struct Case {
        const char* name;
        std::u16string text;
        bool skipEmpty;
        Lines lines;
    };
    const Case cases[] = {
        {"line feed", u"A\nB", false, {u"A", u"B"}},
        {"trailing feed kept", u"A\n", false, {u"A", u""}},
        {"trailing feed skipped", u"A\n", true, {u"A"}},
        {"empty text", u"", false, {u""}},
        {"empty text skipped", u"", true, {}},
        {"empty line between", u"A\n\nB", false, {u"A", u"", u"B"}},
        {"escape before a feed is dropped", u"A\\nB\nC", false, {u"AB", u"C"}},
        {"escape at a line start is skipped", u"A\n\\nB\nC", false, {u"AB", u"C"}},
        {"escape after the last feed stays", u"A\nB\\nC", false, {u"A", u"B\\nC"}},
        {"no feed: text whole", u"AB\\nC", false, {u"AB\\nC"}},
        {"escape first, feed later", u"\\nA\nB", false, {u"A", u"B"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapText(c.text, 1000, FixedWidth, c.skipEmpty), c.lines) << c.name;
    }
}

TEST(WrapText, FitsEachLineToTheWidth) {
    const std::u16string hundred(100, u'x');
    EXPECT_EQ(
        WrapText(hundred, 400, FixedWidth, false),
        (Lines{std::u16string(40, u'x'), std::u16string(40, u'x'), std::u16string(20, u'x')}));
    // Widths between two characters round down; exactly 40 characters still fit.
    EXPECT_EQ(WrapText(u"abcde", 25, FixedWidth, false), (Lines{u"ab", u"cd", u"e"}));
    EXPECT_EQ(WrapText(u"abcd\nef", 20, FixedWidth, false), (Lines{u"ab", u"cd", u"ef"}));
    // An escape pair counts as its two visible characters.
    EXPECT_EQ(WrapText(u"a\\nb", 30, FixedWidth, false), (Lines{u"a\\n", u"b"}));
    // A surrogate pair is never cut, even when only half of it would fit.
    EXPECT_EQ(WrapText(u"ab\U0001F600", 25, FixedWidth, false), (Lines{u"ab", u"\U0001F600"}));
    // Narrower than one character: one character a line, and the routine ends.
    EXPECT_EQ(WrapText(u"abc", 5, FixedWidth, false), (Lines{u"a", u"b", u"c"}));
    EXPECT_EQ(WrapText(u"\U0001F600\U0001F600", 0, FixedWidth, false),
              (Lines{u"\U0001F600", u"\U0001F600"}));
}

// A long text must not be measured prefix by prefix: that froze the date on a text of a few
// thousand characters.
TEST(WrapText, MeasuresEachCharacterOnce) {
    std::u16string text;
    for (int i = 0; i < 2000; ++i) text += i % 7 == 6 ? u"\n" : u"x\\n\U0001F600";
    size_t measured = 0;
    const Lines lines = WrapText(
        text, 95,
        [&](const std::u16string& piece) {
            measured += piece.size();
            return FixedWidth(piece);
        },
        false);
    std::u16string visible;
    for (const std::u16string& line : lines) {
        EXPECT_LE(FixedWidth(line), 95);
        visible += line;
    }
    // Each measured unit is one visible character: every character once, none twice.
    EXPECT_EQ(measured, visible.size());
}

// A name too wide for its plate keeps its longest start that fits, in whole characters.
TEST(CutToWidth, KeepsTheLongestStartThatFitsInWholeCharacters) {
    std::u16string thousand;
    for (int i = 0; i < 1000; ++i) thousand += u"\U0001F600";
    const struct {
        const char* name;
        std::u16string text;
        int maxWidth;
        std::u16string kept;
    } cases[] = {
        {"fits", u"abc", 30, u"abc"},
        {"cut", u"abcdef", 35, u"abc"},
        {"narrower than a character", u"abc", 9, u""},
        {"a pair is never split", u"ab\U0001F600c", 25, u"ab"},
        {"a thousand pairs", thousand, 95, thousand.substr(0, 18)},
        {"empty", u"", 0, u""},
    };
    for (const auto& c : cases) {
        // Every measure is of a start at most about twice what is kept (or of a short text
        // whole): a text of a damaged file, measured whole, made a glyph for every character.
        size_t longestMeasured = 0;
        const TextWidthFn measuring = [&](const std::u16string& s) {
            longestMeasured = std::max(longestMeasured, s.size());
            return FixedWidth(s);
        };
        EXPECT_TRUE(CutToWidth(c.text, c.maxWidth, measuring) == c.kept) << c.name;
        EXPECT_LE(longestMeasured, std::max<size_t>(2 * c.kept.size() + 2, 4)) << c.name;
    }
}

TEST(DrawStringPieces, DrawsOneLineWithFeedsSkippedAndEscapesShown) {
    struct Draw {
        int x, y;
        std::u16string text;
        bool operator==(const Draw& o) const { return x == o.x && y == o.y && text == o.text; }
    };
    struct Case {
        const char* name;
        std::u16string text;
        bool vertical;
        std::vector<Draw> draws;
    };
    const Case cases[] = {
        {"feed joins", u"A\nB", false, {{100, 50, u"A"}, {110, 50, u"B"}}},
        {"escape shown", u"AB\\nC", false, {{100, 50, u"AB\\"}, {130, 50, u"n"}, {140, 50, u"C"}}},
        {"vertical", u"A\nBC", true, {{100, 50, u"A"}, {100, 60, u"BC"}}},
        {"plain", u"hello", false, {{100, 50, u"hello"}}},
        {"feed first", u"\nA", false, {{100, 50, u"A"}}},
    };
    for (const Case& c : cases) {
        std::vector<Draw> draws;
        DrawStringPieces(100, 50, c.text, c.vertical, FixedWidth,
                         [&](int x, int y, const std::u16string& t) {
                             draws.push_back({x, y, t});
                         });
        EXPECT_TRUE(draws == c.draws) << c.name;
    }
}

}  // namespace
}  // namespace halvenne
