// One archive image put through the stream operations the way the game uses them: shared by the
// mutation sweep and the fuzz target.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveFileAccess.h"
#include "archive/ArchiveFileSystem.h"

namespace archivetest {

// The folder the image is put beside, as "/data/img.dat", and the names looked up in it.
constexpr const char* kExerciseNames[] = {"a.png",       "sub/b.wav", "SUB/C.OGG",
                                          "missing.png", "sub",       "sub/"};

// What a lookup gave: nothing, or the bytes read.
struct ExerciseResult {
    bool opened = false;
    std::string bytes;
};

// Opens every name through the archive-aware operations, reads it whole (also by the picture
// loader's seek to the end, tell and seek back, and once more after a seek into the middle)
// and closes it. Reads stop by themselves: each read either moves on or ends the file.
inline std::map<std::string, ExerciseResult> ExerciseArchiveImage(const uint8_t* data,
                                                                  size_t size) {
    using namespace halvenne::archive;
    auto files = std::make_shared<MemoryFileSystem>();
    files->Add("/data/img.dat", std::vector<uint8_t>(data, data + size));
    SetArchiveFileSystem(files);
    SetArchiveExtension("dat");
    const gamelib::StreamFunctionTable& ops = ArchiveStreamFunctions();
    std::map<std::string, ExerciseResult> results;
    for (const char* name : kExerciseNames) {
        ExerciseResult& r = results[name];
        const gamelib::StreamHandle h =
            ops.open((std::string("/data/img/") + name).c_str(), 0, 1, 0);
        if (h == gamelib::kNoStream) continue;
        r.opened = true;
        ops.seek(h, 0, gamelib::kSeekFromEnd);
        const int64_t length = ops.tell(h);
        ops.seek(h, 0, gamelib::kSeekFromStart);
        char buffer[509];  // an odd size, so reads straddle the key's 7-byte groups
        // Room for all of it at once: the largest allocation stays the size the archive gave,
        // which the fuzz target's limit on allocations holds to the archive's caps.
        r.bytes.reserve(size_t(length > 0 ? length : 0) + 16);
        int64_t n;
        while ((n = ops.read(buffer, 1, sizeof buffer, h)) > 0) r.bytes.append(buffer, size_t(n));
        if (int64_t(r.bytes.size()) != length) r.bytes += "<short>";
        ops.seek(h, length / 2, gamelib::kSeekFromStart);
        while (ops.read(buffer, 7, sizeof buffer / 7, h) > 0) {
        }
        if (ops.eof(h) == 0 && ops.read(buffer, 1, 1, h) != 0) r.bytes += "<no end>";
        ops.close(h);
    }
    SetArchiveFileSystem(nullptr);
    return results;
}

}  // namespace archivetest
