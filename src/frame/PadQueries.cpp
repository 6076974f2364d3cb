// The pad queries of the saved settings and key assignments.
#include "frame/PadQueries.h"

namespace halvenne {
namespace {

// The library hands names over in buffers of 260 units ending in a zero: a name stops at its
// first zero and holds at most 259 units, never half a surrogate pair.
std::u16string FitNameBuffer(const std::u16string& name) {
    constexpr size_t kMaxUnits = 259;
    std::u16string out = name.substr(0, name.find(u'\0'));
    if (out.size() > kMaxUnits) {
        size_t cut = kMaxUnits;
        if (out[cut - 1] >= 0xD800 && out[cut - 1] <= 0xDBFF) --cut;
        out.resize(cut);
    }
    return out;
}

}  // namespace

int PadQueries::Count() const {
    return count ? count() : 0;
}

void PadQueries::Names(int pad, std::u16string* instanceName, std::u16string* productName) const {
    std::u16string instance, product;
    if (!names || !names(pad, &instance, &product)) {
        instance.clear();
        product.clear();
    }
    *instanceName = CleanPadName(FitNameBuffer(instance));
    *productName = CleanPadName(FitNameBuffer(product));
}

PadQueries& LibraryPadQueries() {
    static PadQueries queries;
    return queries;
}

std::u16string CleanPadName(const std::u16string& name) {
    std::u16string out = name;
    for (char16_t& c : out) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029)
            c = u' ';
    }
    return out;
}

}  // namespace halvenne
