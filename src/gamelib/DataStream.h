// One open data file read piece by piece, for the music that is decoded while it plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/FileAccess.h"

namespace gamelib {

// Either the bytes a provider gave, or a handle of the stream operations that opened it (the
// handle is closed with the stream). One thread at a time; the sound thread may be that one.
class DataStream {
  public:
    // Providers first, then the installed stream operations; null when neither has the file.
    static std::unique_ptr<DataStream> Open(const std::string& path);
    static std::unique_ptr<DataStream> FromBytes(std::shared_ptr<const std::vector<uint8_t>> bytes);
    ~DataStream();
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    // Bytes read (0 at the end or on a failure).
    size_t Read(void* buffer, size_t size);
    // Like fseek, but a position outside 0..size is refused. 0 on success, -1 otherwise.
    int Seek(int64_t offset, int origin);
    int64_t Tell() const { return position_; }
    int64_t Size() const { return size_; }
    // Everything from the start; false when a read falls short or the file is larger than
    // kMaxDataFileBytes.
    bool ReadAll(std::vector<uint8_t>* out);

  private:
    DataStream() = default;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    const StreamFunctionTable* ops_ = nullptr;
    StreamHandle handle_ = kNoStream;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

}  // namespace gamelib
