// The demo data set the generator checks read: made once per build tree and shared.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace datagentest {

inline std::string Generator() {
    return testsupport::RuntimeDir() + "/halvenne-datagen";
}

// Runs the generator with the given arguments; the shell's status.
inline int RunGenerator(const std::string& args) {
    std::string cmd = "'" + Generator() + "' " + args + " >/dev/null";
    return std::system(cmd.c_str());
}

// CTest runs every test in its own process, so the set is kept in the build tree and made
// under a lock with --if-stale: the first test generates it, the others find it current.
// Returns the folder, or an empty string when generation failed.
inline std::string GeneratedDataRoot() {
    const std::string root = testsupport::RuntimeDir() + "/../tests/datagen-cache";
    std::filesystem::create_directories(root);
    const std::string lock = root + "/.lock";
    int fd = ::open(lock.c_str(), O_CREAT | O_RDWR, 0644);
    if (fd >= 0) ::flock(fd, LOCK_EX);
    int status = RunGenerator("--if-stale '" + root + "'");
    if (fd >= 0) ::close(fd);
    return status == 0 ? root : std::string();
}

}  // namespace datagentest
