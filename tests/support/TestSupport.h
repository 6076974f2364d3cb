// Shared helpers for the tests: temporary folders and fixture paths.
#pragma once

#include <string>

namespace testsupport {

// A fresh folder under the system temp directory, removed with everything in it on
// destruction, so tests leave the tree clean.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Writes bytes to a file, creating folders on the way. Fails the test on error.
void WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when missing.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// The built program's folder (with data/, license/, user/).
inline std::string RuntimeDir() {
    return HALVENNE_RUNTIME_DIR;
}
inline std::string SourceDir() {
    return HALVENNE_SOURCE_DIR;
}

}  // namespace testsupport
