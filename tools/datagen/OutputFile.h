// Writes generated files whole: into a temporary beside the target, then renamed over it.
#pragma once

#include <string>

namespace datagen {

// Creates every missing folder of a path's parent. false on failure.
bool MakeParentFolders(const std::string& path);
// Replaces the file with the bytes (temporary, fsync, rename). false on any failure.
// An executable file gets mode 0755.
bool WriteWholeFile(const std::string& path, const std::string& bytes, bool executable = false);
// The temporary name used while a file is being written.
std::string TemporaryPathFor(const std::string& path);
// Moves a finished temporary over its target after flushing it to disk.
bool CommitTemporary(const std::string& temp, const std::string& path);

}  // namespace datagen
