// CRC-32, key derivation and the XOR scrambling of archive bytes.
#include "archive/ArchiveKey.h"

#include <cstring>

namespace halvenne::archive {
namespace {

struct CrcTable {
    uint32_t entry[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
        }
    }
};

// The CRC of every second byte starting at `first`.
uint32_t Crc32OfEveryOther(const std::string& s, size_t first) {
    std::string picked;
    for (size_t i = first; i < s.size(); i += 2) picked.push_back(s[i]);
    return Crc32(picked.data(), picked.size());
}

}  // namespace

uint32_t Crc32(const void* bytes, size_t length) {
    static const CrcTable table;  // built on first use
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) crc = table.entry[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

ArchiveKey DeriveArchiveKey(const std::string& keyString) {
    std::string s = keyString;
    if (s.size() < 4) s += DefaultArchiveKeyString;
    const uint32_t even = Crc32OfEveryOther(s, 0);
    const uint32_t odd = Crc32OfEveryOther(s, 1);
    ArchiveKey key;
    for (int i = 0; i < 4; ++i) key[i] = uint8_t(even >> (8 * i));
    for (int i = 0; i < 3; ++i) key[4 + i] = uint8_t(odd >> (8 * i));
    return key;
}

void ApplyArchiveKey(uint8_t* buffer, uint64_t size, uint64_t position, const ArchiveKey& key) {
    uint64_t i = 0;
    size_t k = size_t(position % 7);
    // Up to the key's start, then whole 7-byte groups, then the tail.
    for (; i < size && k != 0; ++i, k = (k + 1) % 7) buffer[i] ^= key[k];
    for (; size - i >= 7; i += 7)
        for (int j = 0; j < 7; ++j) buffer[i + j] ^= key[j];
    for (; i < size; ++i, k = (k + 1) % 7) buffer[i] ^= key[k];
}

}  // namespace halvenne::archive
