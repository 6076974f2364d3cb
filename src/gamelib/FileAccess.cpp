// Reads data files through the registered providers and the installed stream operations, and
// holds the plain set: read-only files in a fixed table.
#include "gamelib/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace gamelib {
namespace {

// Providers are kept in the order they were added, each with its id; the mutex guards the vector
// and the id counter, and ReadFromProviders copies the list under it before calling any provider.
struct Registry {
    std::mutex mutex;  // the sound streamer may read from its own thread
    std::vector<std::pair<int, FileProvider>> providers;
    int nextId = 1;
};

// Built on first use, so providers can be added from static initialisers in any order.
Registry& registry() {
    static Registry r;
    return r;
}

// ---- The plain set ------------------------------------------------------------------------
// A handle is the slot index with the top four bits set, so that 0 is never a handle.
constexpr uint32_t kHandleTag = 0xF0000000u;
// The low 28 bits hold the slot index; since kPlainSlots is far below that range, PlainLookup
// still checks the index against it.
constexpr uint32_t kHandleIndexMask = 0x0FFFFFFFu;
// A fixed count: once every slot is taken, PlainOpen answers kNoStream.
constexpr size_t kPlainSlots = 32768;

// The read position lives here, not in the descriptor, because reads use pread at an explicit
// offset; atEnd is what PlainEof reports.
struct PlainFile {
    int fd = -1;
    int64_t size = 0;
    int64_t position = 0;
    bool atEnd = false;
    ~PlainFile() {
        if (fd >= 0) ::close(fd);
    }
};

// Slots never move: the sound thread reads its file while the main thread opens others.
// Open and close take the lock; the owner of a handle reads it without one.
struct PlainTable {
    std::mutex mutex;
    std::array<std::unique_ptr<PlainFile>, kPlainSlots> slots;
};

PlainTable& plainTable() {
    static PlainTable* t = new PlainTable;  // never destroyed: late closes still find it
    return *t;
}

// Example: handle 0xF0000005 is slot 5; 0 and any value without the tag bits fail the first test,
// and an empty slot gives null.
PlainFile* PlainLookup(StreamHandle handle) {
    if ((handle & ~kHandleIndexMask) != kHandleTag) return nullptr;
    const uint32_t index = handle & kHandleIndexMask;
    if (index >= kPlainSlots) return nullptr;
    return plainTable().slots[index].get();
}

// The three flags are ignored. The file is opened before the lock is taken, so a slow open never
// holds up other opens and closes.
StreamHandle PlainOpen(const char* path, int, int, int) {
    if (!path) return kNoStream;
    int64_t size = 0;
    const int fd = OpenRegularFile(NormalizePath(path), &size);
    if (fd < 0) return kNoStream;
    std::unique_ptr<PlainFile> file(new (std::nothrow) PlainFile);
    if (!file) {
        ::close(fd);
        return kNoStream;
    }
    file->fd = fd;
    file->size = size;
    PlainTable& t = plainTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (size_t i = 0; i < kPlainSlots; ++i) {
        if (!t.slots[i]) {
            t.slots[i] = std::move(file);
            return StreamHandle(i) | kHandleTag;
        }
    }
    // The table is full: file is destroyed here, and its destructor closes the descriptor.
    return kNoStream;
}

int PlainClose(StreamHandle handle) {
    // The slot's file is moved out under the lock but destroyed after it, so its descriptor is
    // closed without holding the mutex.
    std::unique_ptr<PlainFile> doomed;
    PlainTable& t = plainTable();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        if (!PlainLookup(handle)) return -1;
        // The slot is emptied, so a second close of the same handle finds nothing and answers -1.
        doomed = std::move(t.slots[handle & kHandleIndexMask]);
    }
    return 0;
}

int64_t PlainTell(StreamHandle handle) {
    PlainFile* f = PlainLookup(handle);
    return f ? f->position : -1;
}

