// Reads data files through the registered providers, falling back to plain files.
#include "gamelib/FileAccess.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace gamelib {
namespace {

struct Registry {
    std::mutex mutex;  // the sound streamer may read from its own thread
    std::vector<std::pair<int, FileProvider>> providers;
    int nextId = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool ReadPlainFile(const std::string& path, std::vector<uint8_t>* out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return false;
    *out = std::move(data);
    return true;
}

}  // namespace

std::string NormalizePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool ReadDataFile(const std::string& path, std::vector<uint8_t>* out) {
    const std::string p = NormalizePath(path);
    std::vector<FileProvider> providers;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        for (auto it = registry().providers.rbegin(); it != registry().providers.rend(); ++it)
            providers.push_back(it->second);
    }
    for (auto& provider : providers)
        if (provider(p, out)) return true;
    return ReadPlainFile(p, out);
}

bool DataFileExists(const std::string& path) {
    std::vector<uint8_t> ignored;
    return ReadDataFile(path, &ignored);
}

int AddFileProvider(FileProvider provider) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    const int id = registry().nextId++;
    registry().providers.emplace_back(id, std::move(provider));
    return id;
}

void RemoveFileProvider(int id) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto& v = registry().providers;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& e) { return e.first == id; }),
            v.end());
}

}  // namespace gamelib
