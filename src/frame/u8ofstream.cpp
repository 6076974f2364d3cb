// Writing one of the game's UTF-8 text files through a safe replace.
#include "frame/u8ofstream.h"

#include <filesystem>

#include "frame/TextRoutines.h"
#include "platform/SafeReplace.h"

namespace halvenne {

// The content starts as the byte-order mark, so a committed file carries it even when no line was
// written.
u8ofstream::u8ofstream(std::string path) : path_(std::move(path)), bytes_(kUtf8Bom) {}

void u8ofstream::WriteLine(const std::u16string& text) {
    WriteLine(WideToUtf8(text));
}

void u8ofstream::WriteLine(const std::string& utf8) {
    bytes_ += utf8;
    bytes_ += kLineEnd;
}

bool u8ofstream::Commit(std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // A bare file name has an empty parent, so no folder is created; a failed EnsureFolder stops
    // before any replace.
    if (!folder.empty() && !platform::EnsureFolder(folder.string(), error)) return false;
    return platform::SafeReplaceFile(path_, bytes_, error);
}

}  // namespace halvenne
