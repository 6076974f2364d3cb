// Small helpers for the saved-file tests: folder listings, a seam reset, file permissions that
// hold for the superuser too, a watched FIFO and the things that can stand in a file's place.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/SafeReplace.h"
#include "support/TestSupport.h"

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

// While it lives, the calling thread is held to file permissions as an ordinary user is, even
// when the tests run as the superuser (as in CI): the two capabilities that let it read and
// write past them leave the thread's effective set, and come back when the guard ends.
// Dropping them needs no privilege; error() is empty when it worked.
class FilePermissionsHold {
  public:
    FilePermissionsHold() {
        if (!Caps(SYS_capget)) return;
        saved_[0] = data_[0];
        data_[0].effective &= ~(Bit(CAP_DAC_OVERRIDE) | Bit(CAP_DAC_READ_SEARCH));
        if (Caps(SYS_capset)) dropped_ = true;
    }
    ~FilePermissionsHold() {
        if (!dropped_) return;
        data_[0] = saved_[0];
        Caps(SYS_capset);
    }
    FilePermissionsHold(const FilePermissionsHold&) = delete;
    FilePermissionsHold& operator=(const FilePermissionsHold&) = delete;

    const std::string& error() const { return error_; }

  private:
    static unsigned Bit(int cap) { return 1u << cap; }
    // capget or capset on this thread only, with the 64-bit capability layout.
    bool Caps(long call) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(call, &header, data_) == 0) return true;
        error_ =
            std::string(call == SYS_capget ? "capget" : "capset") + ": " + std::strerror(errno);
        return false;
    }

    __user_cap_data_struct data_[2] = {};
    __user_cap_data_struct saved_[1] = {};
    bool dropped_ = false;
    std::string error_;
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

// Something that can stand in a player file's place: how to put it at a path, and how to tell
// that what was put there is now, whole, at a path (where it was kept). None of the checks
// reads more than it must: a FIFO is only looked at, never opened.
struct StandIn {
    std::function<void(const std::string& path)> make;
    std::function<bool(const std::string& path)> kept;
};

// A file of these bytes.
inline StandIn FileOfBytes(std::string bytes) {
    return {[bytes](const std::string& p) { testsupport::WriteFile(p, bytes); },
            [bytes](const std::string& p) { return testsupport::ReadFile(p) == bytes; }};
}

// A file that starts as a good one (head) and runs on, as a hole, to 64 MiB: larger than a
// player's file can be, so it is refused by its size alone.
inline StandIn OversizedFile(std::string head) {
    constexpr off_t kSize = off_t(64) << 20;
    return {[head](const std::string& p) {
                testsupport::WriteFile(p, head);
                ASSERT_EQ(::truncate(p.c_str(), kSize), 0);
            },
            [](const std::string& p) {
                struct stat st {};
                return ::stat(p.c_str(), &st) == 0 && st.st_size == kSize;
            }};
}

// A FIFO: a reader that opens it waits for a writer for ever.
inline StandIn Fifo() {
    return {[](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
            [](const std::string& p) {
                struct stat st {};
                return ::lstat(p.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
            }};
}

// A folder with a file in it.
inline StandIn Folder() {
    return {[](const std::string& p) { testsupport::WriteFile(p + "/inside", "x"); },
            [](const std::string& p) { return testsupport::ReadFile(p + "/inside") == "x"; }};
}

}  // namespace halvenne::testfiles
