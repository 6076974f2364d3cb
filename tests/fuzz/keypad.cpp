// Feeds arbitrary bytes to the key-assignment reader; whatever it reads must write back stably.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/KeyConfig.h"

namespace {

// A table writes its file when it goes, so these two never go: the run leaves no files behind.
halvenne::KeyConfig& Table(int which) {
    static halvenne::KeyConfig* first = new halvenne::KeyConfig("fuzz-no-such-folder/");
    static halvenne::KeyConfig* second = new halvenne::KeyConfig("fuzz-no-such-folder/");
    return which == 0 ? *first : *second;
}

void Reset(halvenne::KeyConfig& table) {
    table.pads.clear();
    table.keyboard = halvenne::KeyAssignSet();
    table.keyboard.bindings.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halvenne::KeyConfig& first = Table(0);
    halvenne::KeyConfig& second = Table(1);
    Reset(first);
    first.Parse(bytes);
    const std::string written = first.Serialize();
    Reset(second);
    second.Parse(written);
    if (second.pads.size() != first.pads.size() || second.Serialize() != written) __builtin_trap();
    return 0;
}
