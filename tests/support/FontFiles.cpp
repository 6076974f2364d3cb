// The demo font taken apart into its tables, one of them spoiled, and put together again.
#include "support/FontFiles.h"

#include <cstdint>
#include <map>

#include "gamelib/Font.h"
#include "support/TestSupport.h"

namespace testsupport {
namespace {

// The tables of a TrueType file by tag.
using Tables = std::map<std::string, std::string>;

uint32_t Read32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
uint16_t Read16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1]));
}
void Put32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char(v >> (24 - 8 * i));
}
void Put16(std::string& b, size_t at, uint16_t v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

Tables TablesOf(const std::string& file) {
    Tables tables;
    if (file.size() < 12) return tables;
    const size_t count = Read16(file, 4);
    for (size_t i = 0; i < count && 12 + 16 * (i + 1) <= file.size(); ++i) {
        const size_t record = 12 + 16 * i;
        const uint32_t offset = Read32(file, record + 8), length = Read32(file, record + 12);
        if (offset > file.size() || length > file.size() - offset) continue;
        tables[file.substr(record, 4)] = file.substr(offset, length);
    }
    return tables;
}

// A file of the tables, each on a four-byte boundary, with extraRecords more directory records
// after theirs that name a stretch of the directory itself.
std::string FileOf(const Tables& tables, size_t extraRecords = 0) {
    const size_t records = tables.size() + extraRecords;
    const size_t directory = 12 + 16 * records;
    std::string head(directory, '\0');
    Put32(head, 0, 0x00010000);
    Put16(head, 4, uint16_t(records));
    std::string body;
    size_t record = 12;
    for (const auto& [tag, bytes] : tables) {
        head.replace(record, 4, tag);
        Put32(head, record + 8, uint32_t(directory + body.size()));
        Put32(head, record + 12, uint32_t(bytes.size()));
        record += 16;
        body += bytes;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    for (size_t i = 0; i < extraRecords; ++i, record += 16) {
        Put32(head, record, 0x7A000000u + uint32_t(i));  // tags no table has
        Put32(head, record + 8, 0);
        Put32(head, record + 12, 16);
    }
    return head + body;
}

}  // namespace

std::string FontFileWith(FontFault fault) {
    if (fault == FontFault::kLatinOnly)
        return ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    Tables t = TablesOf(ReadFile(DemoDataPath("data/Koruri-Regular.ttf")));
    for (const char* tag : {"glyf", "loca", "cmap", "post", "head", "maxp", "hhea", "cvt "})
        if (!t.count(tag)) return std::string();
    const auto zero = [&t](const char* tag) { t[tag].assign(t[tag].size(), '\0'); };
    switch (fault) {
        case FontFault::kOutlinesZeroed:
            zero("glyf");
            break;
        case FontFault::kIndexPointingNowhere: {
            // Long offsets (the demo font's index format), rising past the outlines' end.
            std::string& loca = t["loca"];
            const uint32_t end = uint32_t(t["glyf"].size());
            for (size_t at = 0; at + 4 <= loca.size(); at += 4)
                Put32(loca, at, end + 4 * uint32_t(at / 4 + 1));
            break;
        }
        case FontFault::kCharacterMapEmptied:
            zero("cmap");
            break;
        case FontFault::kCharacterMapAndNamesLost:
            zero("cmap");
            zero("post");
            break;
        case FontFault::kOutlinesWithoutInk: {
            // Each glyph keeps its metrics, and its outline spans a box of half an em; but the
            // second contour runs back over the first, so that the two cancel wherever they
            // overlap and the bitmap is all blank. The index in long offsets (the demo font's).
            const uint16_t em = Read16(t["head"], 18);
            const int16_t xs[] = {int16_t(em / 10), int16_t(em / 10), int16_t(em / 2),
                                  int16_t(em / 2)};
            const int16_t ys[] = {0, int16_t(em / 2), int16_t(em / 2), 0};
            std::string glyph(10 + 2 * 2 + 2 + 8 + 2 * 8 + 2 * 8, '\0');
            Put16(glyph, 0, 2);  // contours
            Put16(glyph, 2, uint16_t(xs[0]));
            Put16(glyph, 4, uint16_t(ys[0]));
            Put16(glyph, 6, uint16_t(xs[2]));
            Put16(glyph, 8, uint16_t(ys[1]));
            Put16(glyph, 10, 3);  // last point of each contour
            Put16(glyph, 12, 7);
            // No instructions; every point on the curve, each coordinate a 16-bit step.
            for (size_t i = 0; i < 8; ++i) glyph[16 + i] = 1;
            int16_t x = 0, y = 0;
            for (size_t i = 0; i < 8; ++i) {
                const size_t k = i < 4 ? i : 7 - i;  // clockwise, then back counter-clockwise
                Put16(glyph, 24 + 2 * i, uint16_t(xs[k] - x));
                Put16(glyph, 40 + 2 * i, uint16_t(ys[k] - y));
                x = xs[k];
                y = ys[k];
            }
            const size_t glyphs = Read16(t["maxp"], 4);
            std::string& loca = t["loca"];
            loca.assign(4 * (glyphs + 1), '\0');
            for (size_t i = 0; i <= glyphs; ++i) Put32(loca, 4 * i, uint32_t(i * glyph.size()));
            t["glyf"].clear();
            for (size_t i = 0; i < glyphs; ++i) t["glyf"] += glyph;
            break;
        }
        case FontFault::kControlValuesToTheCap: {
            // Control values of 100, filling the file to the largest the game registers.
            size_t others = 12 + 16 * t.size();
            for (const auto& [tag, bytes] : t)
                if (tag != "cvt ") others += (bytes.size() + 3) / 4 * 4;
            std::string values((gamelib::kMaxFontFileBytes - others) / 4 * 4, '\0');
            for (size_t at = 1; at < values.size(); at += 2) values[at] = 100;
            t["cvt "] = values;
            break;
        }
        case FontFault::kTablesByTheThousand:
            return FileOf(t, 65535 - t.size());
        case FontFault::kCountsClaimedToTheTop: {
            // The glyph count and every maximum of the profile, then the metrics count.
            std::string& maxp = t["maxp"];
            for (size_t at = 4; at + 2 <= maxp.size(); at += 2) Put16(maxp, at, 0xFFFF);
            Put16(t["hhea"], 34, 0xFFFF);
            break;
        }
        case FontFault::kOutlinesSixtyEmsWide:
            Put16(t["head"], 18, 16);  // units per em
            break;
        case FontFault::kLatinOnly:
            break;
    }
    return FileOf(t);
}

}  // namespace testsupport
