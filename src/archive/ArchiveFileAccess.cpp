// The archive layer: open files and opened archives in fixed tables, the search for an archive
// along a path with the last one found cached, and the stream operations over both.
#include "archive/ArchiveFileAccess.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "archive/ArchiveCodePage.h"
#include "archive/EntryStream.h"
#include "archive/OpenedArchive.h"
#include "gamelib/Utf.h"

namespace halvenne::archive {
namespace {

// A handle is the slot index with the top four bits set, so that 0 is never one.
constexpr uint32_t kHandleTag = 0xF0000000u;
constexpr uint32_t kHandleIndexMask = 0x0FFFFFFFu;
constexpr size_t kMaxExtensionLength = 63;

struct OpenFileRecord {
    bool inArchive = false;
    int archiveIndex = -1;
    EntryStream stream;  // the entry, or the plain file opened in its place
};

struct ArchiveSlot {
    int referenceCount = 0;
    OpenedArchive archive;
    std::string fileName;
};

// The archive found last: its file name and how many of its bytes are the folder's path.
struct LastArchiveCache {
    std::string fileName;
    size_t prefixLength = 0;
    int index = -1;
};

// Records and archives sit behind owning pointers in fixed tables, so their addresses never
// change: the sound thread reads its stream while the main thread opens and closes others.
// Open and close take the lock; reads, seeks and queries of an open handle do not.
struct Layer {
    std::mutex lock;
    bool started = false;
    std::array<std::unique_ptr<OpenFileRecord>, kMaxOpenFiles> files;
    size_t openFiles = 0;
    std::array<std::unique_ptr<ArchiveSlot>, kMaxOpenArchives> archives;
    size_t openArchives = 0;
    LastArchiveCache cache;
    std::string extension;  // UTF-8; empty: "ARC"
    bool useArchives = true;
    std::shared_ptr<ArchiveFileSystem> fileSystem;
};

Layer& layer() {
    static Layer* l = new Layer;  // never destroyed: the sound thread may outlive main()
    return *l;
}

ArchiveFileSystem& Files(Layer& l) {
    if (!l.fileSystem) l.fileSystem = RealFileSystem();
    return *l.fileSystem;
}

OpenFileRecord* Lookup(gamelib::StreamHandle handle) {
    if ((handle & ~kHandleIndexMask) != kHandleTag) return nullptr;
    const uint32_t index = handle & kHandleIndexMask;
    if (index >= kMaxOpenFiles) return nullptr;
    return layer().files[index].get();
}

// The absolute path with '/' separators and "." and ".." resolved; false when it ends with a
// separator (it names no file) or exceeds the limit.
bool FullPath(Layer& l, const std::string& path, std::string* out) {
    std::string p = gamelib::NormalizePath(path);
    if (p.empty() || p.back() == '/') return false;
    if (p[0] != '/') p = Files(l).CurrentDirectory() + "/" + p;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= p.size()) {
        size_t next = p.find('/', at);
        if (next == std::string::npos) next = p.size();
        const std::string part = p.substr(at, next - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = next + 1;
    }
    out->clear();
    for (const std::string& part : parts) *out += "/" + part;
    return !out->empty() && out->size() <= kMaxFullPathBytes;
}

void ReleaseIdleArchivesLocked(Layer& l) {
    for (auto& slot : l.archives) {
        if (slot && slot->referenceCount <= 0) {
            slot->archive.CloseOpenedArchive();
            slot.reset();
            --l.openArchives;
        }
    }
}

// A reference to the archive of that file name, opening it when no slot holds it.
int AcquireArchive(Layer& l, const std::string& name, int hint) {
    if (hint >= 0 && size_t(hint) < kMaxOpenArchives && l.archives[hint] &&
        l.archives[hint]->fileName == name) {
        ++l.archives[hint]->referenceCount;
        return hint;
    }
    for (size_t i = 0; i < kMaxOpenArchives; ++i) {
        if (l.archives[i] && l.archives[i]->fileName == name) {
            ++l.archives[i]->referenceCount;
            return int(i);
        }
    }
    if (l.openArchives >= kMaxOpenArchives) ReleaseIdleArchivesLocked(l);
    if (l.openArchives >= kMaxOpenArchives) return -1;
    std::unique_ptr<ArchiveSlot> slot(new (std::nothrow) ArchiveSlot);
    if (!slot || slot->archive.OpenArchiveFile(Files(l), name, nullptr) != 0) return -1;
    slot->referenceCount = 1;
    slot->fileName = name;
    for (size_t i = 0; i < kMaxOpenArchives; ++i) {
        if (!l.archives[i]) {
            l.archives[i] = std::move(slot);
            ++l.openArchives;
            return int(i);
        }
    }
    return -1;
}

void GiveBack(Layer& l, int index) {
    if (l.archives[index] && l.archives[index]->referenceCount > 0)
        --l.archives[index]->referenceCount;
}

// The archive named after one of the path's folders (the cached one when the path lies
// under it), referenced once, and the rest of the path in the archive's code page.
int FindArchiveForPath(Layer& l, const std::string& path, int* index, std::string* innerPath) {
    std::string full;
    if (!FullPath(l, path, &full)) return -1;
    size_t prefixLength = 0;
    const LastArchiveCache& c = l.cache;
    if (c.prefixLength > 0 && full.size() > c.prefixLength + 1 &&
        full.compare(0, c.prefixLength, c.fileName, 0, c.prefixLength) == 0 &&
        full[c.prefixLength] == '/') {
        *index = AcquireArchive(l, c.fileName, c.index);
        if (*index < 0) return -1;
        prefixLength = c.prefixLength;
    } else {
        // Every folder from the top down; the file's own name is never one. Names on disk
        // are case-sensitive here, so the extension is tried as set, lower- and upper-case.
        const std::string set = l.extension.empty() ? "ARC" : l.extension;
        std::string lower = set, upper = set;
        for (char& ch : lower)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        for (char& ch : upper)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        std::vector<std::string> extensions{set};
        for (const std::string& e : {lower, upper})
            if (std::find(extensions.begin(), extensions.end(), e) == extensions.end())
                extensions.push_back(e);
        *index = -1;
        std::string name;
        for (size_t next = full.find('/', 1); next != std::string::npos && *index < 0;
             next = full.find('/', next + 1)) {
            for (const std::string& extension : extensions) {
                name = full.substr(0, next) + "." + extension;
                *index = AcquireArchive(l, name, -1);
                if (*index >= 0) {
                    prefixLength = next;
                    break;
                }
            }
        }
        if (*index < 0) return -1;
        l.cache = {name, prefixLength, *index};
    }
    const uint32_t codePage = l.archives[*index]->archive.codePageInUse();
    if (!PathToCodePage(codePage, full.substr(prefixLength + 1), innerPath) ||
        innerPath->size() > kMaxInnerPathBytes) {
        GiveBack(l, *index);
        return -1;
    }
    return 0;
}

}  // namespace

void SetArchiveExtension(const std::string& extension) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    const size_t characters = gamelib::Utf8ToCodePoints(extension).size();
    const bool fits = characters >= 1 && characters <= kMaxExtensionLength;
    l.extension = fits ? extension : std::string();
    l.cache = LastArchiveCache();
}

