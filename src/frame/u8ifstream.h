// Reading one of the game's UTF-8 text files line by line.
#pragma once

#include <fstream>
#include <string>

namespace halvenne {

// A byte stream over a file, positioned past the UTF-8 byte-order mark when the file starts
// with one (a file without it is read from its first byte). When the file cannot be opened
// or is not a regular file (a FIFO, a device, a folder) the stream is failed; readers then
// keep their defaults. Never throws.
class u8ifstream : public std::ifstream {
  public:
    explicit u8ifstream(const std::string& path);

    // The next line as UTF-16: the LF is consumed, one CR before it (or at the end of the
    // last line) dropped, bad UTF-8 becomes U+FFFD. false at the end of the file; a final
    // line end does not start an empty line.
    bool ReadLine(std::u16string* line);
};

}  // namespace halvenne
