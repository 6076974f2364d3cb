// Code-page conversion, strict: bad UTF-8 or a character without a counterpart fails. The
// game's codec reads the UTF-8; iconv holds the tables of the Windows code pages.
#include "platform/CodePageConversion.h"

#include <iconv.h>

#include <cerrno>

#include "gamelib/Utf.h"

namespace halvenne::platform {
namespace {

// The iconv names of the table code pages.
const char* IconvName(unsigned codePage) {
    switch (codePage) {
        case 932:
            return "CP932";
        case 936:
            return "CP936";
        case 949:
            return "CP949";
        case 950:
            return "CP950";
        case 1252:
            return "CP1252";
        default:
            return nullptr;
    }
}

}  // namespace

bool ConvertUtf8ToCodePage(unsigned codePage, const std::string& utf8, std::string* out) {
    std::u16string text;
    if (!gamelib::Utf8ToUtf16Strict(utf8, &text)) return false;
    if (codePage == 65001) {
        *out = utf8;
        return true;
    }
    const char* name = IconvName(codePage);
    if (!name && codePage != 1200 && codePage != 1201) return false;
    // The units as UTF-16 bytes: the result itself for 1200 and 1201, iconv's input for the
    // table code pages.
    const bool bigEndian = codePage == 1201;
    std::string units;
    units.reserve(text.size() * 2);
    for (char16_t u : text) {
        const char low = char(u & 0xFF), high = char(u >> 8);
        units += bigEndian ? high : low;
        units += bigEndian ? low : high;
    }
    if (!name) {
        *out = std::move(units);
        return true;
    }
    iconv_t cd = iconv_open(name, "UTF-16LE");
    if (cd == iconv_t(-1)) return false;
    std::string result;
    // Two bytes out per unit in is as much as any of these code pages needs.
    result.resize(text.size() * 2 + 4);
    char* in = &units[0];
    size_t inLeft = units.size();
    char* to = &result[0];
    size_t toLeft = result.size();
    bool ok = iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1) &&
              iconv(cd, nullptr, nullptr, &to, &toLeft) != size_t(-1) && inLeft == 0;
    iconv_close(cd);
    if (!ok) return false;
    result.resize(result.size() - toLeft);
    *out = std::move(result);
    return true;
}

}  // namespace halvenne::platform
