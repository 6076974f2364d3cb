// The file operations the archive layer reads through: real files by default, memory buffers in
// tests and the fuzz target.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace halvenne::archive {

// One read-only file. Each reader of a file has its own, so reads need no lock.
class ReadOnlyFile {
  public:
    virtual ~ReadOnlyFile() = default;
    virtual uint64_t Size() const = 0;
    // Bytes read from `offset` on: fewer than asked only at the end or on an error.
    virtual uint64_t ReadAt(uint64_t offset, void* buffer, uint64_t size) = 0;
};

class ArchiveFileSystem {
  public:
    virtual ~ArchiveFileSystem() = default;
    // Null when the path is no readable regular file. Thread-safe.
    virtual std::unique_ptr<ReadOnlyFile> Open(const std::string& path) = 0;
    // The folder relative paths start from, as an absolute path.
    virtual std::string CurrentDirectory() = 0;
};

// The real files, through the game library's plain file access.
std::shared_ptr<ArchiveFileSystem> RealFileSystem();

// Files held in memory under absolute paths; the current folder is "/".
class MemoryFileSystem : public ArchiveFileSystem {
  public:
    void Add(const std::string& path, std::vector<uint8_t> bytes);
    std::unique_ptr<ReadOnlyFile> Open(const std::string& path) override;
    std::string CurrentDirectory() override { return "/"; }

  private:
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files_;
};

}  // namespace halvenne::archive
