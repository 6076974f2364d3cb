// Reading one of the game's UTF-8 text files line by line.
#include "frame/u8ifstream.h"

#include <unistd.h>

#include <cerrno>
#include <locale>
#include <streambuf>

#include "frame/TextRoutines.h"
#include "gamelib/FileAccess.h"

namespace halvenne {

// Reads the descriptor it owns front to back through a buffer: all a line reader needs.
class u8ifstream::FileBuffer : public std::streambuf {
  public:
    explicit FileBuffer(int fd) : fd_(fd) {}
    ~FileBuffer() override { ::close(fd_); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        ssize_t n;
        do {
            n = ::read(fd_, bytes_, sizeof bytes_);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return traits_type::eof();
        setg(bytes_, bytes_, bytes_ + n);
        return traits_type::to_int_type(*gptr());
    }

  private:
    int fd_;
    char bytes_[64 * 1024];
};

u8ifstream::u8ifstream(const std::string& path) : std::istream(nullptr) {
    imbue(std::locale::classic());
    const int fd = gamelib::OpenRegularFile(path);
    if (fd < 0) {
        setstate(std::ios::failbit);
        return;
    }
    // The mark is looked at in place, so a file without one is read from its first byte.
    char head[3] = {0, 0, 0};
    ssize_t got;
    do {
        got = ::pread(fd, head, sizeof head, 0);
    } while (got < 0 && errno == EINTR);
    if (got == 3 && std::string(head, 3) == kUtf8Bom) ::lseek(fd, 3, SEEK_SET);
    buffer_ = std::make_unique<FileBuffer>(fd);
    rdbuf(buffer_.get());
}

u8ifstream::~u8ifstream() = default;

bool u8ifstream::ReadLine(std::u16string* line) {
    std::string bytes;
    if (!std::getline(*this, bytes)) return false;
    if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
    *line = Utf8ToWide(bytes);
    return true;
}

}  // namespace halvenne
