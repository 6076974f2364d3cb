// Feeds arbitrary bytes to the key-assignment reader; whatever it reads must write back stably.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/KeyConfig.h"

namespace {

// A folder that is never created, so the tables load nothing.
const std::string kNowhere = "fuzz-no-such-folder/";

// A table with no bindings at all, so only the parsed text fills it.
void Reset(halvenne::KeyConfig& table) {
    table.pads.clear();
    table.keyboard = halvenne::KeyAssignSet();
    table.keyboard.bindings.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halvenne::KeyConfig first(kNowhere);
    halvenne::KeyConfig second(kNowhere);
    Reset(first);
    first.Parse(bytes);
    const std::string written = first.Serialize();
    Reset(second);
    second.Parse(written);
    if (second.pads.size() != first.pads.size() || second.Serialize() != written) __builtin_trap();
    return 0;
}
