// The one seam through which every data file (pictures, sounds, music) is read: test providers
// first, then the installed stream operations, which are plain files or the archive layer's set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamelib {

// Path with '\' turned into '/'.
std::string NormalizePath(const std::string& path);

// The largest data file the game reads whole: none of its pictures, sounds, music or fonts
// comes near it, and a file that claims more is refused before any of it is read.
constexpr uint64_t kMaxDataFileBytes = uint64_t(256) << 20;

// The one way a file the game only reads is opened. A FIFO or a device in its place could hold
// a blocking open (and the quit signal with it) until something writes to it, so only a regular
// file is opened, without waiting, and handed back as an ordinary blocking, close-on-exec
// descriptor. -1 when it is missing, unreadable or not a regular file; size gets its size.
int OpenRegularFile(const std::string& path, int64_t* size = nullptr);
// Reads exactly bytes from fd into into, going on after interruptions; false when the file ends
// first or a read fails.
bool ReadFully(int fd, uint8_t* into, size_t bytes);
// Reads a whole regular file opened that way; false when it cannot be opened or read, or is
// larger than maxBytes (checked before anything is read).
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>* out,
                     uint64_t maxBytes = kMaxDataFileBytes);

// Reads a whole data file: the installed operations are used the way the picture loader
// uses them (open, seek to the end, tell, seek to 0, read everything, close). false when
// no provider has it and it cannot be opened or read, or is larger than maxBytes (a cap for
// its kind of file, checked before anything is read).
bool ReadDataFile(const std::string& path, std::vector<uint8_t>* out,
                  uint64_t maxBytes = kMaxDataFileBytes);
bool DataFileExists(const std::string& path);

// A provider answers for the paths it knows (a test fixture). Providers are asked newest
// first, before the stream operations.
using FileProvider =
    std::function<bool(const std::string& normalizedPath, std::vector<uint8_t>* out)>;
int AddFileProvider(FileProvider provider);
void RemoveFileProvider(int id);
// The bytes a provider gives for this path; false when none answers.
bool ReadFromProviders(const std::string& path, std::vector<uint8_t>* out);

// ---- Stream operations ------------------------------------------------------------------
// A handle of the set that opened it; 0 is no file.
using StreamHandle = uint32_t;
constexpr StreamHandle kNoStream = 0;

enum SeekOrigin { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

// The operations every data file is opened and read through. Paths are UTF-8 with '/' or
// '\' separators, relative to the current folder or absolute. Every operation on a bad
// handle answers -1.
struct StreamFunctionTable {
    // 0 when the file cannot be opened. The flags are passed on; reads are always blocking.
    StreamHandle (*open)(const char* path, int useCache, int blockRead, int asynchronous);
    int (*close)(StreamHandle handle);
    int64_t (*tell)(StreamHandle handle);
    // Moves to offset from the origin, kept within 0..size; clears the end flag. 0 on success.
    int (*seek)(StreamHandle handle, int64_t offset, int origin);
    // Whole blocks read; a block size of 0, or a size times count beyond memory, reads 0.
    int64_t (*read)(void* buffer, size_t blockSize, size_t blockCount, StreamHandle handle);
    // -1 once a read was tried at the end, else 0.
    int (*eof)(StreamHandle handle);
    // 1 when no read is pending (reads never wait here).
    int (*idleCheck)(StreamHandle handle);
    // 1 for a file read from inside an archive, 0 for a plain file.
    int (*inArchive)(StreamHandle handle);
    // The process's current folder: set, and read into a buffer of `size` bytes (0 or -1).
    int (*chDir)(const char* path);
    int (*getDir)(char* buffer, size_t size);
};

// The library's read-only file access on plain files.
const StreamFunctionTable& PlainStreamFunctions();
// Installs a set (it must outlive its use); null installs the plain set. Files stay with the
// set that opened them.
void InstallStreamFunctions(const StreamFunctionTable* table);
const StreamFunctionTable& InstalledStreamFunctions();

// Run by Start() and End(): the archive layer starts and ends with the library.
void SetStreamLayerHooks(void (*onStart)(), void (*onEnd)());

namespace detail {
void RunStreamLayerStart();
void RunStreamLayerEnd();
}  // namespace detail

}  // namespace gamelib
