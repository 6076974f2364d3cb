// Replacing a player's file so that a crash, a full disk or a failed write never leaves it half
// written.
//
// Contract of SafeReplaceFile: the new bytes go into a fresh file created exclusively under a
// unique name in the target's own folder; every write is checked; the file is flushed to disk
// and closed, then renamed over the target and the folder itself is flushed. On any failure
// the temporary file is removed, the target keeps its old bytes and false is returned with a
// short reason. Nothing is ever written to the system's temporary folder.
#pragma once

#include <cstdint>
#include <string>

namespace halvenne::platform {

// The failures below may also hand back the system's error number of the step that failed
// (errno; 0 when none applies), so that a caller can tell the player what to mend.

// Writes bytes as the new content of path. The folder must exist (see EnsureFolder).
bool SafeReplaceFile(const std::string& path, const std::string& bytes,
                     std::string* error = nullptr, int* errorNumber = nullptr);

// Whether an error number says the file system has no room left: a full disk or a used-up
// quota, which the player can mend, unlike the access rights every other failure may be.
bool IsNoRoomLeft(int errorNumber);

// Whether a file name is one SafeReplaceFile gives its temporary files:
// "." + the target's name + "." + ten characters of a-z and 0-9 + ".tmp".
bool IsReplaceTemporaryName(const std::string& name);
// Removes the temporary files a save killed half-way left in a folder: the regular files
// whose names IsReplaceTemporaryName accepts, nothing else. Only while no other process can
// be saving there (see UserFolderLock). The number removed; a failure leaves its reason in
// error and the rest are still tried.
int RemoveReplaceLeftovers(const std::string& folder, std::string* error = nullptr);

// Makes sure the folder exists, creating missing parents. false when it cannot be made or
// something that is not a folder stands in its way.
bool EnsureFolder(const std::string& path, std::string* error = nullptr,
                  int* errorNumber = nullptr);

// How many copies of one damaged file the player keeps: the newest as "<name>.bad", the older
// ones as "<name>.bad.1" and "<name>.bad.2", oldest last.
constexpr int kKeptCopies = 3;
// The name of the n-th kept copy (0 = the newest) of the file whose newest copy is kept at
// target: target itself, then target + ".1", target + ".2".
std::string KeptCopyPath(const std::string& target, int n);

// Moves whatever stands at source (a damaged file, a FIFO, a folder) to the name target in
// the same folder, so that the game can start that file anew while the player keeps the old
// one. Older copies kept there move one name on (target + ".1", ".2"), never over one another,
// and up to kKeptCopies are kept; only when all are taken is the oldest removed to make room,
// and a line on stderr says so. A folder with something in it is never removed: the move
// then fails. Nothing is read or copied, so a huge file costs nothing. false when source does
// not exist or cannot be moved; source is then where it was, and each kept copy is under one
// of the names still (but for an oldest one removed to make room, which stderr has named).
bool SetFileAside(const std::string& source, const std::string& target,
                  std::string* error = nullptr, int* errorNumber = nullptr);
// The same for a player's file the game could not read as it started: report gets the line
// that tells the player where the file is kept (true), or why it is still where it was (false).
bool SetUnreadableFileAside(const std::string& path, const std::string& kept, std::string* report);

// The largest file of the player's the game reads: settings, key assignments and saves are a
// few kilobytes, so anything larger is damaged, and refused before a byte of it is read.
constexpr uint64_t kMaxPlayerFileBytes = uint64_t(1) << 20;

// Reads a whole regular file of at most maxBytes. false when it is missing, not a regular file,
// unreadable or larger (its size is looked at on the opened file before anything is read); a
// FIFO or device is never opened for reading, since that could wait for ever.
bool ReadWholeFile(const std::string& path, std::string* bytes, uint64_t maxBytes = UINT64_MAX);

// Whether path names a regular file (through symbolic links); an error counts as no.
bool IsRegularFile(const std::string& path);

// Non-throwing existence tests: an error counts as not existing.
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);

// Test seam: the n-th write to a temporary file from now on (1 = the next one) fails as a
// full disk would. 0 switches it off. Also counts fsync and rename as steps when asked, so a
// test can fail each stage of a replace.
enum class ReplaceStep { Write, Sync, Rename };
void FailReplaceStepForTesting(ReplaceStep step, int n);
// Test seam: kept copies are moved as on a file system that cannot rename without replacing
// (a hard link, then the old name removed; a plain rename for a folder), while true.
void UseMoveWithoutNoReplaceForTesting(bool on);

}  // namespace halvenne::platform
