// The data archive's on-disk records: the 64-byte header, file entries, directories and the
// little-endian reads that take them out of a buffer, with the caps on the blocks read from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"

namespace halvenne::archive {

constexpr uint16_t kArchiveMagic = 0x5844;  // the bytes "DX"
constexpr uint16_t kArchiveVersion = 8;
constexpr size_t kArchiveHeaderSize = 64;
constexpr size_t kFileEntrySize = 72;
constexpr size_t kDirectorySize = 32;

// Header flags.
constexpr uint32_t kFlagNoKey = 1;    // nothing is scrambled
constexpr uint32_t kFlagRawHead = 2;  // the head block is stored uncoded

constexpr uint64_t kAttributeDirectory = 0x10;
// A size or offset of all ones: not coded, or no parent.
constexpr uint64_t kNotSet = ~uint64_t(0);
// huffmanKb: the whole stream is Huffman-coded.
constexpr uint8_t kHuffmanWhole = 255;

// No stored block the reader takes in whole, nor anything made from one, is larger than the
// largest data file the game reads; each is also checked against the bytes the file has left.
constexpr uint64_t kMaxArchiveAllocation = gamelib::kMaxDataFileBytes;
// The decoded head holds the names and records of every file and folder, some hundred bytes
// each: room for a hundred thousand files, where the game ships some hundreds. It stays in
// memory as long as the archive is open.
constexpr uint64_t kMaxHeadBlockBytes = uint64_t(16) << 20;
// What one coded entry may unpack to. It is held whole while it is open, and a reader that takes
// a file whole holds a second copy, so it is sized for what the archive holds rather than for
// the largest loose file: the largest picture the game shows, at four bytes a pixel stored
// without compression, with a mebibyte for its file's framing. An hour of music or minutes of
// sound come to less.
constexpr uint64_t kMaxCodedEntryBytes = gamelib::kMaxPicturePixels * 4 + (uint64_t(1) << 20);

// A block sized from what the archive declares, made without being filled: the system gives its
// pages memory only as a read or a decoder writes them, so a stream that declares more than it
// yields costs only what it yields.
struct ArchiveBlock {
    std::unique_ptr<uint8_t[]> bytes;
    uint64_t size = 0;

    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
};

// Makes `block` `size` bytes; false beyond `cap` or when memory is short.
inline bool AllocateArchiveBlock(ArchiveBlock* block, uint64_t size, uint64_t cap) {
    if (size > cap || size > kMaxArchiveAllocation) return false;
    block->bytes.reset(new (std::nothrow) uint8_t[size_t(size)]);
    block->size = block->bytes ? size : 0;
    return block->bytes != nullptr;
}

inline uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t ReadU64(const uint8_t* p) {
    return uint64_t(ReadU32(p)) | (uint64_t(ReadU32(p + 4)) << 32);
}

// True when [offset, offset + size) lies inside [0, limit), with no wrap-around.
inline bool RangeInside(uint64_t offset, uint64_t size, uint64_t limit) {
    return offset <= limit && size <= limit - offset;
}

struct ArchiveHeader {
    uint16_t magic = 0;
    uint16_t version = 0;
    uint32_t headSize = 0;
    uint64_t dataStart = 0;
    uint64_t headPosition = 0;
    uint64_t fileTableOffset = 0;
    uint64_t directoryTableOffset = 0;
    uint32_t codePage = 0;
    uint32_t flags = 0;
    uint8_t huffmanKb = 0;

    static ArchiveHeader Parse(const uint8_t* bytes) {
        ArchiveHeader h;
        h.magic = ReadU16(bytes);
        h.version = ReadU16(bytes + 2);
        h.headSize = ReadU32(bytes + 4);
        h.dataStart = ReadU64(bytes + 8);
        h.headPosition = ReadU64(bytes + 16);
        h.fileTableOffset = ReadU64(bytes + 24);
        h.directoryTableOffset = ReadU64(bytes + 32);
        h.codePage = ReadU32(bytes + 40);
        h.flags = ReadU32(bytes + 44);
        h.huffmanKb = bytes[48];
        return h;
    }
};

struct ArchiveFileEntry {
    uint64_t offset = 0;  // where this record lies in the file table
    uint64_t nameOffset = 0;
    uint64_t attributes = 0;
    uint64_t dataOffset = 0;  // a file: from dataStart; a directory: its record's offset
    uint64_t dataSize = 0;
    uint64_t lzSize = kNotSet;
    uint64_t huffmanSize = kNotSet;

    bool IsDirectory() const { return (attributes & kAttributeDirectory) != 0; }
    bool IsLzCoded() const { return lzSize != kNotSet; }
    bool IsHuffmanCoded() const { return huffmanSize != kNotSet; }

    static ArchiveFileEntry Parse(uint64_t offset, const uint8_t* bytes) {
        ArchiveFileEntry e;
        e.offset = offset;
        e.nameOffset = ReadU64(bytes);
        e.attributes = ReadU64(bytes + 8);
        e.dataOffset = ReadU64(bytes + 40);
        e.dataSize = ReadU64(bytes + 48);
        e.lzSize = ReadU64(bytes + 56);
        e.huffmanSize = ReadU64(bytes + 64);
        return e;
    }
};

struct ArchiveDirectory {
    uint64_t offset = 0;  // where this record lies in the directory table
    uint64_t ownEntryOffset = 0;
    uint64_t parentOffset = kNotSet;
    uint64_t entryCount = 0;
    uint64_t firstEntryOffset = 0;

    static ArchiveDirectory Parse(uint64_t offset, const uint8_t* bytes) {
        ArchiveDirectory d;
        d.offset = offset;
        d.ownEntryOffset = ReadU64(bytes);
        d.parentOffset = ReadU64(bytes + 8);
        d.entryCount = ReadU64(bytes + 16);
        d.firstEntryOffset = ReadU64(bytes + 24);
        return d;
    }
};

}  // namespace halvenne::archive
