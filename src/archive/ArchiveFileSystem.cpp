// Real files through the library's plain stream operations, and files held in memory.
#include "archive/ArchiveFileSystem.h"

#include <algorithm>
#include <cstring>

#include "gamelib/FileAccess.h"

namespace halvenne::archive {
namespace {

class PlainReadOnlyFile : public ReadOnlyFile {
  public:
    PlainReadOnlyFile(gamelib::StreamHandle handle, uint64_t size) : handle_(handle), size_(size) {}
    ~PlainReadOnlyFile() override { gamelib::PlainStreamFunctions().close(handle_); }
    uint64_t Size() const override { return size_; }
    // Seeks before every read because the plain handle keeps a single position. An offset at or
    // past the size, a failed seek or a failed read gives 0. The read is clamped to the bytes
    // left, so with size_ 10, offset 8 and size 5 it asks for 2.
    uint64_t ReadAt(uint64_t offset, void* buffer, uint64_t size) override {
        const gamelib::StreamFunctionTable& ops = gamelib::PlainStreamFunctions();
        if (offset >= size_ || ops.seek(handle_, int64_t(offset), gamelib::kSeekFromStart) != 0)
            return 0;
        const int64_t n = ops.read(buffer, 1, size_t(std::min(size, size_ - offset)), handle_);
        return n > 0 ? uint64_t(n) : 0;
    }

  private:
    gamelib::StreamHandle handle_;
    uint64_t size_;
};

class PlainFileSystem : public ArchiveFileSystem {
  public:
    std::unique_ptr<ReadOnlyFile> Open(const std::string& path) override {
        const gamelib::StreamFunctionTable& ops = gamelib::PlainStreamFunctions();
        const gamelib::StreamHandle h = ops.open(path.c_str(), 0, 1, 0);
        if (h == gamelib::kNoStream) return nullptr;
        int64_t size = -1;
        // The size comes from seeking to the end and telling. If either fails, the handle is
        // closed and null returned, so every file handed out has a known size.
        if (ops.seek(h, 0, gamelib::kSeekFromEnd) == 0) size = ops.tell(h);
        if (size < 0) {
            ops.close(h);
            return nullptr;
        }
        return std::make_unique<PlainReadOnlyFile>(h, uint64_t(size));
    }
    std::string CurrentDirectory() override {
        std::vector<char> buffer(4096);
        // Doubles the buffer while getDir reports failure: 4096, 8192, up to 1 MiB. Past that it
        // gives up and returns "/".
        while (gamelib::PlainStreamFunctions().getDir(buffer.data(), buffer.size()) != 0) {
            if (buffer.size() >= (size_t(1) << 20)) return "/";
            buffer.resize(buffer.size() * 2);
        }
        return buffer.data();
    }
};

class MemoryReadOnlyFile : public ReadOnlyFile {
  public:
    // The bytes are shared, not owned, so a later Add for the same path leaves files already
    // opened reading the old bytes.
    explicit MemoryReadOnlyFile(std::shared_ptr<const std::vector<uint8_t>> bytes)
        : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_->size(); }
    uint64_t ReadAt(uint64_t offset, void* buffer, uint64_t size) override {
        // With size 0 the buffer is left untouched.
        if (offset >= bytes_->size() || size == 0) return 0;
        const uint64_t n = std::min<uint64_t>(size, bytes_->size() - offset);
        std::memcpy(buffer, bytes_->data() + offset, size_t(n));
        return n;
    }

  private:
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

}  // namespace

std::shared_ptr<ArchiveFileSystem> RealFileSystem() {
    // Every caller gets the same instance, which is built once on first use.
    static const std::shared_ptr<ArchiveFileSystem> real = std::make_shared<PlainFileSystem>();
    return real;
}

void MemoryFileSystem::Add(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated path replaces the earlier bytes.
    files_[path] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

std::unique_ptr<ReadOnlyFile> MemoryFileSystem::Open(const std::string& path) {
    // The lock covers only the lookup; the returned file reads its shared bytes without it.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(path);
    if (it == files_.end()) return nullptr;
    return std::make_unique<MemoryReadOnlyFile>(it->second);
}

}  // namespace halvenne::archive
