// Reads the fixed-width numbers that file formats store in a set byte order.
#pragma once

#include <cstdint>

namespace gamelib {

// Least significant byte first (WAVE, Ogg, the session bus's little-endian messages).
inline uint16_t LittleEndian16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t LittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Most significant byte first (PNG, OpenType, the session bus's big-endian messages).
inline uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace gamelib
