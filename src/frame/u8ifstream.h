// Reading one of the game's UTF-8 text files line by line.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace halvenne {

// A byte stream over a file, positioned past the UTF-8 byte-order mark when the file starts
// with one (a file without it is read from its first byte). The file is opened through the
// library's checked open: when it cannot be opened or is not a regular file (a FIFO, a device,
// a folder) the stream is failed, never waiting in the open; readers then keep their defaults.
// Never throws.
class u8ifstream : public std::istream {
  public:
    // Reads no more than maxBytes of the file (the mark included): a reader that keeps what it
    // reads stays bounded however large the file has grown. The stop falls where a character
    // starts, so a cut never leaves half a character behind.
    explicit u8ifstream(const std::string& path, uint64_t maxBytes = UINT64_MAX);
    ~u8ifstream() override;

    bool is_open() const { return buffer_ != nullptr; }
    // true once the reading stopped at maxBytes with more of the file behind it.
    bool cut() const;

    // The next line as UTF-16: the LF is consumed, one CR before it (or at the end of the
    // last line) dropped, bad UTF-8 becomes U+FFFD. false at the end of the file; a final
    // line end does not start an empty line.
    bool ReadLine(std::u16string* line);

  private:
    class FileBuffer;
    std::unique_ptr<FileBuffer> buffer_;
};

}  // namespace halvenne
