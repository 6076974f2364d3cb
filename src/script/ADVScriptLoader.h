// Turns the bytes of the script file into chunks, command records and the label table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/ADVChunk.h"
#include "script/ADVCommandLayout.h"

namespace halvenne {

// Where a Label stands: its chunk and the index of the Label command in that chunk.
struct ADVLabelPosition {
    uint32_t chunk = 0;
    uint32_t command = 0;
};

using ADVLabelTable = std::unordered_map<std::u16string, ADVLabelPosition>;

// One pass over the script text. Every "#" line opens exactly one chunk, empty or not, so
// chunk numbers match the "#" lines (read flags and the suspend save count on that).
// Problems the author should hear about (unknown keywords, labels nothing defines) are
// collected in warnings; the loader itself never fails on content.
class ADVScriptLoader {
  public:
    // Parses a whole file: a leading UTF-8 byte-order mark is skipped when present, lines
    // end with LF or CR LF, and a last line without its line end still counts.
    void Parse(const uint8_t* data, size_t size);

    // Examines one line. A "#" line adds 1 to chunkCounter and empties keyword and fields;
    // a command line ("[" first, a "]" somewhere, a non-empty keyword) sets both, the fields
    // cut at every "," with empty pieces kept (the last one too unless dropEmptyLast);
    // any other line leaves keyword and fields as they were.
    static void ParseScriptLine(const std::u16string& line, int64_t& chunkCounter,
                                std::u16string& keyword, std::vector<std::u16string>& fields,
                                bool dropEmptyLast);

    std::vector<ADVChunk> chunks;
    ADVLabelTable labels;
    // Human-readable notes, one per problem, naming the line where it has one.
    std::vector<std::string> warnings;

  private:
    // Stores what a command line's fields say in the chunk (its record, the speaker name) or
    // registers its label, as the keyword table lays out.
    void StoreCommandArguments(const ADVCommandLayout& command,
                               const std::vector<std::u16string>& fields, size_t chunkIndex);
    void WarnAboutMissingLabels();
};

}  // namespace halvenne