void SetUseArchives(bool on) {
    {
        Layer& l = layer();
        std::lock_guard<std::mutex> guard(l.lock);
        l.useArchives = on;
    }
    gamelib::SetStreamLayerHooks([] { InitArchiveLayer(); }, [] { EndArchiveLayer(); });
    const gamelib::StreamFunctionTable* installed = &gamelib::InstalledStreamFunctions();
    if (installed == &gamelib::PlainStreamFunctions() || installed == &ArchiveStreamFunctions())
        InstallDefaultStreamFunctions(nullptr);
}

void InstallDefaultStreamFunctions(const gamelib::StreamFunctionTable* table) {
    if (!table) {
        Layer& l = layer();
        std::lock_guard<std::mutex> guard(l.lock);
        table = l.useArchives ? &ArchiveStreamFunctions() : &gamelib::PlainStreamFunctions();
    }
    gamelib::InstallStreamFunctions(table);
}

const gamelib::StreamFunctionTable& ArchiveStreamFunctions() {
    static const gamelib::StreamFunctionTable set = {
        ArchiveStreamOpen,  ArchiveStreamClose, ArchiveStreamTell,      ArchiveStreamSeek,
        ArchiveStreamRead,  ArchiveStreamEof,   ArchiveStreamIdleCheck, ArchiveStreamInArchive,
        ArchiveStreamChDir, ArchiveStreamGetDir};
    return set;
}

int InitArchiveLayer() {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (l.started) return -1;
    ReleaseIdleArchivesLocked(l);
    l.started = true;
    return 0;
}

