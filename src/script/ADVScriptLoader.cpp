// Reads script lines into chunks: field splitting, keyword lookup and label registration.
#include "script/ADVScriptLoader.h"

#include <cstring>
#include <set>

#include "frame/TextRoutines.h"
#include "script/ADVCommandLayout.h"

namespace halvenne {
namespace {

std::string LineTag(size_t lineNumber) {
    return "data/script.dat:" + std::to_string(lineNumber) + ": ";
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

void ADVScriptLoader::Parse(const uint8_t* data, size_t size) {
    chunks.clear();
    labels.clear();
    warnings.clear();

    // Line by line rather than through a list of every line: a long script then stays
    // within the cache while it is read.
    size_t pos = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) pos = 3;
    int64_t chunkCounter = -1;
    std::u16string keyword;
    std::vector<std::u16string> fields;
    std::string bytes;
    std::u16string line;
    for (size_t lineNumber = 1; pos < size; ++lineNumber) {
        const uint8_t* lf = static_cast<const uint8_t*>(std::memchr(data + pos, '\n', size - pos));
        const size_t end = lf ? static_cast<size_t>(lf - data) : size;
        size_t stop = end;
        if (stop > pos && data[stop - 1] == '\r') --stop;  // CR LF files read as LF files
        bytes.assign(reinterpret_cast<const char*>(data) + pos, stop - pos);
        pos = end + 1;
        line = Utf8ToWide(bytes);

        ParseScriptLine(line, chunkCounter, keyword, fields, false);
        while (chunkCounter >= 0 && static_cast<uint64_t>(chunkCounter) >= chunks.size())
            chunks.emplace_back();

        if (!keyword.empty() && !chunks.empty()) {
            const ADVCommandLayout* command = FindCommandLayout(keyword);
            if (!command) {
                // An unknown command would stop the date where it stands, since no part
                // ever executes it; better to drop it and tell the author.
                warnings.push_back(LineTag(lineNumber) + "unknown command [" + WideToUtf8(keyword) +
                                   "] ignored");
            } else {
                chunks.back().commands.push_back(command->code);
                StoreCommandArguments(*command, fields, chunks.size() - 1);
            }
        }
        keyword.clear();
        fields.clear();
    }
    WarnAboutMissingLabels();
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

void ADVScriptLoader::WarnAboutMissingLabels() {
    std::set<std::u16string> missing;
    for (const ADVChunk& chunk : chunks) {
        for (const ADVJumpArgs& j : chunk.jumpQueue)
            if (!labels.count(j.label)) missing.insert(j.label);
        for (const ADVSelectionAddArgs& s : chunk.selectionAddQueue)
            if (!labels.count(s.label)) missing.insert(s.label);
    }
    for (const std::u16string& name : missing)
        warnings.push_back("data/script.dat: no Label defines \"" + WideToUtf8(name) + "\"");
}

}  // namespace halvenne
