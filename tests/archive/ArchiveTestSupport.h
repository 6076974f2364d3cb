// Shared by the archive tests: archives built by the writer, opened from memory, and whole-entry
// reads through an entry stream.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveFileSystem.h"
#include "archive/EntryStream.h"
#include "archive/OpenedArchive.h"
#include "support/ArchiveWriter.h"

namespace archivetest {

using halvenne::archive::EntryStream;
using halvenne::archive::MemoryFileSystem;
using halvenne::archive::OpenedArchive;

inline std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Bytes that code well and badly alike: runs, a repeating phrase and noise.
inline std::string MixedBytes(size_t size, uint32_t seed = 1) {
    std::string s;
    uint32_t x = seed;
    while (s.size() < size) {
        x = x * 1103515245u + 12345u;
        switch ((x >> 16) % 3) {
            case 0:
                s += std::string(1 + (x >> 8) % 40, char(x >> 24));
                break;
            case 1:
                s += "heart points and a date; ";
                break;
            default:
                for (int i = 0; i < 16; ++i) s.push_back(char((x >> (i % 24)) * 31 + i));
        }
    }
    s.resize(size);
    return s;
}

// An archive held in memory at "/a.dat", opened.
class MemoryArchive {
  public:
    explicit MemoryArchive(const std::string& bytes) {
        files_ = std::make_shared<MemoryFileSystem>();
        files_->Add("/a.dat", Bytes(bytes));
        opened_ = archive_.OpenArchiveFile(*files_, "/a.dat", nullptr) == 0;
    }
    bool opened() const { return opened_; }
    OpenedArchive& archive() { return archive_; }

    // The whole entry, or false when it cannot be begun or read.
    bool Read(const std::string& innerPath, std::string* out) {
        EntryStream stream;
        if (stream.BeginEntryStream(*files_, archive_, innerPath) != 0) return false;
        out->assign(size_t(stream.size()), '\0');
        const int64_t n = out->empty() ? 0 : stream.ReadEntryStream(&(*out)[0], out->size());
        stream.EndEntryStream();
        return n == int64_t(out->size());
    }
    bool Has(const std::string& innerPath) {
        std::string ignored;
        return Read(innerPath, &ignored);
    }

  private:
    std::shared_ptr<MemoryFileSystem> files_;
    OpenedArchive archive_;
    bool opened_ = false;
};

}  // namespace archivetest
