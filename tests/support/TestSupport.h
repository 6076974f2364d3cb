// Shared helpers for the tests: temporary folders and fixture paths.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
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
// Writes head and runs the file on to `size` bytes as a hole, which reads as zero bytes and
// takes no room on the disk. Fails the test on error.
void WriteFileWithHole(const std::string& path, const std::string& head, int64_t size);
// Reads a whole file; empty when missing.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The process's resident memory in bytes, as the system counts it (under AddressSanitizer
// after handing it the freed memory it holds back); -1 when it cannot be read.
int64_t ResidentBytes();
// The highest resident memory of a process (this one for 0) in bytes, as the system keeps it
// (VmHWM); -1 when it cannot be read.
int64_t PeakResidentBytes(pid_t pid = 0);
// Starts this process's highest resident memory anew from what it holds now; false when the
// system does not let it.
bool ResetPeakResidentBytes();

// Whether this build runs under AddressSanitizer, whose shadow memory takes a vast address
// space and which holds freed memory back for a while.
#if defined(HALVENNE_TEST_UNDER_ASAN)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// A program under test that reads a hostile file runs within a memory limit, so that a
// regression fails its test instead of filling the machine. Called in a child just forked,
// before it executes the program: `bytes` of address space, or, for a sanitized build, its
// sanitizer's own limit on resident memory (ASAN_OPTIONS' hard_rss_limit_mb), which the
// program reads as it starts.
void LimitMemoryOfProgram(int64_t bytes);
// The same for a child that does the work of a program itself, without executing one: `bytes`
// of address space beyond what it maps already (nothing for a sanitized build; the wait
// below holds it to its limit).
void LimitMemoryOfChild(int64_t bytes);
// Waits for such a child, killing it once its resident memory passes `bytes`: a limit that
// holds for a sanitized build too. The wait status; *peak gets the child's peak resident
// bytes as the kernel counts them.
int WaitWithinMemory(pid_t pid, int64_t bytes, int64_t* peak);
// Runs work in a child of its own, within `addressRoom` bytes of address space beyond what it
// maps already (LimitMemoryOfChild) and killed once its resident memory passes `resident`
// (WaitWithinMemory). The child ends with work's value as its exit status, running none of this
// process's handlers at exit. The wait status, or -1 when no child could be made; *peak gets the
// child's peak resident bytes.
int RunWithinMemory(const std::function<int()>& work, int64_t addressRoom, int64_t resident,
                    int64_t* peak);

// The built program's folder (with data/, license/, user/).
inline std::string RuntimeDir() {
    return HALVENNE_RUNTIME_DIR;
}
inline std::string SourceDir() {
    return HALVENNE_SOURCE_DIR;
}

// The full path of a file or folder of the demo data the build makes beside the program
// (relative to RuntimeDir(), e.g. "data/img"). The build makes the data before the tests, so a
// missing file, or an empty file or folder, fails the test with a note on how to make it.
std::string DemoDataPath(const std::string& relativePath);
// Links each demo data path (as for DemoDataPath) under the same relative name into root.
void LinkDemoData(const std::string& root, std::initializer_list<const char*> relativePaths);

}  // namespace testsupport
