// Code-page conversion through iconv, strict: a character without a counterpart fails.
#include "platform/CodePageConversion.h"

#include <iconv.h>

#include <cerrno>

namespace halvenne::platform {
namespace {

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
        case 1200:
            return "UTF-16LE";
        case 1201:
            return "UTF-16BE";
        default:
            return nullptr;
    }
}

}  // namespace

bool ConvertUtf8ToCodePage(unsigned codePage, const std::string& utf8, std::string* out) {
    const char* name = IconvName(codePage);
    if (!name) {
        if (codePage != 65001) return false;
        *out = utf8;
        return true;
    }
    iconv_t cd = iconv_open(name, "UTF-8");
    if (cd == iconv_t(-1)) return false;
    std::string result;
    // Four bytes out per byte in is more than any of these code pages needs.
    result.resize(utf8.size() * 4 + 4);
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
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
