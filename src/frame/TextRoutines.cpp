// Shared text routines: UTF-8 conversion, line splitting, guarded numbers, dates and text layout.
#include "frame/TextRoutines.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/Utf.h"

namespace halvenne {
namespace {

bool OnlyChars(const std::u16string& text, const char* allowed) {
    for (char16_t c : text) {
        bool found = false;
        for (const char* a = allowed; *a; ++a) {
            if (c == static_cast<char16_t>(*a)) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

// The leading "-digits" of a text as a 64-bit value; false when there is none or it overflows.
bool LeadingInteger(const std::u16string& text, int64_t* value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    const size_t firstDigit = i;
    uint64_t magnitude = 0;
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        uint64_t digit = text[i] - u'0';
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
        ++i;
    }
    if (i == firstDigit) return false;
    *value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

std::u16string Ascii(const char* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back(static_cast<char16_t>(*s));
    return out;
}

std::u16string TwoDigits(int v) {
    std::u16string s = Ascii(std::to_string(v).c_str());
    return v < 10 ? u"0" + s : s;
}

}  // namespace

std::u16string Utf8ToWide(const std::string& bytes) {
    return gamelib::Utf8ToUtf16(bytes);
}

std::string WideToUtf8(const std::u16string& text) {
    return gamelib::Utf16ToUtf8(text);
}

void ForEachTextLine(const std::string& bytes, bool anyEnd,
                     const std::function<bool(const std::u16string& line)>& take) {
    size_t start = 0;
    if (bytes.compare(0, 3, kUtf8Bom) == 0) start = 3;
    while (start < bytes.size()) {
        if (anyEnd) {
            const size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
            if (!take(Utf8ToWide(bytes.substr(start, end - start)))) return;
            start = end + 1;
            if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++start;
            continue;
        }
        size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = bytes.size();
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        if (!take(Utf8ToWide(bytes.substr(start, stop - start))) || last) return;
        start = end + 1;
    }
}

std::vector<std::u16string> SplitTextLinesAtMost(const std::string& bytes, size_t most) {
    std::vector<std::u16string> lines;
    bool tooMany = false;
    ForEachTextLine(bytes, false, [&](const std::u16string& line) {
        tooMany = lines.size() == most;
        if (!tooMany) lines.push_back(line);
        return !tooMany;
    });
    if (tooMany) lines.clear();
    return lines;
}

std::vector<std::u16string> SplitTextLines(const std::string& bytes) {
    return SplitTextLinesAtMost(bytes, std::numeric_limits<size_t>::max());
}

std::vector<std::u16string> SplitTextLinesAnyEnd(const std::string& bytes) {
    std::vector<std::u16string> lines;
    ForEachTextLine(bytes, true, [&lines](const std::u16string& line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

std::u16string FormatDateTime(const gamelib::DateTime& date) {
    return Ascii(std::to_string(date.year).c_str()) + u"/" + TwoDigits(date.month) + u"/" +
           TwoDigits(date.day) + u" " + TwoDigits(date.hour) + u":" + TwoDigits(date.minute) +
           u":" + TwoDigits(date.second);
}

std::vector<std::u16string> SplitString(const std::u16string& text, const std::u16string& delimiter,
                                        bool skipEmpty) {
    std::vector<std::u16string> pieces;
    if (text.empty()) return pieces;
    if (delimiter.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(delimiter, pos);
        std::u16string piece =
            text.substr(pos, found == std::u16string::npos ? std::u16string::npos : found - pos);
        if (!(skipEmpty && piece.empty())) pieces.push_back(std::move(piece));
        if (found == std::u16string::npos) break;
        pos = found + delimiter.size();
    }
    return pieces;
}

std::u16string ReplaceAll(const std::u16string& text, const std::u16string& from,
                          const std::u16string& to) {
    if (from.empty()) return text;
    std::u16string out;
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(from, pos);
        if (found == std::u16string::npos) break;
        out.append(text, pos, found - pos);
        out += to;
        pos = found + from.size();
    }
    out.append(text, pos, std::u16string::npos);
    return out;
}

int64_t SafeStoll(const std::u16string& text) {
    if (text.empty() || !OnlyChars(text, "-0123456789")) return 0;
    int64_t value = 0;
    return LeadingInteger(text, &value) ? value : 0;
}

int SafeStoi(const std::u16string& text) {
    int64_t value = SafeStoll(text);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

int SafeStof(const std::u16string& text) {
    if (text.empty() || !OnlyChars(text, ".-0123456789")) return 0;
    std::string number;
    size_t i = 0;
    if (text[i] == u'-') number.push_back(static_cast<char>(text[i++]));
    bool digits = false;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        number.push_back(static_cast<char>(text[i++]));
        digits = true;
    }
    if (i < text.size() && text[i] == u'.') {
        number.push_back('.');
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            number.push_back(static_cast<char>(text[i++]));
            digits = true;
        }
    }
    if (!digits) return 0;
    float value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc()) return 0;
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return 0;
    return static_cast<int>(value);
}

std::vector<std::u16string> WrapText(const std::u16string& text, int maxWidth,
                                     const TextWidthFn& width, bool skipEmpty) {
    static const std::u16string kPair = u"\\n";
    // Every search below starts at c, which only moves forward: the next line feed and the
    // next pair are found again only once c has passed them, so a text is searched once.
    size_t c = 0;
    size_t feed = text.find(u'\n');
    size_t pair = text.find(kPair);
    auto advanceTo = [&](size_t position) {
        c = position;
        if (feed != std::u16string::npos && feed < c) feed = text.find(u'\n', c);
        if (pair != std::u16string::npos && pair < c) pair = text.find(kPair, c);
    };

    std::vector<std::u16string> lines;
    bool atLineStart = true;
    // Text that would join a line when none exists yet starts the first line instead.
    auto lastLine = [&]() -> std::u16string& {
        if (lines.empty()) lines.emplace_back();
        return lines.back();
    };
    while (feed != std::u16string::npos) {
        if (atLineStart) {
            atLineStart = false;
            if (pair == c) {
                advanceTo(c + kPair.size());
                continue;
            }
            lines.emplace_back();
        }
        if (pair < feed) {
            lastLine().append(text, c, pair - c);
            advanceTo(pair + kPair.size());
        } else {
            lastLine().append(text, c, feed - c);
            advanceTo(feed + 1);
            atLineStart = true;
        }
    }
    const size_t restStart = std::min(c, text.size());
    if (atLineStart && !(restStart == text.size() && skipEmpty)) lines.emplace_back();
    if (!lines.empty()) lines.back().append(text, restStart, std::u16string::npos);

    // Each character is measured once and the line's width kept as a running sum: the
    // library's string width is the sum of its characters' advances, so this finds the same
    // longest fitting prefix as measuring every prefix would, in time linear in the text.
    std::vector<std::u16string> fitted;
    fitted.reserve(lines.size());
    for (const std::u16string& line : lines) {
        const size_t length = line.size();
        size_t start = 0;
        int64_t run = 0;
        for (size_t i = 0; i < length;) {
            // Never cut between the halves of a surrogate pair.
            const size_t unit = i + 1 < length && gamelib::IsHighSurrogate(line[i]) &&
                                        gamelib::IsLowSurrogate(line[i + 1])
                                    ? 2
                                    : 1;
            const int64_t w = width(line.substr(i, unit));
            if (i > start && run + w > maxWidth) {
                fitted.push_back(line.substr(start, i - start));
                start = i;
                run = 0;
            }
            run += w;
            i += unit;
            if (i == start + unit && run > maxWidth && i < length) {
                // Not even one character fits: it gets a line of its own all the same.
                fitted.push_back(line.substr(start, unit));
                start = i;
                run = 0;
            }
        }
        fitted.push_back(line.substr(start));
    }
    return fitted;
}

std::u16string CutToWidth(const std::u16string& text, int maxWidth, const TextWidthFn& width) {
    // Where each character ends.
    std::vector<size_t> ends;
    for (size_t i = 0; i < text.size();) {
        gamelib::NextCodePoint(text, &i);
        ends.push_back(i);
    }
    // Starts of 1, 2, 4, ... characters are measured until one is too wide: a text far longer
    // than its room is measured, and its glyphs made, only about twice as far as it shows.
    // Measuring it whole would make a glyph, and open a face, for every one of its characters.
    size_t fits = 0, tooWide = 0;  // in characters
    for (size_t count = 1; tooWide == 0; count *= 2) {
        if (count >= ends.size()) {
            if (width(text) <= maxWidth) return text;
            tooWide = ends.size();
        } else if (width(text.substr(0, ends[count - 1])) > maxWidth) {
            tooWide = count;
        } else {
            fits = count;
        }
    }
    // The longest fitting start between the two is searched by halves.
    while (tooWide - fits > 1) {
        const size_t middle = fits + (tooWide - fits) / 2;
        if (width(text.substr(0, ends[middle - 1])) <= maxWidth)
            fits = middle;
        else
            tooWide = middle;
    }
    return text.substr(0, fits == 0 ? 0 : ends[fits - 1]);
}

void DrawStringPieces(int x, int y, const std::u16string& text, bool vertical,
                      const TextWidthFn& width, const DrawTextFn& draw) {
    int offset = 0;
    auto put = [&](const std::u16string& piece) {
        if (piece.empty()) return;
        if (vertical) {
            draw(x, y + offset, piece);
        } else {
            draw(x + offset, y, piece);
        }
        offset += width(piece);
    };
    size_t pos = 0;
    for (;;) {
        const size_t feed = text.find(u'\n', pos);
        const size_t pair = text.find(u"\\n", pos);
        if (feed == std::u16string::npos && pair == std::u16string::npos) break;
        if (feed < pair) {
            put(text.substr(pos, feed - pos));
            pos = feed + 1;
        } else {
            put(text.substr(pos, pair - pos) + u"\\");
            put(u"n");
            pos = pair + 2;
        }
    }
    // A line in one piece, as most are, is drawn as it is.
    if (pos == 0)
        put(text);
    else
        put(text.substr(pos));
}

std::vector<std::u16string> WrapText(const std::u16string& text, int maxWidth, int font,
                                     bool skipEmpty) {
    const gamelib::SharedFont handle = GetFontHandle(font);
    return WrapText(
        text, maxWidth,
        [&handle](const std::u16string& piece) { return gamelib::GetStringWidth(piece, handle); },
        skipEmpty);
}

std::u16string CutToWidth(const std::u16string& text, int maxWidth, int font) {
    const gamelib::SharedFont handle = GetFontHandle(font);
    return CutToWidth(text, maxWidth, [&handle](const std::u16string& piece) {
        return gamelib::GetStringWidth(piece, handle);
    });
}

void DrawStringPieces(int x, int y, const std::u16string& text, uint32_t color, int font,
                      uint32_t edgeColor, bool vertical) {
    // What the drawing needs, in one place: a callback holding only a reference to it is kept
    // inside the std::function, with nothing taken from the heap (text is drawn every frame).
    const struct {
        gamelib::SharedFont handle;
        uint32_t color, edgeColor;
    } pen{GetFontHandle(font), color, edgeColor};
    DrawStringPieces(
        x, y, text, vertical,
        [&pen](const std::u16string& piece) { return gamelib::GetStringWidth(piece, pen.handle); },
        [&pen](int px, int py, const std::u16string& piece) {
            gamelib::DrawString(px, py, piece, pen.color, pen.handle, pen.edgeColor);
        });
}

}  // namespace halvenne
