// Opening an archive (header, head block) and walking and searching its directory tree.
#include "archive/OpenedArchive.h"

#include <algorithm>
#include <iterator>

#include "archive/ArchiveDecoders.h"

namespace halvenne::archive {
namespace {

// Steps through the path one whole character of the code page at a time, so only bytes that begin
// a character are tested as separators.
bool HasSeparator(uint32_t codePage, const std::string& path) {
    const auto* p = reinterpret_cast<const uint8_t*>(path.data());
    for (size_t at = 0; at < path.size(); at += CharacterBytes(codePage, p + at, path.size() - at))
        if (IsSeparator(codePage, p + at, path.size() - at)) return true;
    return false;
}

}  // namespace

// Each step needs the one before: the header's code page and head position come first, the tables
// are sized from the decoded head, and the root is the record at offset 0 of the directory table.
// Any failure goes through CloseOpenedArchive, so IsOpen is false again.
int OpenedArchive::OpenArchiveFile(ArchiveFileSystem& files, const std::string& path,
                                   const std::string* keyString) {
    if (IsOpen()) return -1;
    file_ = files.Open(path);
    if (!file_) return -1;
    path_ = path;
    keyString_ = keyString ? *keyString : std::string(DefaultArchiveKeyString);
    // The key is derived from the cut string, and BuildFileKeyString later starts from this same
    // cut string.
    if (keyString_.size() > kMaxKeyStringLength) keyString_.resize(kMaxKeyStringLength);
    key_ = DeriveArchiveKey(keyString_);

    uint8_t raw[kArchiveHeaderSize];
    // A file shorter than the header fails here, before magic or version are looked at.
    bool ok = file_->ReadAt(0, raw, sizeof raw) == sizeof raw;
    if (ok) {
        header_ = ArchiveHeader::Parse(raw);
        ok = header_.magic == kArchiveMagic && header_.version == kArchiveVersion;
    }
    if (ok) {
        codePage_ = CodePageInUse(header_.codePage);
        ok = ReadHeadBlock();
    }
    // LocateTables must run after the head is decoded because each table's end is taken from the
    // head's size; the root lookup fails when the directory table is shorter than one record.
    ok = ok && LocateTables() && DirectoryAt(0, &root_);
    if (!ok) {
        CloseOpenedArchive();
        return -1;
    }
    current_ = root_;
    return 0;
}

// Example: head 1000 bytes, file table at 600, directory table at 300. The name table ends at 300
// (300 bytes), the directory table ends at 600 (300 bytes), and the file table runs to the head's
// end (400 bytes).
bool OpenedArchive::LocateTables() {
    // The header gives only where each table starts, and writers put them in any order: a
    // table runs from its start to the next table's start above it, or to the head's end.
    const uint64_t head = head_.size;
    const uint64_t starts[] = {0, header_.fileTableOffset, header_.directoryTableOffset};
    // A start equal to the head's size is allowed and gives an empty table.
    if (starts[1] > head || starts[2] > head) return false;
    uint64_t* sizes[] = {&nameTableSize_, &fileTableSize_, &directoryTableSize_};
    for (size_t t = 0; t < 3; ++t) {
        uint64_t end = head;
        for (uint64_t other : starts)
            if (other > starts[t] && other < end) end = other;
        *sizes[t] = end - starts[t];
    }
    return true;
}

bool OpenedArchive::ReadHeadBlock() {
    // Every size is checked against the head's cap, the bytes the file has left and what the
    // coded bytes can unpack to, before a block is made for it.
    const uint64_t size = file_->Size();
    const uint64_t headSize = header_.headSize;
    if (headSize > kMaxHeadBlockBytes) return false;
    // A raw head is exactly headSize bytes at headPosition; the key is applied from key position
    // 0.
    if (header_.flags & kFlagRawHead) {
        if (!RangeInside(header_.headPosition, headSize, size) ||
            !AllocateArchiveBlock(&head_, headSize, kMaxHeadBlockBytes))
            return false;
        if (file_->ReadAt(header_.headPosition, head_.data(), head_.size) != head_.size)
            return false;
        if (!noKey()) ApplyArchiveKey(head_.data(), head_.size, 0, key_);
        return true;
    }
    // Coded: Huffman over LZ, from the head's position to the end of the file.
    if (header_.headPosition >= size) return false;
    ArchiveBlock stored, lz;
    if (!AllocateArchiveBlock(&stored, size - header_.headPosition, kMaxArchiveAllocation) ||
        file_->ReadAt(header_.headPosition, stored.data(), stored.size) != stored.size)
        return false;
    if (!noKey()) ApplyArchiveKey(stored.data(), stored.size, 0, key_);
    // Each decoder is called twice: first with no output to learn the result size, then into a
    // block of exactly that size. A second pass that returns a different size fails the open.
    const int64_t lzSize = DecodeHuffman(stored.data(), stored.size, nullptr, 0);
    if (lzSize < 0 || !AllocateArchiveBlock(&lz, uint64_t(lzSize), LongestLzStream(headSize)) ||
        DecodeHuffman(stored.data(), stored.size, lz.data(), lz.size) != lzSize)
        return false;
    // Frees the stored copy before the head block is allocated, so only the LZ stream and the head
    // are held together.
    stored = ArchiveBlock();
    // The LZ stream must unpack to exactly headSize bytes, neither more nor fewer.
    return DecodeLz(lz.data(), lz.size, nullptr, 0) == int64_t(headSize) &&
           AllocateArchiveBlock(&head_, headSize, kMaxHeadBlockBytes) &&
           DecodeLz(lz.data(), lz.size, head_.data(), head_.size) == int64_t(headSize);
}

// Resets every field to its initial value and always returns 0.
int OpenedArchive::CloseOpenedArchive() {
    file_.reset();
    header_ = ArchiveHeader();
    codePage_ = 932;
    head_ = ArchiveBlock();
    // The map holds only weak pointers, so blocks that streams still hold stay alive after this.
    decodedEntries_.clear();
    root_ = current_ = ArchiveDirectory();
    nameTableSize_ = fileTableSize_ = directoryTableSize_ = 0;
    path_.clear();
    key_ = ArchiveKey{};
    keyString_.clear();
    return 0;
}

// The offset is relative to the file table's start; the whole record must lie inside the table.
bool OpenedArchive::FileEntryAt(uint64_t offset, ArchiveFileEntry* out) const {
    if (!RangeInside(offset, kFileEntrySize, fileTableSize_)) return false;
    *out = ArchiveFileEntry::Parse(offset, head_.data() + header_.fileTableOffset + offset);
    return true;
}

bool OpenedArchive::DirectoryAt(uint64_t offset, ArchiveDirectory* out) const {
    if (!RangeInside(offset, kDirectorySize, directoryTableSize_)) return false;
    *out = ArchiveDirectory::Parse(offset, head_.data() + header_.directoryTableOffset + offset);
    return true;
}

// Null both when the pair was never shared and when every stream holding it has let go.
std::shared_ptr<const ArchiveBlock> OpenedArchive::DecodedEntry(
    const ArchiveDirectory& directory, const ArchiveFileEntry& entry) const {
    const auto kept = decodedEntries_.find({directory.offset, entry.offset});
    return kept == decodedEntries_.end() ? nullptr : kept->second.lock();
}

void OpenedArchive::ShareDecodedEntry(const ArchiveDirectory& directory,
                                      const ArchiveFileEntry& entry,
                                      const std::shared_ptr<const ArchiveBlock>& bytes) {
    // Entries no stream holds any more are forgotten on the way.
    for (auto kept = decodedEntries_.begin(); kept != decodedEntries_.end();)
        kept = kept->second.expired() ? decodedEntries_.erase(kept) : std::next(kept);
    // Replaces any earlier pointer for the same directory and entry.
    decodedEntries_[{directory.offset, entry.offset}] = bytes;
}

uint64_t OpenedArchive::DirectoryCount() const {
    // A partial record at the table's end is not counted.
    return directoryTableSize_ / kDirectorySize;
}

// Name offsets are relative to the head itself, because the name table starts the head.
bool OpenedArchive::NameAt(uint64_t offset, const uint8_t** upper, uint16_t* units,
                           uint16_t* parity) const {
    const uint64_t tableSize = nameTableSize_;
    if (!RangeInside(offset, 4, tableSize)) return false;
    const uint8_t* record = head_.data() + offset;
    *units = ReadU16(record);
    *parity = ReadU16(record + 2);
    // The upper-case name and the name as written, units * 4 bytes each.
    if (!RangeInside(offset + 4, uint64_t(*units) * 8, tableSize)) return false;
    *upper = record + 4;
    return true;
}

bool OpenedArchive::NameMatches(uint64_t nameOffset, const SearchName& name) const {
    const uint8_t* upper;
    uint16_t units, parity;
    if (!NameAt(nameOffset, &upper, &units, &parity)) return false;
    // Units and parity are compared before any name bytes.
    if (units != name.units || parity != name.parity) return false;
    return std::equal(name.upper.begin(), name.upper.end(), upper);
}

bool OpenedArchive::FindInDirectory(const ArchiveDirectory& directory, const SearchName& name,
                                    bool wantDirectory, ArchiveFileEntry* out) const {
    const uint64_t tableSize = fileTableSize_;
    // Checking the count against the table's capacity first keeps entryCount * kFileEntrySize from
    // overflowing in the range check. After that check, each FileEntryAt below is within range and
    // its result can be ignored.
    if (directory.entryCount > tableSize / kFileEntrySize ||
        !RangeInside(directory.firstEntryOffset, directory.entryCount * kFileEntrySize, tableSize))
        return false;
    for (uint64_t i = 0; i < directory.entryCount; ++i) {
        ArchiveFileEntry e;
        FileEntryAt(directory.firstEntryOffset + i * kFileEntrySize, &e);
        // The first match in table order wins. A file and a directory with the same name are told
        // apart by wantDirectory.
        if (e.IsDirectory() == wantDirectory && NameMatches(e.nameOffset, name)) {
            *out = e;
            return true;
        }
    }
    return false;
}

int OpenedArchive::EnterSubdirectory(const SearchName& name) {
    ArchiveFileEntry e;
    ArchiveDirectory d;
    // A directory entry's dataOffset is its record's offset in the directory table. On failure the
    // current directory is left as it was.
    if (!FindInDirectory(current_, name, true, &e) || !DirectoryAt(e.dataOffset, &d)) return -1;
    current_ = d;
    return 0;
}

int OpenedArchive::WalkArchivePath(const std::string& path, bool restore, SearchName* lastName) {
    bool failedOnLast = false;
    // Callers of the public walk cannot tell which component failed.
    return Walk(path, restore, lastName, &failedOnLast);
}

int OpenedArchive::Walk(const std::string& path, bool restore, SearchName* lastName,
                        bool* failedOnLast) {
    *failedOnLast = false;
    if (!IsOpen()) return -1;
    const auto* p = reinterpret_cast<const uint8_t*>(path.data());
    const size_t length = path.size();
    // Neither "." nor a lone separator touches lastName.
    if (path == ".") return 0;
    // Only a path that is one separator character and nothing more goes straight to the root.
    if (length > 0 && length == CharacterBytes(codePage_, p, length) &&
        IsSeparator(codePage_, p, length)) {
        current_ = root_;
        return 0;
    }
    if (path == "..") {
        ArchiveDirectory parent;
        // The root's parentOffset is kNotSet, so ".." at the root fails.
        if (current_.parentOffset == kNotSet || !DirectoryAt(current_.parentOffset, &parent))
            return -1;
        current_ = parent;
        return 0;
    }
    const ArchiveDirectory start = current_;
    size_t at = 0;
    if (length > 0 && IsSeparator(codePage_, p, length)) {
        current_ = root_;
        at = CharacterBytes(codePage_, p, length);
    }
    do {
        // n is the byte length of the component; negative when the component cannot be made a
        // search name. Example "a/b": "a" has n 1 and is entered, at skips the separator to 2,
        // then "b" has at + n = 3 = length and is last. If "b" is missing, failedOnLast is set.
        // For "a/", the walk ends after the separator and succeeds.
        const int64_t n = MakeSearchName(codePage_, p + at, length - at, lastName);
        const bool last = n >= 0 && at + size_t(n) == length;
        if (n < 0 || EnterSubdirectory(*lastName) != 0) {
            *failedOnLast = last;
            if (restore) current_ = start;
            return -1;
        }
        at += size_t(n);
        // Past the separator; one that ends the path ends the walk.
        if (at < length) at += CharacterBytes(codePage_, p + at, length - at);
    } while (at < length);
    return 0;
}

bool OpenedArchive::FindFileEntry(const std::string& path, ArchiveFileEntry* entry,
                                  ArchiveDirectory* directory) {
    if (!IsOpen()) return false;
    const ArchiveDirectory start = current_;
    SearchName name;
    bool searchable;
    // A name without a separator is looked up directly in the current directory, with no walk.
    if (!HasSeparator(codePage_, path)) {
        searchable = MakeSearchName(codePage_, reinterpret_cast<const uint8_t*>(path.data()),
                                    path.size(), &name) >= 0;
    } else {
        // A walk that succeeds names a directory; one that fails before the last component
        // misses a directory on the way. Otherwise the last component is the file's name.
        bool failedOnLast = false;
        // With restore false, a walk that fails on its last component leaves current_ at the
        // directory that should hold the file, and name holds that component.
        searchable = Walk(path, false, &name, &failedOnLast) != 0 && failedOnLast;
    }
    const bool found = searchable && FindInDirectory(current_, name, false, entry);
    if (found) *directory = current_;
    // The current directory is put back whether or not the entry was found.
    current_ = start;
    return found;
}

// Example: key string "K" and file "A.TXT" in directory "SUB", whose parent is the root, give
// "KA.TXTSUB". The root's own name is never appended, because its parentOffset is kNotSet.
bool OpenedArchive::BuildFileKeyString(const ArchiveDirectory& directory,
                                       const ArchiveFileEntry& entry, std::string* out) const {
    std::string s = keyString_;
    auto appendName = [&](uint64_t nameOffset) {
        const uint8_t* upper;
        uint16_t units, parity;
        if (!NameAt(nameOffset, &upper, &units, &parity)) return false;
        s.append(reinterpret_cast<const char*>(upper),
                 StringLength(codePage_, upper, size_t(units) * 4));
        // The cap is checked after every append, so an over-long result fails as soon as it passes
        // 2040 bytes.
        return s.size() <= kMaxFileKeyStringBytes;
    };
    if (!appendName(entry.nameOffset)) return false;
    // A damaged parent chain may loop: no real chain is longer than the directory count.
    ArchiveDirectory d = directory;
    for (uint64_t steps = 0; d.parentOffset != kNotSet; ++steps) {
        ArchiveFileEntry own;
        // Each directory's name comes from its own entry in the file table, found through
        // ownEntryOffset.
        if (steps >= DirectoryCount() || !FileEntryAt(d.ownEntryOffset, &own) ||
            !appendName(own.nameOffset) || !DirectoryAt(d.parentOffset, &d))
            return false;
    }
    *out = std::move(s);
    return true;
}

}  // namespace halvenne::archive
