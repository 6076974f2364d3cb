// Turns the bytes of the script file into chunks, command records and the label table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/SafeReplace.h"
#include "script/ADVChunk.h"
#include "script/ADVCommandLayout.h"

namespace halvenne {

// Where a Label stands: its chunk and the index of the Label command in that chunk.
struct ADVLabelPosition {
    uint32_t chunk = 0;
    uint32_t command = 0;
};

using ADVLabelTable = std::unordered_map<std::u16string, ADVLabelPosition>;

// What a script may hold. A real date's script is a few megabytes of a few tens of thousands of
// chunks, each a page of the date of well under a kilobyte; these bounds leave room for many
// times that, and keep what the loaded script costs in memory to a small multiple of the file.
//
// The file itself: its every byte may become a record several times its size (an empty Jump
// line of seven bytes is a record of three texts, near a hundred bytes).
constexpr uint64_t kMaxScriptBytes = uint64_t(8) << 20;
// Chunks ("#" lines): an empty chunk costs near two hundred bytes, against its two bytes of
// file; and every chunk may take a read flag in the settings, which must stay far below the
// size the settings' reader takes (25 flags a line of at most ten bytes).
constexpr size_t kMaxScriptChunks = 100000;
static_assert(kMaxScriptChunks / 25 * 10 < platform::kMaxPlayerFileBytes / 4,
              "the read flags of every chunk fit the settings file many times over");
// Commands in one chunk, one page of the date: its lists of records grow while the chunk is read,
// and for a moment hold their old block beside the new one.
constexpr size_t kMaxChunkCommands = 4096;
// Warnings written out: a damaged script may have a problem on every line, and a million lines
// on stderr tell the author no more than the first hundred.
constexpr size_t kMaxScriptWarnings = 100;

// One pass over the script text. Every "#" line opens exactly one chunk, empty or not, so
// chunk numbers match the "#" lines (read flags and the suspend save count on that).
// Problems the author should hear about (unknown keywords, labels nothing defines, a choice
// whose cost is no number, a SelectionStandby with no choice to wait for) are collected in
// warnings; the loader fails on content only past the bounds above.
class ADVScriptLoader {
  public:
    // Parses a whole file: a leading UTF-8 byte-order mark is skipped when present, lines
    // end with LF or CR LF, and a last line without its line end still counts. false, with
    // nothing kept but the warnings and the reason in refusal, when the script passes one of
    // the bounds above or a quit signal arrives before the end.
    bool Parse(const uint8_t* data, size_t size);

    // Examines one line. A "#" line adds 1 to chunkCounter and empties keyword and fields;
    // a command line ("[" first, a "]" somewhere, a non-empty keyword) sets both, the fields
    // cut at every "," with empty pieces kept (the last one too unless dropEmptyLast);
    // any other line leaves keyword and fields as they were.
    static void ParseScriptLine(const std::u16string& line, int64_t& chunkCounter,
                                std::u16string& keyword, std::vector<std::u16string>& fields,
                                bool dropEmptyLast);

    std::vector<ADVChunk> chunks;
    ADVLabelTable labels;
    // Human-readable notes, one per problem, naming the line where it has one; after the first
    // kMaxScriptWarnings, one last line says that more were left out.
    std::vector<std::string> warnings;
    // Why Parse gave the script up; empty when it did not.
    std::string refusal;

  private:
    // Stores what a command line's fields say in the chunk (its record, the speaker name) or
    // registers its label, as the keyword table lays out.
    void StoreCommandArguments(const ADVCommandLayout& command,
                               const std::vector<std::u16string>& fields, size_t chunkIndex);
    // Warns about a choice whose cost is no number, and a SelectionStandby with no SelectionAdd
    // before it in its chunk; choicesWaiting counts the SelectionAdd lines between them.
    void CheckChoice(int32_t code, size_t lineNumber, size_t& choicesWaiting);
    void WarnAboutMissingLabels();
    // Adds a warning while there is room; false once the warnings are full.
    bool Warn(std::string text);
    // Gives the script up: everything built so far goes.
    bool Refuse(std::string reason);

    bool warningsCut_ = false;
};

}  // namespace halvenne
