// The one seam through which every data file is read (plain files now, archives plug in here).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gamelib {

// Path with '\' turned into '/'.
std::string NormalizePath(const std::string& path);

// Reads a whole data file. false when no provider has it.
bool ReadDataFile(const std::string& path, std::vector<uint8_t>* out);
bool DataFileExists(const std::string& path);

// A provider answers for the paths it knows (an archive reader, a test fixture). Providers
// are asked newest first; plain files are the last resort.
using FileProvider =
    std::function<bool(const std::string& normalizedPath, std::vector<uint8_t>* out)>;
int AddFileProvider(FileProvider provider);
void RemoveFileProvider(int id);

}  // namespace gamelib
