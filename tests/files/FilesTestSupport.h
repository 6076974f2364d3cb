// Small helpers for the saved-file tests: folder listings and a seam reset.
#pragma once

#include <algorithm>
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

}  // namespace halvenne::testfiles
