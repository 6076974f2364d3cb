// Reading one of the game's UTF-8 text files line by line.
#include "frame/u8ifstream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <locale>
#include <streambuf>

#include "frame/TextRoutines.h"
#include "gamelib/FileAccess.h"

namespace halvenne {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

ssize_t ReadAt(int fd, char* into, size_t bytes, off_t at) {
    ssize_t got;
    do {
        got = ::pread(fd, into, bytes, at);
    } while (got < 0 && errno == EINTR);
    return got;
}

}  // namespace

// Reads the descriptor it owns front to back through a buffer, up to its stop: all a line
// reader needs.
class u8ifstream::FileBuffer : public std::streambuf {
  public:
    FileBuffer(int fd, uint64_t left) : fd_(fd), left_(left) {}
    ~FileBuffer() override { ::close(fd_); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    bool cut() const { return cut_; }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (left_ == 0) {
            // At the stop: whether the file goes on behind it is looked at once.
            if (!atStop_) {
                atStop_ = true;
                char next;
                cut_ = Read(&next, 1) == 1;
            }
            return traits_type::eof();
        }
        const ssize_t n = Read(bytes_, size_t(std::min<uint64_t>(sizeof bytes_, left_)));
        if (n <= 0) return traits_type::eof();
        left_ -= uint64_t(n);
        setg(bytes_, bytes_, bytes_ + n);
        return traits_type::to_int_type(*gptr());
    }

  private:
    ssize_t Read(char* into, size_t bytes) {
        ssize_t n;
        do {
            n = ::read(fd_, into, bytes);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    int fd_;
    uint64_t left_;  // bytes still to be read before the stop
    bool atStop_ = false;
    bool cut_ = false;
    char bytes_[64 * 1024];
};

u8ifstream::u8ifstream(const std::string& path, uint64_t maxBytes) : std::istream(nullptr) {
    imbue(std::locale::classic());
    const int fd = gamelib::OpenRegularFile(path);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return;
    }
    // The mark is looked at in place, so a file without one is read from its first byte.
    char head[3] = {0, 0, 0};
    uint64_t start = 0;
    if (ReadAt(fd, head, sizeof head, 0) == 3 && std::string(head, 3) == kUtf8Bom) {
        ::lseek(fd, 3, SEEK_SET);
        start = 3;
    }
    // A stop inside a character moves back to where that character starts: the bytes after a
    // lead byte continue it.
    uint64_t stop = std::max(start, maxBytes);
    if (maxBytes < UINT64_MAX && stop > start) {
        char c;
        for (int back = 0; back < 3 && stop > start; ++back) {
            if (ReadAt(fd, &c, 1, off_t(stop)) != 1 || !IsContinuationByte(c)) break;
            --stop;
        }
    }
    buffer_ = std::make_unique<FileBuffer>(fd, stop - start);
    rdbuf(buffer_.get());
}

u8ifstream::~u8ifstream() = default;

bool u8ifstream::cut() const {
    return buffer_ && buffer_->cut();
}

bool u8ifstream::ReadLine(std::u16string* line) {
    std::string bytes;
    if (!std::getline(*this, bytes)) return false;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    *line = Utf8ToWide(bytes);
    return true;
}

}  // namespace halvenne
