// Writing one of the game's UTF-8 text files: gathered in memory, then safely replaced in one go.
#pragma once

#include <string>

namespace halvenne {

// Collects a file's content (starting with the UTF-8 byte-order mark, lines ended by CR LF)
// and writes it with Commit through a temporary file in the target's folder that is renamed
// over the target, so the old file stays whole whatever fails. Nothing touches the disk
// before Commit.
class u8ofstream {
  public:
    explicit u8ofstream(std::string path);

    // Appends the text as UTF-8 (lone surrogates become U+FFFD) and CR LF.
    void WriteLine(const std::u16string& text);
    // Appends bytes that are already UTF-8 and CR LF.
    void WriteLine(const std::string& utf8);

    // Creates the target's folder when missing, then replaces the file. false, with the
    // reason, on any failure; the old file is then unchanged and no temporary file is left.
    bool Commit(std::string* error = nullptr);

    const std::string& path() const { return path_; }
    const std::string& bytes() const { return bytes_; }

  private:
    std::string path_;
    std::string bytes_;
};

}  // namespace halvenne