int EndArchiveLayer() {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.started) return -1;
    ReleaseIdleArchivesLocked(l);
    l.cache = LastArchiveCache();
    l.started = false;
    return 0;
}

int ReleaseIdleArchives() {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    const int examined = int(l.openArchives);
    ReleaseIdleArchivesLocked(l);
    return examined;
}

void SetArchiveFileSystem(std::shared_ptr<ArchiveFileSystem> files) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    ReleaseIdleArchivesLocked(l);
    l.cache = LastArchiveCache();
    l.fileSystem = files ? std::move(files) : RealFileSystem();
}

gamelib::StreamHandle ArchiveStreamOpen(const char* path, int, int, int) {
    if (!path) return gamelib::kNoStream;
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.started) {
        ReleaseIdleArchivesLocked(l);
        l.started = true;
    }
    // The game switches the library's log off, so a full table or missing memory is only
    // the failed open.
    if (l.openFiles >= kMaxOpenFiles) return gamelib::kNoStream;
    size_t slot = 0;
    while (l.files[slot]) ++slot;
    std::unique_ptr<OpenFileRecord> record(new (std::nothrow) OpenFileRecord);
    if (!record) return gamelib::kNoStream;
    int index = -1;
    std::string inner;
    if (FindArchiveForPath(l, path, &index, &inner) == 0) {
        if (record->stream.BeginEntryStream(Files(l), l.archives[index]->archive, inner) == 0) {
            record->inArchive = true;
            record->archiveIndex = index;
        } else {
            GiveBack(l, index);
        }
    }
    if (!record->inArchive &&
        record->stream.BeginPlainStream(Files(l), gamelib::NormalizePath(path)) != 0)
        return gamelib::kNoStream;
    l.files[slot] = std::move(record);
    ++l.openFiles;
    return gamelib::StreamHandle(slot) | kHandleTag;
}

int ArchiveStreamClose(gamelib::StreamHandle handle) {
    Layer& l = layer();
    std::unique_ptr<OpenFileRecord> doomed;
    {
        std::lock_guard<std::mutex> guard(l.lock);
        if (!Lookup(handle)) return -1;
        doomed = std::move(l.files[handle & kHandleIndexMask]);
        if (doomed->inArchive) GiveBack(l, doomed->archiveIndex);
        --l.openFiles;
    }
    doomed->stream.EndEntryStream();
    return 0;
}

int64_t ArchiveStreamTell(gamelib::StreamHandle handle) {
    OpenFileRecord* r = Lookup(handle);
    return r ? r->stream.EntryStreamTell() : -1;
}

int ArchiveStreamSeek(gamelib::StreamHandle handle, int64_t offset, int origin) {
    OpenFileRecord* r = Lookup(handle);
    return r ? r->stream.SeekEntryStream(offset, origin) : -1;
}

int64_t ArchiveStreamRead(void* buffer, size_t blockSize, size_t blockCount,
                          gamelib::StreamHandle handle) {
    OpenFileRecord* r = Lookup(handle);
    if (!r) return -1;
    if (blockSize == 0 || blockCount > SIZE_MAX / blockSize) return 0;
    return r->stream.ReadEntryStream(buffer, uint64_t(blockSize) * blockCount) / int64_t(blockSize);
}

int ArchiveStreamEof(gamelib::StreamHandle handle) {
    OpenFileRecord* r = Lookup(handle);
    return r ? r->stream.EntryStreamEof() : -1;
}

int ArchiveStreamIdleCheck(gamelib::StreamHandle handle) {
    OpenFileRecord* r = Lookup(handle);
    return r ? r->stream.PollEntryStream() : -1;
}

int ArchiveStreamInArchive(gamelib::StreamHandle handle) {
    OpenFileRecord* r = Lookup(handle);
    return r ? (r->inArchive ? 1 : 0) : -1;
}

int ArchiveStreamChDir(const char* path) {
    return gamelib::PlainStreamFunctions().chDir(path);
}

int ArchiveStreamGetDir(char* buffer, size_t size) {
    return gamelib::PlainStreamFunctions().getDir(buffer, size);
}

int ArchiveSlotOf(gamelib::StreamHandle handle) {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    OpenFileRecord* r = Lookup(handle);
    return r && r->inArchive ? r->archiveIndex : -1;
}

int OpenArchiveCount() {
    Layer& l = layer();
    std::lock_guard<std::mutex> guard(l.lock);
    return int(l.openArchives);
}

}  // namespace halvenne::archive
