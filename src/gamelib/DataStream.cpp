// Reads a data file piece by piece, from a provider's bytes or through the stream operations.
#include "gamelib/DataStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace gamelib {

std::unique_ptr<DataStream> DataStream::Open(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (ReadFromProviders(path, &bytes))
        return FromBytes(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)));
    // The set that opens a file serves it to the end, whatever is installed later.
    const StreamFunctionTable* ops = &InstalledStreamFunctions();
    const StreamHandle h = ops->open(path.c_str(), 0, 1, 0);
    if (h == kNoStream) return nullptr;
    int64_t size = -1;
    if (ops->seek(h, 0, kSeekFromEnd) == 0) size = ops->tell(h);
    if (size < 0 || ops->seek(h, 0, kSeekFromStart) != 0) {
        ops->close(h);
        return nullptr;
    }
    std::unique_ptr<DataStream> s(new DataStream);
    s->ops_ = ops;
    s->handle_ = h;
    s->size_ = size;
    return s;
}

std::unique_ptr<DataStream> DataStream::FromBytes(
    std::shared_ptr<const std::vector<uint8_t>> bytes) {
    std::unique_ptr<DataStream> s(new DataStream);
    s->size_ = int64_t(bytes->size());
    s->bytes_ = std::move(bytes);
    return s;
}

DataStream::~DataStream() {
    if (ops_ && handle_ != kNoStream) ops_->close(handle_);
}

size_t DataStream::Read(void* buffer, size_t size) {
    if (size == 0 || position_ >= size_) return 0;
    size = size_t(std::min<uint64_t>(size, uint64_t(size_ - position_)));
    size_t got = 0;
    if (bytes_) {
        std::memcpy(buffer, bytes_->data() + position_, size);
        got = size;
    } else {
        const int64_t n = ops_->read(buffer, 1, size, handle_);
        got = n > 0 ? size_t(n) : 0;
    }
    position_ += int64_t(got);
    return got;
}

int DataStream::Seek(int64_t offset, int origin) {
    const int64_t base = origin == kSeekFromCurrent ? position_
                         : origin == kSeekFromEnd   ? size_
                                                    : 0;
    if (offset < -base || offset > size_ - base) return -1;
    const int64_t to = base + offset;
    if (!bytes_ && ops_->seek(handle_, to, kSeekFromStart) != 0) return -1;
    position_ = to;
    return 0;
}

bool DataStream::ReadAll(std::vector<uint8_t>* out) {
    // Checked before a byte is read: a huge file in the music's place never fills memory.
    if (uint64_t(size_) > kMaxDataFileBytes || Seek(0, kSeekFromStart) != 0) return false;
    try {
        out->resize(size_t(size_));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return Read(out->data(), out->size()) == out->size();
}

}  // namespace gamelib
