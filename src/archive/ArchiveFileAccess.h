// Archive-aware file access: the stream operations that look for a data archive named after one
// of a path's folders ("data/img.dat" for "data/img/…") and read the file from it, or else open
// the plain file. Installed into the game library's file seam at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/ArchiveFileSystem.h"
#include "gamelib/FileAccess.h"

namespace halvenne::archive {

// Table sizes: open files and archives.
constexpr size_t kMaxOpenFiles = 32768;
constexpr size_t kMaxOpenArchives = 4096;
// Path limits in bytes; a longer path is never cut: the archive search fails and the plain
// file is tried.
constexpr size_t kMaxFullPathBytes = 3072;
constexpr size_t kMaxInnerPathBytes = 1536;

// ---- Settings -------------------------------------------------------------------------------
// The extension of archive file names, 1..63 characters of UTF-8; empty or longer clears it,
// and "ARC" is used then.
void SetArchiveExtension(const std::string& extension);
// On installs the archive-aware operations into the file seam (with the layer's start and end
// tied to the library's), off the plain ones, when the seam holds one of the two.
void SetUseArchives(bool on);
// A given table is installed as it is; with none, the default set for the archive switch.
void InstallDefaultStreamFunctions(const gamelib::StreamFunctionTable* table);
// The archive-aware set.
const gamelib::StreamFunctionTable& ArchiveStreamFunctions();

// ---- The layer ------------------------------------------------------------------------------
// Start (also on the first open) and end; -1 when already started, or not started.
int InitArchiveLayer();
int EndArchiveLayer();
// Closes every archive no open file refers to; returns the number of archives examined.
int ReleaseIdleArchives();

// Where files come from (the real files when null); for tests and the fuzz target. Change
// it only while no file is open.
void SetArchiveFileSystem(std::shared_ptr<ArchiveFileSystem> files);

// ---- The stream operations (the set's slots) --------------------------------------------
gamelib::StreamHandle ArchiveStreamOpen(const char* path, int useCache, int blockRead,
                                        int asynchronous);
int ArchiveStreamClose(gamelib::StreamHandle handle);
int64_t ArchiveStreamTell(gamelib::StreamHandle handle);
int ArchiveStreamSeek(gamelib::StreamHandle handle, int64_t offset, int origin);
int64_t ArchiveStreamRead(void* buffer, size_t blockSize, size_t blockCount,
                          gamelib::StreamHandle handle);
int ArchiveStreamEof(gamelib::StreamHandle handle);
int ArchiveStreamIdleCheck(gamelib::StreamHandle handle);
int ArchiveStreamInArchive(gamelib::StreamHandle handle);
int ArchiveStreamChDir(const char* path);
int ArchiveStreamGetDir(char* buffer, size_t size);

// ---- What tests look at ---------------------------------------------------------------------
// The archive slot a handle reads from; -1 for a plain file or a bad handle.
int ArchiveSlotOf(gamelib::StreamHandle handle);
// Archives open now, referenced or not.
int OpenArchiveCount();

}  // namespace halvenne::archive
