// The read state of one file inside an archive (or of a plain file the archive layer opened in
// its place): position, end flag, its own file handle and, for a coded entry, its decoded bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"
#include "archive/OpenedArchive.h"

namespace halvenne::archive {

// Only its owner uses a stream, so reads take no lock; what it needs of the archive is copied
// at the start.
class EntryStream {
  public:
    EntryStream() = default;
    EntryStream(const EntryStream&) = delete;
    EntryStream& operator=(const EntryStream&) = delete;

    // Finds the entry of `innerPath` (in the archive's code page), opens a file of its own on
    // the archive and, for a coded entry, decodes the whole entry, or shares the bytes another
    // stream of the entry holds. 0, or -1 with nothing held: also when the archive file is too
    // short for the entry, or the entry would unpack beyond its cap.
    int BeginEntryStream(ArchiveFileSystem& files, OpenedArchive& archive,
                         const std::string& innerPath);
    // A plain file read through the same stream operations.
    int BeginPlainStream(ArchiveFileSystem& files, const std::string& path);

    // Bytes read (at most what is left). At the end, or when the file falls short, the end
    // flag is set; a read attempted with it set returns 0.
    int64_t ReadEntryStream(void* destination, uint64_t size);
    // origin 1 from the current position, 2 from the end, anything else from the start; the
    // position is kept within 0..size and the end flag cleared. Returns 0.
    int SeekEntryStream(int64_t offset, int origin);
    int64_t EntryStreamTell() const { return position_; }
    // -1 once the end flag is set, else 0.
    int EntryStreamEof() const { return atEnd_ ? -1 : 0; }
    // 1: no read is ever pending.
    int PollEntryStream() const { return 1; }
    void EndEntryStream();

    int64_t size() const { return size_; }

  private:
    bool Decode(const ArchiveFileEntry& entry, uint8_t huffmanKb, ArchiveBlock* decoded);
    bool ReadStored(uint64_t fileOffset, uint64_t keyPosition, uint8_t* to, uint64_t size);

    std::unique_ptr<ReadOnlyFile> ownFile_;
    std::shared_ptr<const ArchiveBlock> decoded_;  // the whole file, for a coded entry
    bool coded_ = false;
    bool keyed_ = false;
    ArchiveKey key_{};
    uint64_t dataPosition_ = 0;  // where the stored data begins in the file
    int64_t size_ = 0;
    int64_t position_ = 0;
    bool atEnd_ = false;
};

}  // namespace halvenne::archive
