// Beginning, reading and seeking an entry stream: coded entries are decoded whole at the start,
// plain ones are read and unscrambled on demand.
#include "archive/EntryStream.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "archive/ArchiveDecoders.h"

namespace halvenne::archive {
namespace {

// A partly Huffman-coded stream: only the first and last huffmanKb KiB went through the
// coder, and the middle follows the Huffman stream as it is.
bool IsPartlyCoded(uint64_t sizeBeforeHuffman, uint8_t huffmanKb) {
    return huffmanKb != kHuffmanWhole && sizeBeforeHuffman > uint64_t(huffmanKb) * 2048;
}

// The bytes the entry occupies in the archive from its data position; false when the sizes
// cannot describe a stream.
bool StoredSize(const ArchiveFileEntry& e, uint8_t huffmanKb, uint64_t* stored) {
    const uint64_t beforeHuffman = e.IsLzCoded() ? e.lzSize : e.dataSize;
    if (!e.IsHuffmanCoded()) {
        *stored = beforeHuffman;
        return true;
    }
    uint64_t middle = 0;
    if (IsPartlyCoded(beforeHuffman, huffmanKb))
        middle = beforeHuffman - uint64_t(huffmanKb) * 2048;
    if (e.huffmanSize > kNotSet - middle) return false;
    *stored = e.huffmanSize + middle;
    return true;
}

}  // namespace

bool EntryStream::ReadStored(uint64_t fileOffset, uint64_t keyPosition, uint8_t* to,
                             uint64_t size) {
    if (ownFile_->ReadAt(fileOffset, to, size) != size) return false;
    if (keyed_) ApplyArchiveKey(to, size, keyPosition, key_);
    return true;
}

int EntryStream::BeginEntryStream(ArchiveFileSystem& files, OpenedArchive& archive,
                                  const std::string& innerPath) {
    EndEntryStream();
    ArchiveFileEntry entry;
    ArchiveDirectory directory;
    if (!archive.FindFileEntry(innerPath, &entry, &directory)) return -1;
    const ArchiveHeader& h = archive.header();
    uint64_t stored = 0;
    ownFile_ = files.Open(archive.path());
    // The archive must hold every stored byte of the entry.
    bool ok = ownFile_ && StoredSize(entry, h.huffmanKb, &stored) &&
              RangeInside(h.dataStart, entry.dataOffset, ownFile_->Size()) &&
              RangeInside(h.dataStart + entry.dataOffset, stored, ownFile_->Size());
    if (ok && !archive.noKey()) {
        std::string keyString;
        ok = archive.BuildFileKeyString(directory, entry, &keyString);
        key_ = DeriveArchiveKey(keyString);
        keyed_ = true;
    }
    if (ok) {
        dataPosition_ = h.dataStart + entry.dataOffset;
        coded_ = entry.IsLzCoded() || entry.IsHuffmanCoded();
        if (coded_) decoded_ = archive.DecodedEntry(directory, entry);
        if (coded_ && !decoded_) {
            auto decoded = std::make_shared<ArchiveBlock>();
            ok = Decode(entry, h.huffmanKb, decoded.get());
            if (ok) {
                decoded_ = decoded;
                archive.ShareDecodedEntry(directory, entry, decoded_);
            }
        }
        size_ = int64_t(entry.dataSize);  // within the file when plain, within the cap if coded
    }
    if (!ok) {
        EndEntryStream();
        return -1;
    }
    return 0;
}

bool EntryStream::Decode(const ArchiveFileEntry& e, uint8_t huffmanKb, ArchiveBlock* decoded) {
    // The stored bytes lie inside the file (checked at the start). Every decoded size is held to
    // the entry's cap and to what its coded bytes can unpack to before a block is made for it.
    const uint64_t dataSize = e.dataSize;
    const uint64_t beforeHuffman = e.IsLzCoded() ? e.lzSize : dataSize;
    if (dataSize > kMaxCodedEntryBytes ||
        (e.IsLzCoded() && beforeHuffman > LongestLzStream(dataSize)))
        return false;
    const uint64_t mostBeforeHuffman = LongestLzStream(kMaxCodedEntryBytes);
    ArchiveBlock pre;  // the bytes before Huffman coding
    if (e.IsHuffmanCoded()) {
        const bool partly = IsPartlyCoded(beforeHuffman, huffmanKb);
        const uint64_t end = uint64_t(huffmanKb) * 1024;
        ArchiveBlock scratch;
        if (!AllocateArchiveBlock(&scratch, e.huffmanSize, kMaxArchiveAllocation) ||
            !ReadStored(dataPosition_, dataSize, scratch.data(), scratch.size) ||
            DecodeHuffman(scratch.data(), scratch.size, nullptr, 0) !=
                int64_t(partly ? 2 * end : beforeHuffman) ||
            !AllocateArchiveBlock(&pre, beforeHuffman, mostBeforeHuffman))
            return false;
        if (!partly) {
            if (DecodeHuffman(scratch.data(), scratch.size, pre.data(), pre.size) !=
                int64_t(beforeHuffman))
                return false;
        } else {
            // The coded ends decode back to back; the last part moves to the end, and the raw
            // middle is read in between.
            uint8_t* to = pre.data();
            if (DecodeHuffman(scratch.data(), scratch.size, to, 2 * end) != int64_t(2 * end))
                return false;
            std::memmove(to + beforeHuffman - end, to + end, size_t(end));
            if (!ReadStored(dataPosition_ + e.huffmanSize, dataSize + e.huffmanSize, to + end,
                            beforeHuffman - 2 * end))
                return false;
        }
    } else if (!AllocateArchiveBlock(&pre, beforeHuffman, mostBeforeHuffman) ||
               !ReadStored(dataPosition_, dataSize, pre.data(), pre.size)) {
        return false;
    }
    if (!e.IsLzCoded()) {
        *decoded = std::move(pre);
        return true;
    }
    return DecodeLz(pre.data(), pre.size, nullptr, 0) == int64_t(dataSize) &&
           AllocateArchiveBlock(decoded, dataSize, kMaxCodedEntryBytes) &&
           DecodeLz(pre.data(), pre.size, decoded->data(), dataSize) == int64_t(dataSize);
}

int EntryStream::BeginPlainStream(ArchiveFileSystem& files, const std::string& path) {
    EndEntryStream();
    ownFile_ = files.Open(path);
    if (!ownFile_ || ownFile_->Size() > uint64_t(INT64_MAX)) {
        EndEntryStream();
        return -1;
    }
    size_ = int64_t(ownFile_->Size());
    return 0;
}

int64_t EntryStream::ReadEntryStream(void* destination, uint64_t size) {
    if (atEnd_) return 0;
    if (position_ >= size_) {
        atEnd_ = true;
        return 0;
    }
    size = std::min<uint64_t>(size, uint64_t(size_ - position_));
    if (size == 0) return 0;
    uint64_t got = size;
    if (coded_) {
        std::memcpy(destination, decoded_->data() + position_, size_t(size));
    } else {
        got = ownFile_->ReadAt(dataPosition_ + uint64_t(position_), destination, size);
        if (keyed_)
            ApplyArchiveKey(static_cast<uint8_t*>(destination), got,
                            uint64_t(size_) + uint64_t(position_), key_);
    }
    // A file cut short after the start ends the stream where its bytes end.
    atEnd_ = got < size;
    position_ += int64_t(got);
    return int64_t(got);
}

int EntryStream::SeekEntryStream(int64_t offset, int origin) {
    const int64_t base = origin == 1 ? position_ : origin == 2 ? size_ : 0;
    // base lies in 0..size, so neither side can overflow.
    if (offset < 0)
        position_ = offset < -base ? 0 : base + offset;
    else
        position_ = offset > size_ - base ? size_ : base + offset;
    atEnd_ = false;
    return 0;
}

void EntryStream::EndEntryStream() {
    ownFile_.reset();
    decoded_.reset();
    coded_ = keyed_ = atEnd_ = false;
    key_ = ArchiveKey{};
    dataPosition_ = 0;
    size_ = position_ = 0;
}

}  // namespace halvenne::archive
