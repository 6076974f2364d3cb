// Reads script lines into chunks: field splitting, keyword lookup and label registration.
#include "script/ADVScriptLoader.h"

#include <cstring>
#include <set>
#include <tuple>

#include "frame/TextRoutines.h"
#include "gamelib/System.h"
#include "script/ADVCommandCode.h"
#include "script/ADVCommandLayout.h"
#include "script/ADVCondition.h"

namespace halvenne {
namespace {

std::string LineTag(size_t lineNumber) {
    return "data/script.dat:" + std::to_string(lineNumber) + ": ";
}

// A name from the script as a warning shows it: a line of stray bytes is no keyword, and its
// start says enough.
std::string Shown(const std::u16string& name) {
    constexpr size_t kShownChars = 40;
    if (name.size() <= kShownChars) return WideToUtf8(name);
    size_t cut = kShownChars;
    if (name[cut - 1] >= 0xD800 && name[cut - 1] < 0xDC00) --cut;  // whole pairs only
    return WideToUtf8(name.substr(0, cut)) + "...";
}

// A finished chunk gives back what its lists took beyond their records: the loaded script is
// only ever read.
void Trim(ADVChunk& chunk) {
    chunk.commands.shrink_to_fit();
    std::apply([&chunk](auto... queue) { ((chunk.*queue).shrink_to_fit(), ...); }, kADVChunkQueues);
}

}  // namespace

void ADVScriptLoader::ParseScriptLine(const std::u16string& line, int64_t& chunkCounter,
                                      std::u16string& keyword, std::vector<std::u16string>& fields,
                                      bool dropEmptyLast) {
    if (line.empty()) return;
    if (line[0] == u'#') {
        ++chunkCounter;
        keyword.clear();
        fields.clear();
        return;
    }
    if (line[0] != u'[') return;
    const size_t close = line.find(u']');
    if (close == std::u16string::npos || close == 1) return;
    keyword.assign(line, 1, close - 1);
    fields.clear();
    size_t start = close + 1;
    for (;;) {
        const size_t comma = line.find(u',', start);
        if (comma == std::u16string::npos) {
            if (!(dropEmptyLast && start == line.size())) fields.emplace_back(line, start);
            break;
        }
        fields.emplace_back(line, start, comma - start);
        start = comma + 1;
    }
}

bool ADVScriptLoader::Parse(const uint8_t* data, size_t size) {
    chunks.clear();
    labels.clear();
    warnings.clear();
    refusal.clear();
    warningsCut_ = false;

    size_t start = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) start = 3;

    // The chunks are counted before any is made: a script with too many costs nothing, and the
    // list is made once at its size rather than grown (and moved) a step at a time.
    size_t chunkLines = 0;
    for (size_t pos = start; pos < size;) {
        if (data[pos] == '#' && ++chunkLines > kMaxScriptChunks)
            return Refuse("data/script.dat: more than " + std::to_string(kMaxScriptChunks) +
                          " chunks (\"#\" lines)");
        const void* lf = std::memchr(data + pos, '\n', size - pos);
        pos = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - data) + 1 : size;
    }
    chunks.reserve(chunkLines);

    // Line by line rather than through a list of every line: a long script then stays
    // within the cache while it is read. Only "#" and "[" lines can mean anything; the others
    // are passed over unread.
    int64_t chunkCounter = -1;
    std::u16string keyword;
    std::vector<std::u16string> fields;
    std::string bytes;
    std::u16string line;
    // SelectionAdd lines since the chunk began or its last SelectionStandby.
    size_t choicesWaiting = 0;
    size_t pos = start;
    for (size_t lineNumber = 1; pos < size; ++lineNumber) {
        // A quit signal ends the load here; the game then ends through its shutdown.
        if (gamelib::QuitSignalArrived())
            return Refuse("data/script.dat: the load stopped at a quit signal");
        const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(data + pos, '\n', size - pos));
        const size_t end = lf ? static_cast<size_t>(lf - data) : size;
        size_t stop = end;
        if (stop > pos && data[stop - 1] == '\r') --stop;  // CR LF files read as LF files
        const size_t from = pos;
        pos = end + 1;

        if (data[from] == '#') {
            if (!chunks.empty()) Trim(chunks.back());
            ++chunkCounter;
            chunks.emplace_back();
            choicesWaiting = 0;
            continue;
        }
        // Command lines before the first chunk are dropped.
        if (data[from] != '[' || chunks.empty()) continue;

        bytes.assign(reinterpret_cast<const char*>(data) + from, stop - from);
        line = Utf8ToWide(bytes);
        ParseScriptLine(line, chunkCounter, keyword, fields, false);
        if (!keyword.empty()) {
            const ADVCommandLayout* command = FindCommandLayout(keyword);
            if (!command) {
                // An unknown command would stop the date where it stands, since no part
                // ever executes it; better to drop it and tell the author.
                Warn(LineTag(lineNumber) + "unknown command [" + Shown(keyword) + "] ignored");
            } else {
                if (chunks.back().commands.size() == kMaxChunkCommands)
                    return Refuse(LineTag(lineNumber) + "chunk " +
                                  std::to_string(chunks.size() - 1) + " has more than " +
                                  std::to_string(kMaxChunkCommands) + " commands");
                chunks.back().commands.push_back(command->code);
                StoreCommandArguments(*command, fields, chunks.size() - 1);
                CheckChoice(command->code, lineNumber, choicesWaiting);
            }
        }
        keyword.clear();
        fields.clear();
    }
    if (!chunks.empty()) Trim(chunks.back());
    WarnAboutMissingLabels();
    return true;
}

