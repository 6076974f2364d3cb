// Shared by the benchmarks: scratch files under the temporary folder.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace benchsupport {

// A path under $TMPDIR (or /tmp) that names this process, so parallel runs never meet.
inline std::string TempPath(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/halvenne-bench-" + std::to_string(getpid()) +
           "-" + name;
}

// Writes the bytes or ends the benchmark: a half-written input would measure nothing.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

}  // namespace benchsupport
