// Small helpers for the saved-file tests: folder listings, a seam reset and a watched FIFO.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/SafeReplace.h"

namespace halvenne::testfiles {

// Names in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(path, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Switches every failure seam off when a test ends, whatever it did.
struct SeamGuard {
    ~SeamGuard() {
        platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 0);
        platform::FailReplaceStepForTesting(platform::ReplaceStep::Sync, 0);
        platform::FailReplaceStepForTesting(platform::ReplaceStep::Rename, 0);
    }
};

// A FIFO in a file's place. Opening it for reading would wait for a writer for ever; the watch
// plays that writer for whoever does, so a reader that opens it ends (reading nothing) and
// the test learns of it instead of hanging.
class WatchedFifo {
  public:
    explicit WatchedFifo(const std::string& path) : path_(path) {
        made_ = ::mkfifo(path.c_str(), 0600) == 0;
        watcher_ = std::thread([this] {
            while (!done_) {
                // A non-blocking open for writing succeeds only while somebody has the FIFO
                // open for reading. The reader under test may have put a file in its place.
                struct stat st {};
                if (::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
                    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) opened_ = true;
                    if (fd >= 0) ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~WatchedFifo() {
        done_ = true;
        watcher_.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return made_; }
    // Whether anybody opened the FIFO for reading so far.
    bool opened() const { return opened_; }

  private:
    std::string path_;
    bool made_ = false;
    std::atomic<bool> opened_{false};
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

}  // namespace halvenne::testfiles
