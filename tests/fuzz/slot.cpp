// Feeds arbitrary bytes to the couple-data slot reader; what it accepts must write back stably.
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/CoupleData.h"

namespace {

// Copies each field that the slot reader fills into a fresh CoupleData, so a parsed record can be
// written back through the same serializer the game uses.
halvenne::CoupleData FromRecord(const halvenne::CoupleSlotRecord& r) {
    halvenne::CoupleData couple;
    couple.heroName = r.heroName;
    couple.girlfriendName = r.girlfriendName;
    couple.hair = r.hair;
    couple.body = r.body;
    couple.nose = r.nose;
    couple.mouth = r.mouth;
    couple.frontHair = r.frontHair;
    couple.eye = r.eye;
    couple.intimacy = r.intimacy;
    couple.hand = r.hand;
    couple.horb = r.horb;
    return couple;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    halvenne::CoupleSlotRecord record;
    // Bytes the reader rejects end the run quietly; only accepted input has to round-trip.
    if (!halvenne::ParseCoupleSlot(bytes, 2, record)) return 0;
    const std::string written = FromRecord(record).SerializeSlot(std::nullopt);
    halvenne::CoupleSlotRecord again;
    // What was written must parse again and reproduce the same bytes, otherwise the trap makes the
    // fuzzer report the input.
    if (!halvenne::ParseCoupleSlot(written, 2, again)) __builtin_trap();
    if (FromRecord(again).SerializeSlot(std::nullopt) != written) __builtin_trap();
    return 0;
}
