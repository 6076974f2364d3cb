// The pad queries of the saved settings and key assignments.
#include "frame/PadQueries.h"

namespace halvenne {

int PadQueries::Count() const {
    return count ? count() : 0;
}

void PadQueries::Names(int pad, std::u16string* instanceName, std::u16string* productName) const {
    std::u16string instance, product;
    if (!names || !names(pad, &instance, &product)) {
        instance.clear();
        product.clear();
    }
    *instanceName = CleanPadName(instance);
    *productName = CleanPadName(product);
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
