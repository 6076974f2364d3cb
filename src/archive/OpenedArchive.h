// One data archive opened for reading: its header, its decoded head block (names, file table,
// directory table), a current directory, and the lookups and per-file keys that rest on them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "archive/ArchiveCodePage.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/ArchiveFormat.h"
#include "archive/ArchiveKey.h"

namespace halvenne::archive {

// Longest key string a file's data key is derived from.
constexpr size_t kMaxFileKeyStringBytes = 2040;

// Every offset and count read from the head block is checked against its table before use;
// a damaged record makes the operation that meets it fail. Not thread-safe: the archive
// table serialises opens; after that only const lookups are shared.
class OpenedArchive {
  public:
    OpenedArchive() = default;
    OpenedArchive(const OpenedArchive&) = delete;
    OpenedArchive& operator=(const OpenedArchive&) = delete;

    // Opens, checks and decodes. keyString null: DefaultArchiveKeyString (cut to 63 bytes).
    // 0, or -1 with nothing kept open (also when this archive is open already).
    int OpenArchiveFile(ArchiveFileSystem& files, const std::string& path,
                        const std::string* keyString);
    // Releases everything; the archive can be opened again.
    int CloseOpenedArchive();
    bool IsOpen() const { return file_ != nullptr; }

    // Moves the current directory along `path` (in the archive's code page): "." stays,
    // "\" or "/" goes to the root, ".." to the parent (fails at the root); components are
    // entered one by one, a leading separator starting at the root. On failure with
    // `restore`, the current directory is put back. `lastName` gets the last component's
    // search name. 0 or -1.
    int WalkArchivePath(const std::string& path, bool restore, SearchName* lastName);
    int EnterSubdirectory(const SearchName& name);

    // The file entry that `path` names, looked up from the current directory, with the
    // directory that holds it. false for a missing file, a directory's path, a missing
    // directory on the way or a name beyond the limits. The current directory is unchanged.
    bool FindFileEntry(const std::string& path, ArchiveFileEntry* entry,
                       ArchiveDirectory* directory);

    // The key string of a file's data: the archive's key string, the file's upper-case name,
    // then the upper-case names of its directory and each parent below the root. false when
    // a record is damaged, the chain of parents loops, or the result exceeds 2040 bytes.
    bool BuildFileKeyString(const ArchiveDirectory& directory, const ArchiveFileEntry& entry,
                            std::string* out) const;

    // The decoded bytes of a coded entry while a stream holds them, so that every stream of one
    // entry shares one copy (the music is read through several at once); null when none does.
    std::shared_ptr<const ArchiveBlock> DecodedEntry(const ArchiveDirectory& directory,
                                                     const ArchiveFileEntry& entry) const;
    void ShareDecodedEntry(const ArchiveDirectory& directory, const ArchiveFileEntry& entry,
                           const std::shared_ptr<const ArchiveBlock>& bytes);

    const ArchiveHeader& header() const { return header_; }
    uint32_t codePageInUse() const { return codePage_; }
    bool noKey() const { return (header_.flags & kFlagNoKey) != 0; }
    const ArchiveKey& key() const { return key_; }
    const std::string& path() const { return path_; }
    uint64_t fileSize() const { return file_ ? file_->Size() : 0; }
    const ArchiveDirectory& currentDirectory() const { return current_; }

  private:
    bool ReadHeadBlock();
    // Sizes the three tables from their starts; false when a start lies beyond the head.
    bool LocateTables();
    // The walk; failedOnLast tells a missing last component from a missing directory.
    int Walk(const std::string& path, bool restore, SearchName* lastName, bool* failedOnLast);
    bool FileEntryAt(uint64_t offset, ArchiveFileEntry* out) const;
    bool DirectoryAt(uint64_t offset, ArchiveDirectory* out) const;
    // The name record's upper-case bytes, units and parity; false when outside the table.
    bool NameAt(uint64_t offset, const uint8_t** upper, uint16_t* units, uint16_t* parity) const;
    bool NameMatches(uint64_t nameOffset, const SearchName& name) const;
    // The first entry of `directory` of the wanted kind whose name matches.
    bool FindInDirectory(const ArchiveDirectory& directory, const SearchName& name,
                         bool wantDirectory, ArchiveFileEntry* out) const;
    uint64_t DirectoryCount() const;

    std::unique_ptr<ReadOnlyFile> file_;
    ArchiveHeader header_;
    uint32_t codePage_ = 932;
    ArchiveBlock head_;
    uint64_t nameTableSize_ = 0;  // the name table starts the head
    uint64_t fileTableSize_ = 0;
    uint64_t directoryTableSize_ = 0;
    ArchiveDirectory root_;
    ArchiveDirectory current_;
    std::string path_;
    ArchiveKey key_{};
    std::string keyString_;
    // By the places in their tables of the directory an entry was found in (whose names its key
    // rests on) and of the entry.
    std::map<std::pair<uint64_t, uint64_t>, std::weak_ptr<const ArchiveBlock>> decodedEntries_;
};

}  // namespace halvenne::archive
