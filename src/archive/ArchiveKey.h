// The archive's scrambling: CRC-32, the 7-byte key derived from a key string, and the XOR that
// applies it at a stream position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace halvenne::archive {

// The key string every scrambled archive of this game is read with; the archive writer must
// use the same eight characters.
constexpr char DefaultArchiveKeyString[] = "Halvenne";
// Longest key string an archive keeps.
constexpr size_t kMaxKeyStringLength = 63;

using ArchiveKey = std::array<uint8_t, 7>;

// The standard CRC-32 (reflected polynomial 0xEDB88320, start and final XOR 0xFFFFFFFF).
uint32_t Crc32(const void* bytes, size_t length);

// A key string shorter than 4 bytes is first extended by DefaultArchiveKeyString. Key bytes
// 0..3 are the CRC of the string's even-indexed bytes, 4..6 the low bytes of the CRC of the
// odd-indexed ones.
ArchiveKey DeriveArchiveKey(const std::string& keyString);

// XORs byte i of the buffer with key[(position + i) mod 7].
void ApplyArchiveKey(uint8_t* buffer, uint64_t size, uint64_t position, const ArchiveKey& key);

}  // namespace halvenne::archive