int PlainSeek(StreamHandle handle, int64_t offset, int origin) {
    PlainFile* f = PlainLookup(handle);
    if (!f) return -1;
    // Any origin other than current or end counts from the start. For a valid handle, seek always
    // succeeds and clamps: size 100, position 40, offset -70 from current gives 0; offset 80 from
    // current gives 100.
    const int64_t base = origin == kSeekFromCurrent ? f->position
                         : origin == kSeekFromEnd   ? f->size
                                                    : 0;
    // Both values lie in 0..size, so the clamp needs no wider arithmetic.
    if (offset < 0)
        f->position = offset < -base ? 0 : base + offset;
    else
        f->position = offset > f->size - base ? f->size : base + offset;
    // Every seek clears the end flag, even one that lands at the end.
    f->atEnd = false;
    return 0;
}

int64_t PlainRead(void* buffer, size_t blockSize, size_t blockCount, StreamHandle handle) {
    PlainFile* f = PlainLookup(handle);
    if (!f) return -1;
    // An overflowing size times count reads nothing and answers 0, not -1, and leaves the end flag
    // alone.
    if (blockSize == 0 || blockCount > SIZE_MAX / blockSize) return 0;
    // The end flag is set only by a read tried at or past the end.
    if (f->position >= f->size) {
        f->atEnd = true;
        return 0;
    }
    // Example: 10 bytes left, block size 4, count 3 gives want = 10.
    const size_t want = std::min<uint64_t>(blockSize * blockCount, uint64_t(f->size - f->position));
    size_t done = 0;
    while (done < want) {
        const ssize_t n = ::pread(f->fd, static_cast<char*>(buffer) + done, want - done,
                                  off_t(f->position + int64_t(done)));
        // Interrupted reads are retried; an error or a 0 (the file shrank) stops with what was
        // read so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    f->position += int64_t(done);
    f->atEnd = false;
    // Only whole blocks count: in the example above the answer is 2, yet position has moved on by
    // all 10 bytes.
    return int64_t(done / blockSize);
}

int PlainEof(StreamHandle handle) {
    PlainFile* f = PlainLookup(handle);
    return !f || f->atEnd ? -1 : 0;
}

// Reads finish before returning, so a valid handle is always idle.
int PlainIdleCheck(StreamHandle handle) {
    return PlainLookup(handle) ? 1 : -1;
}

int PlainInArchive(StreamHandle handle) {
    return PlainLookup(handle) ? 0 : -1;
}

int PlainChDir(const char* path) {
    return path && ::chdir(path) == 0 ? 0 : -1;
}

int PlainGetDir(char* buffer, size_t size) {
    return buffer && size > 0 && ::getcwd(buffer, size) ? 0 : -1;
}

// The order must match the fields of StreamFunctionTable, since this is aggregate initialisation.
const StreamFunctionTable kPlainSet = {PlainOpen,  PlainClose, PlainTell,      PlainSeek,
                                       PlainRead,  PlainEof,   PlainIdleCheck, PlainInArchive,
                                       PlainChDir, PlainGetDir};

// Atomic, so a set can be installed on one thread while the sound thread opens files; it starts as
// the plain set.
std::atomic<const StreamFunctionTable*> g_installed{&kPlainSet};
std::atomic<void (*)()> g_layerStart{nullptr};
std::atomic<void (*)()> g_layerEnd{nullptr};

// The picture loader's way through the stream operations.
bool ReadThroughStreams(const std::string& path, std::vector<uint8_t>* out, uint64_t maxBytes) {
    // The table is looked up once, so this file is opened, read and closed by one set even if
    // another is installed meanwhile.
    const StreamFunctionTable& ops = InstalledStreamFunctions();
    const StreamHandle h = ops.open(path.c_str(), 0, 1, 0);
    if (h == kNoStream) return false;
    bool ok = ops.seek(h, 0, kSeekFromEnd) == 0;
    const int64_t size = ok ? ops.tell(h) : -1;
    // The caller's cap can only lower the global one.
    maxBytes = std::min(maxBytes, kMaxDataFileBytes);
    // The size is checked before any allocation, so a file claiming gigabytes costs no memory.
    if (ok && size >= 0 && uint64_t(size) > maxBytes) {
        std::fprintf(
            stderr, "%s: not read: %lld bytes, more than a file of its kind can hold (%llu)\n",
            path.c_str(), static_cast<long long>(size), static_cast<unsigned long long>(maxBytes));
        ok = false;
    }
    ok = ok && size >= 0 && ops.seek(h, 0, kSeekFromStart) == 0;
    std::vector<uint8_t> data;
    if (ok) {
        try {
            data.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    // One block of the whole size: the answer 1 means every byte arrived. An empty file skips the
    // read and yields an empty vector and true.
    if (ok && size > 0) ok = ops.read(data.data(), size_t(size), 1, h) == 1;
    // Closed on every road after a successful open, failure or not.
    ops.close(h);
    if (!ok) return false;
    *out = std::move(data);
    return true;
}

}  // namespace

std::string NormalizePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

int OpenRegularFile(const std::string& path, int64_t* size) {
    // Anything but a regular file is never opened at all (opening some devices does things);
    // one put in its place between the look and the open is opened without waiting and
    // refused by the second look.
    struct stat st {};
    // The first look refuses FIFOs and devices before open can block on them.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The second look, on the descriptor itself, catches a file swapped in after the stat; only
    // then is blocking mode restored.
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    if (size) *size = int64_t(st.st_size);
    return fd;
}

bool ReadFully(int fd, uint8_t* into, size_t bytes) {
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::read(fd, into + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>* out, uint64_t maxBytes) {
    int64_t size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0) return false;
    std::vector<uint8_t> data;
    // The SIZE_MAX test matters where size_t is 32 bits and a file could exceed it.
    bool ok = uint64_t(size) <= maxBytes && uint64_t(size) <= SIZE_MAX;
    if (ok) {
        try {
            data.resize(size_t(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    // The size seen at the open: a file that shrinks meanwhile fails, one that grows is cut.
    ok = ok && ReadFully(fd, data.data(), data.size());
    ::close(fd);
    if (ok) *out = std::move(data);
    return ok;
}

bool ReadFromProviders(const std::string& path, std::vector<uint8_t>* out) {
    const std::string p = NormalizePath(path);
    // Copies are called outside the lock, so a provider may add or remove providers without
    // deadlock; iterating in reverse asks the newest first.
    std::vector<FileProvider> providers;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        for (auto it = registry().providers.rbegin(); it != registry().providers.rend(); ++it)
            providers.push_back(it->second);
    }
    for (auto& provider : providers)
        if (provider(p, out)) return true;
    return false;
}

bool ReadDataFile(const std::string& path, std::vector<uint8_t>* out, uint64_t maxBytes) {
    if (ReadFromProviders(path, out)) {
        // Provider bytes are already in memory, so the cap is checked afterwards; an oversize
        // answer is emptied, releasing its storage through the swap.
        if (out->size() <= maxBytes) return true;
        std::vector<uint8_t>().swap(*out);
        return false;
    }
    return ReadThroughStreams(path, out, maxBytes);
}

bool DataFileExists(const std::string& path) {
    std::vector<uint8_t> ignored;
    // A provider answers only by producing the bytes; the stream operations need only a successful
    // open.
    if (ReadFromProviders(path, &ignored)) return true;
    const StreamFunctionTable& ops = InstalledStreamFunctions();
    const StreamHandle h = ops.open(path.c_str(), 0, 1, 0);
    if (h == kNoStream) return false;
    ops.close(h);
    return true;
}

int AddFileProvider(FileProvider provider) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    // Ids start at 1 and only grow, so a removed id is never handed out again; removing an unknown
    // id does nothing.
    const int id = registry().nextId++;
    registry().providers.emplace_back(id, std::move(provider));
    return id;
}

void RemoveFileProvider(int id) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto& v = registry().providers;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& e) { return e.first == id; }),
            v.end());
}

const StreamFunctionTable& PlainStreamFunctions() {
    return kPlainSet;
}

void InstallStreamFunctions(const StreamFunctionTable* table) {
    // Files already open keep using the set that opened them.
    g_installed.store(table ? table : &kPlainSet);
}

const StreamFunctionTable& InstalledStreamFunctions() {
    return *g_installed.load();
}

void SetStreamLayerHooks(void (*onStart)(), void (*onEnd)()) {
    g_layerStart.store(onStart);
    g_layerEnd.store(onEnd);
}

namespace detail {

// A null hook, the default, runs nothing.
void RunStreamLayerStart() {
    if (auto hook = g_layerStart.load()) hook();
}

void RunStreamLayerEnd() {
    if (auto hook = g_layerEnd.load()) hook();
}

}  // namespace detail
}  // namespace gamelib
