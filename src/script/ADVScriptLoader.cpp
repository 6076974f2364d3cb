// Reads script lines into chunks: keyword lookup, field splitting and record building.
#include "script/ADVScriptLoader.h"

#include <cstring>
#include <set>

#include "frame/TextRoutines.h"
#include "script/ADVCommandCode.h"

namespace halvenne {
namespace {

// Milliseconds in the script, seconds in the records, rounded through float on the way: the
// transitions work out their update counts from exactly these values.
float Seconds(const std::u16string& field) {
    return static_cast<float>(static_cast<double>(static_cast<float>(SafeStoi(field))) / 1000.0);
}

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
            const int32_t code = CommandCodeFromKeyword(keyword);
            if (code == kAdvNone) {
                // An unknown command would stop the date where it stands, since no part
                // ever executes it; better to drop it and tell the author.
                warnings.push_back(LineTag(lineNumber) + "unknown command [" + WideToUtf8(keyword) +
                                   "] ignored");
            } else {
                chunks.back().commands.push_back(code);
                StoreCommandArguments(code, fields, chunks.size() - 1);
            }
        }
        keyword.clear();
        fields.clear();
    }
    WarnAboutMissingLabels();
}

void ADVScriptLoader::StoreCommandArguments(int32_t code, const std::vector<std::u16string>& f,
                                            size_t chunkIndex) {
    ADVChunk& chunk = chunks[chunkIndex];
    const size_t n = f.size();
    // A command line always has at least one field; keep the guard for callers that
    // build fields by hand.
    if (n == 0) return;
    switch (code) {
        case kAdvText:
            chunk.textQueue.push_front(f[0]);
            break;
        case kAdvSelectionExp:
            chunk.selectionExpQueue.push_front(f[0]);
            break;
        case kAdvSEPlay:
            chunk.sePlayQueue.push_front(f[0]);
            break;
        case kAdvTempo:
        case kAdvWait:
            chunk.waitQueue.push_front(SafeStoi(f[0]));
            break;
        case kAdvGirlfriendFace:
            chunk.girlfriendFaceQueue.push_front(SafeStoi(f[0]));
            break;
        case kAdvName:
        case kAdvGirlfriendName:
            chunk.speakerName = f[0];
            break;
        case kAdvCharaShow: {
            ADVCharaShowArgs a;
            if (n >= 5) {
                a.slot = SafeStoi(f[0]);
                a.face = SafeStoi(f[1]);
                a.showType = SafeStoi(f[2]);
                a.seconds = Seconds(f[3]);
                a.fileName = f[4];
            } else if (n == 4) {
                a.slot = SafeStoi(f[0]);
                a.face = SafeStoi(f[1]);
                a.showType = SafeStoi(f[2]);
                a.fileName = f[3];
            } else if (n == 3) {
                a.slot = SafeStoi(f[0]);
                a.face = SafeStoi(f[1]);
                a.fileName = f[2];
            } else if (n == 2) {
                a.slot = SafeStoi(f[0]);
                a.fileName = f[1];
            } else {
                a.fileName = f[0];
            }
            chunk.charaShowQueue.push_front(std::move(a));
            break;
        }
        case kAdvCharaFace: {
            ADVCharaFaceArgs a;
            a.first = SafeStoi(f[0]);
            if (n >= 2) a.second = SafeStoi(f[1]);
            chunk.charaFaceQueue.push_front(a);
            break;
        }
        case kAdvCharaDel: {
            ADVCharaDelArgs a;
            a.slot = SafeStoi(f[0]);
            if (n >= 2) a.delType = SafeStoi(f[1]);
            if (n >= 3) a.seconds = Seconds(f[2]);
            chunk.charaDelQueue.push_front(a);
            break;
        }
        case kAdvBG: {
            ADVBGArgs a;
            if (n >= 7) {
                a.x1 = SafeStoi(f[0]);
                a.y1 = SafeStoi(f[1]);
                a.x2 = SafeStoi(f[2]);
                a.y2 = SafeStoi(f[3]);
                a.type = SafeStoi(f[4]);
                a.seconds = Seconds(f[5]);
                a.fileName = f[6];
            } else if (n >= 3) {
                // Short forms keep the whole screen; only the last three fields count.
                a.type = SafeStoi(f[n - 3]);
                a.seconds = Seconds(f[n - 2]);
                a.fileName = f[n - 1];
            } else if (n == 2) {
                a.type = SafeStoi(f[0]);
                a.fileName = f[1];
            } else {
                a.fileName = f[0];
            }
            chunk.bgQueue.push_front(std::move(a));
            break;
        }
        case kAdvSelectionAdd: {
            ADVSelectionAddArgs a;
            a.caption = f[0];
            if (n >= 4) {
                a.conditions = f[1];
                a.effects = f[2];
                a.label = f[3];
            } else if (n == 3) {
                a.effects = f[1];
                a.label = f[2];
            } else if (n == 2) {
                a.label = f[1];
            } else {
                a.label = f[0];
            }
            chunk.selectionAddQueue.push_front(std::move(a));
            break;
        }
        case kAdvMusicPlay:
        case kAdvMusicPlayMiddle: {
            ADVMusicPlayArgs a;
            if (n >= 3) {
                a.value = SafeStoi(f[0]);
                a.seconds = Seconds(f[1]);
                a.fileName = f[2];
                if (code == kAdvMusicPlayMiddle && n >= 4) a.startSample = SafeStoll(f[3]);
            } else if (n == 2) {
                a.value = SafeStoi(f[0]);
                a.fileName = f[1];
            } else {
                a.fileName = f[0];
            }
            chunk.musicPlayQueue.push_front(std::move(a));
            break;
        }
        case kAdvMusicStop: {
            ADVMusicStopArgs a;
            a.value = SafeStoi(f[0]);
            if (n >= 2) a.seconds = Seconds(f[1]);
            if (n >= 4) {
                a.first = SafeStoll(f[2]);
                a.second = SafeStoll(f[3]);
            } else if (n == 3) {
                a.second = SafeStoll(f[2]);
            }
            chunk.musicStopQueue.push_front(a);
            break;
        }
        case kAdvJump: {
            ADVJumpArgs a;
            if (n == 3) {
                a.conditions = f[0];
                a.effects = f[1];
                a.label = f[2];
            } else if (n == 2) {
                a.conditions = f[0];
                a.label = f[1];
            } else {
                a.label = f[0];
            }
            chunk.jumpQueue.push_front(std::move(a));
            break;
        }
        case kAdvGirlfriendShow: {
            ADVGirlfriendShowArgs a;
            a.face = SafeStoi(f[0]);
            if (n >= 2) a.showType = SafeStoi(f[1]);
            if (n >= 3) a.seconds = Seconds(f[2]);
            chunk.girlfriendShowQueue.push_front(a);
            break;
        }
        case kAdvGirlfriendDel: {
            ADVGirlfriendDelArgs a;
            a.delType = SafeStoi(f[0]);
            a.seconds = n == 2 ? Seconds(f[1]) : 1.0f;
            chunk.girlfriendDelQueue.push_front(a);
            break;
        }
        case kAdvLabel: {
            ADVLabelPosition& p = labels[f[0]];
            p.chunk = static_cast<uint32_t>(chunkIndex);
            p.command = static_cast<uint32_t>(chunk.commands.size() - 1);
            break;
        }
        default:
            break;
    }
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
