// Feeds arbitrary bytes to the settings reader; whatever it accepts must write back stably.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/SystemData.h"

namespace {

// A folder that is never created, so the records load nothing.
const std::string kNowhere = "fuzz-no-such-folder/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halvenne::SystemData first(kNowhere);
    first.Parse(bytes);
    const std::string written = first.Serialize();
    halvenne::SystemData second(kNowhere);
    if (!second.Parse(written) || second.rejectedOnLoad() || second.Serialize() != written) {
        __builtin_trap();
    }
    return 0;
}
