// Temporary folders and small file helpers shared by the tests.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

#if defined(HALVENNE_TEST_UNDER_ASAN)
// AddressSanitizer holds freed memory back for a while to catch late uses; this hands it over.
extern "C" void __sanitizer_purge_allocator();
#endif

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "halvenne-test-XXXXXX").string();
    // mkdtemp swaps the template's trailing XXXXXX in place for a unique name and creates the
    // folder, so tmpl then holds the real path.
    char* made = ::mkdtemp(tmpl.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Make read-only folders left by failure tests writable again so they can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Each entry gets its rights before increment opens it, so a locked folder is entered only
    // after it was unlocked; the loop stops at the first error, and the root is unlocked last so
    // remove_all can delete its entries.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // ASSERT_TRUE returns from this helper only: the failure is recorded but the calling test goes
    // on.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

void WriteFileWithHole(const std::string& path, const std::string& head, int64_t size) {
    WriteFile(path, head);
    // truncate runs the file on with zero bytes, e.g. a 4-byte head and size 1<<30 give a 1 GiB
    // file holding 4 written bytes; a size below the head's length cuts the head short.
    ASSERT_EQ(truncate(path.c_str(), off_t(size)), 0) << "cannot make a hole in " << path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string DemoDataPath(const std::string& relativePath) {
    const std::string path = RuntimeDir() + "/" + relativePath;
    std::error_code ec;
    const bool present = fs::is_directory(path, ec)
                             ? !fs::is_empty(path, ec)
                             : fs::is_regular_file(path, ec) && fs::file_size(path, ec) > 0 && !ec;
    if (!present) {
        ADD_FAILURE() << "the demo data lacks " << path
                      << "; the build makes it (cmake --build on the build folder)";
    }
    return path;
}

void LinkDemoData(const std::string& root, std::initializer_list<const char*> relativePaths) {
    for (const char* relative : relativePaths) {
        const std::string target = DemoDataPath(relative);
        const fs::path link = fs::path(root) / relative;
        std::error_code ec;
        fs::create_directories(link.parent_path(), ec);
        fs::create_symlink(target, link, ec);
        EXPECT_FALSE(ec) << "cannot link " << link << ": " << ec.message();
    }
}

int64_t ResidentBytes() {
#if defined(HALVENNE_TEST_UNDER_ASAN)
    __sanitizer_purge_allocator();
#endif
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    // statm's second field is the resident size in pages, e.g. 2500 pages of 4096 bytes give
    // 10240000 bytes.
    return read ? int64_t(resident) * sysconf(_SC_PAGESIZE) : -1;
}

int64_t PeakResidentBytes(pid_t pid) {
    const std::string status =
        ReadFile(pid == 0 ? "/proc/self/status" : "/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("VmHWM:");
    if (at == std::string::npos) return -1;
    // atoll skips the spaces after the six characters of "VmHWM:" and stops at " kB", so 1234 kB
    // gives 1263616 bytes; a missing process reads as an empty file and gives -1.
    return int64_t(std::atoll(status.c_str() + at + 6)) * 1024;  // "VmHWM:  1234 kB"
}

bool ResetPeakResidentBytes() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    // Writing 5 to clear_refs sets the peak back to the current resident size; fclose flushes that
    // write, so its result counts too.
    const bool written = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && written;
}

void LimitMemoryOfProgram(int64_t bytes) {
    if (kSanitizedBuild) {
        const char* before = std::getenv("ASAN_OPTIONS");
        std::string options = before ? std::string(before) + ":" : std::string();
        // Whole MiB, rounded down: 536870912 bytes give hard_rss_limit_mb=512, appended after any
        // options already set.
        options += "hard_rss_limit_mb=" + std::to_string(bytes >> 20);
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        return;
    }
    // Soft and hard limits are equal so the program cannot raise them, and they carry across the
    // exec that follows.
    const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_AS, &limit);
}

void LimitMemoryOfChild(int64_t bytes) {
    if (kSanitizedBuild) return;
    long pages = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return;
    const bool read = std::fscanf(f, "%ld", &pages) == 1;
    std::fclose(f);
    if (!read) return;
    // Room is counted beyond what is mapped now: 50000 pages of 4096 bytes plus 1 GiB give
    // 1278541824 bytes.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(bytes);
    const rlimit both{limit, limit};
    setrlimit(RLIMIT_AS, &both);
}

int WaitWithinMemory(pid_t pid, int64_t bytes, int64_t* peak) {
    int status = 0;
    struct rusage usage {};
    const long page = sysconf(_SC_PAGESIZE);
    bool killed = false;
    for (;;) {
        // With WNOHANG wait4 returns 0 while the child runs, so the loop samples statm every 2 ms;
        // rusage is filled only by the call that reaps it.
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0) return -1;
        long pages = 0, resident = 0;
        if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(f);
        }
        // killed keeps this to one report and one signal while polling goes on until the reap; an
        // unreadable statm leaves resident at 0, so it never triggers a kill.
        if (!killed && int64_t(resident) * page > bytes) {
            ADD_FAILURE() << "the child passed its memory limit of " << (bytes >> 20)
                          << " MiB and was ended";
            kill(pid, SIGKILL);
            killed = true;
        }
        usleep(2000);
    }
    *peak = int64_t(usage.ru_maxrss) * 1024;
    return status;
}

int RunWithinMemory(const std::function<int()>& work, int64_t addressRoom, int64_t resident,
                    int64_t* peak) {
    // What this process has buffered would otherwise be the child's too.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        LimitMemoryOfChild(addressRoom);
        // _exit skips the copied process's handlers at exit and its stdio flushing; only the low 8
        // bits of work's value reach the wait status.
        _exit(work());
    }
    return WaitWithinMemory(pid, resident, peak);
}

}  // namespace testsupport
