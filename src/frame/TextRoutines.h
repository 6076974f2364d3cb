// Shared text routines: UTF-8 conversion, line splitting of the game's text files, guarded number
// parsing, the date text and the two text-layout helpers.
//
// Text in memory is UTF-16 (std::u16string); files are UTF-8. Nothing here throws on bad input:
// malformed UTF-8 and lone surrogates become U+FFFD, unreadable numbers become 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gamelib/System.h"

namespace halvenne {

// The file routines' names for the game's UTF-8 codec (gamelib/Utf.h): UTF-8 to UTF-16 with
// one U+FFFD for each maximal ill-formed part, and UTF-16 to UTF-8 with a surrogate without
// its partner as U+FFFD.
std::u16string Utf8ToWide(const std::string& bytes);
std::string WideToUtf8(const std::u16string& text);

// The lines of a text file's bytes: a leading UTF-8 byte-order mark is skipped only when
// present; lines end at LF, and one CR right before the LF (or at the very end) is dropped.
// A final line end does not start another line: "a\r\nb\r\n" has two lines, "a\r\n\r\n" two.
std::vector<std::u16string> SplitTextLines(const std::string& bytes);
// The same for files a player may have edited: a lone CR (an old editor's line end) ends a
// line too, so CR, LF and CR LF read alike. "a\rb\r\nc\n" has three lines.
std::vector<std::u16string> SplitTextLinesAnyEnd(const std::string& bytes);
// The lines of SplitTextLines, or none when the bytes hold more than `most`: a damaged file
// with countless line ends is refused after `most` lines, not split whole.
std::vector<std::u16string> SplitTextLinesAtMost(const std::string& bytes, size_t most);
// Hands the lines of SplitTextLines (anyEnd false) or SplitTextLinesAnyEnd (anyEnd true) to
// take one at a time, in order, while it answers true: a long file costs one line at a time.
void ForEachTextLine(const std::string& bytes, bool anyEnd,
                     const std::function<bool(const std::u16string& line)>& take);

// Line end of every file the game writes.
inline constexpr const char* kLineEnd = "\r\n";
// The UTF-8 byte-order mark that starts every file the game writes.
inline constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

// "2023/04/05 06:07:08": year in plain decimal, the other fields two digits each.
std::u16string FormatDateTime(const gamelib::DateTime& date);

// Pieces between occurrences of delimiter, left to right. skipEmpty drops empty pieces
// (the last one too). An empty text gives no pieces; an empty delimiter gives the text whole.
std::vector<std::u16string> SplitString(const std::u16string& text, const std::u16string& delimiter,
                                        bool skipEmpty);
// Every non-overlapping occurrence of from, left to right, replaced by to. An empty from
// leaves the text as it is.
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& from,
                          const std::u16string& to);

// Decimal int of the text's leading number ("-" then digits). 0 when the text is empty, holds
// any character but "-0123456789", holds no number at its start ("-", "--1") or the number is
// outside the int range. "12-3" gives 12.
int SafeStoi(const std::u16string& text);
// The same test and reading for 64-bit values (the read-flag words of the settings file).
int64_t SafeStoll(const std::u16string& text);
// Leading floating number ("-", digits, "." and digits) truncated toward zero. 0 when the
// text is empty, holds any character but ".-0123456789", holds no number, or the value is
// outside the int range.
int SafeStof(const std::u16string& text);

// Width in pixels of a text in one font; the layout helpers take it as a function so they can
// be used with any font and tested without one.
using TextWidthFn = std::function<int(const std::u16string&)>;
// Draws one piece of text at a position.
using DrawTextFn = std::function<void(int x, int y, const std::u16string&)>;

// Breaks a text into display lines: a line feed ends a line; a backslash-n pair right at a
// line start is skipped and one standing before the next line feed is dropped; then every
// line is cut, by characters, at the longest prefix whose width is at most maxWidth (a
// backslash-n pair counts as its two visible characters). A line always keeps at least one
// character (never half a surrogate pair), so a width narrower than one character ends too.
// skipEmpty drops the empty line a text ending in a line feed would give.
// width must be additive (a text's width is the sum of its characters' widths, as the
// library's is): each character is measured once, so the time is linear in the text.
std::vector<std::u16string> WrapText(const std::u16string& text, int maxWidth,
                                     const TextWidthFn& width, bool skipEmpty);

// The longest start of the text, in whole characters (never half a surrogate pair), whose
// width is at most maxWidth: the text itself when it fits. A few measures, however long the
// text, for widths that grow with the text, none of them much longer than what is kept.
std::u16string CutToWidth(const std::u16string& text, int maxWidth, const TextWidthFn& width);

// Draws one line piece by piece: line feeds are skipped without breaking the line, and a
// backslash-n pair is shown as its two characters. Pieces advance along x, or along y when
// vertical, by their measured widths.
void DrawStringPieces(int x, int y, const std::u16string& text, bool vertical,
                      const TextWidthFn& width, const DrawTextFn& draw);

// The same in one of the game's fonts (a FontId), measured with the library's string width.
std::vector<std::u16string> WrapText(const std::u16string& text, int maxWidth, int font,
                                     bool skipEmpty);
// The same in one of the game's fonts, measured with the library's string width.
std::u16string CutToWidth(const std::u16string& text, int maxWidth, int font);
// The same in one of the game's fonts with the library's string drawing. The library draws
// horizontally only: a vertical line stacks its pieces downwards by their widths.
void DrawStringPieces(int x, int y, const std::u16string& text, uint32_t color, int font,
                      uint32_t edgeColor, bool vertical);

}  // namespace halvenne