bool ADVScriptLoader::Warn(std::string text) {
    if (warnings.size() < kMaxScriptWarnings) {
        warnings.push_back(std::move(text));
        return true;
    }
    if (!warningsCut_) {
        warningsCut_ = true;
        warnings.push_back("data/script.dat: more warnings left out; the first " +
                           std::to_string(kMaxScriptWarnings) + " are above");
    }
    return false;
}

bool ADVScriptLoader::Refuse(std::string reason) {
    chunks.clear();
    chunks.shrink_to_fit();
    labels.clear();
    refusal = std::move(reason);
    return false;
}

void ADVScriptLoader::StoreCommandArguments(const ADVCommandLayout& command,
                                            const std::vector<std::u16string>& fields,
                                            size_t chunkIndex) {
    ADVChunk& chunk = chunks[chunkIndex];
    if (command.destination == ADVArgDestination::kLabel) {
        // A command line always has a field; the guard is for callers that build them by hand.
        if (fields.empty()) return;
        ADVLabelPosition& p = labels[fields[0]];
        p.chunk = static_cast<uint32_t>(chunkIndex);
        p.command = static_cast<uint32_t>(chunk.commands.size() - 1);
        return;
    }
    if (command.store) command.store(chunk, fields);
}

void ADVScriptLoader::CheckChoice(int32_t code, size_t lineNumber, size_t& choicesWaiting) {
    if (code == kAdvSelectionAdd) {
        ++choicesWaiting;
        // The newest record stands first in its queue.
        const std::u16string& conditions = chunks.back().selectionAddQueue[0].conditions;
        int cost = 0;
        if (!ADVCondition::ReadCost(conditions, &cost))
            Warn(LineTag(lineNumber) + "the cost in \"" + Shown(conditions) +
                 "\" is not a number in range; the choice can never be taken");
    } else if (code == kAdvSelectionStandby) {
        // The date would wait there with nothing to press; it goes on past it instead.
        if (choicesWaiting == 0)
            Warn(LineTag(lineNumber) +
                 "[SelectionStandby] with no [SelectionAdd] before it "
                 "in its chunk is passed over");
        choicesWaiting = 0;
    }
}

void ADVScriptLoader::WarnAboutMissingLabels() {
    // In script order, each missing name once, until the warnings are full.
    std::set<std::u16string> reported;
    const auto check = [&](const std::u16string& name) {
        if (labels.count(name) || reported.count(name)) return true;
        reported.insert(name);
        return Warn("data/script.dat: no Label defines \"" + Shown(name) + "\"");
    };
    for (const ADVChunk& chunk : chunks) {
        // The queues read newest first: their last index is the chunk's first record.
        for (size_t i = chunk.jumpQueue.size(); i-- > 0;)
            if (!check(chunk.jumpQueue[i].label)) return;
        for (size_t i = chunk.selectionAddQueue.size(); i-- > 0;)
            if (!check(chunk.selectionAddQueue[i].label)) return;
    }
}

}  // namespace halvenne
