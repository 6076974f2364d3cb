// The script's keyword table: each command's code, the fields its line takes and where the
// record made of them goes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/ADVChunk.h"
#include "script/ADVCommandCode.h"

namespace halvenne {

// What a command line leaves in its chunk besides its code.
enum class ADVArgDestination {
    kNone,         // nothing: the command takes no arguments
    kQueue,        // one record pushed into the queue of its cursor kind
    kSpeakerName,  // the chunk's speaker name
    kLabel,        // the label table: its first field names the label
};

struct ADVCommandLayout {
    const char16_t* keyword = u"";
    ADVCommandCode code = kAdvNone;
    ADVArgDestination destination = ADVArgDestination::kNone;
    // The queue the records go to (kQueue), else kCursorNone.
    ADVCursorKind queue = kCursorNone;
    // Builds what the line's fields say, following the table's form for their count, and
    // stores it in the chunk (kQueue, kSpeakerName); empty for the others.
    std::function<void(ADVChunk&, const std::vector<std::u16string>&)> store;
};

// Every keyword of the script, in code order from code 1.
const std::vector<ADVCommandLayout>& ADVCommandTable();
// The row of a keyword (exact, case-sensitive), or of a code; null when there is none.
const ADVCommandLayout* FindCommandLayout(const std::u16string& keyword);
const ADVCommandLayout* CommandLayoutOfCode(int32_t code);

}  // namespace halvenne
