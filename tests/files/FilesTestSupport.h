// Small helpers for the saved-file tests: folder listings, a seam reset and file permissions
// that hold for the superuser too.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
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

}  // namespace halvenne::testfiles
