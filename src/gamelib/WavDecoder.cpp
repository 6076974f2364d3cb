// Reads the fmt and data chunks of a WAVE file, tolerating odd chunk orders and a short data chunk.
#include "gamelib/WavDecoder.h"

#include <cstring>

namespace gamelib {
namespace {

uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool LooksLikeWav(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool DecodeWav(const std::vector<uint8_t>& bytes, SoundFormat* format,
               std::vector<int16_t>* samples) {
    if (!LooksLikeWav(bytes)) return false;
    const uint8_t* base = bytes.data();
    const size_t size = bytes.size();
    bool haveFmt = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t* chunk = base + at;
        const uint32_t chunkSize = Le32(chunk + 4);
        const size_t bodyAt = at + 8;
        const size_t available = size - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return false;
            const uint8_t* f = base + bodyAt;
            uint16_t tag = Le16(f);
            channels = Le16(f + 2);
            rate = Le32(f + 4);
            bits = Le16(f + 14);
            // The extensible header names its real format in the first two bytes of its GUID.
            if (tag == kFormatExtensible) {
                if (chunkSize < 40 || available < 40) return false;
                tag = Le16(f + 24);
            }
            if (tag != kFormatPcm) return false;
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = base + bodyAt;
            dataSize = chunkSize < available ? chunkSize : available;
            if (haveFmt) break;
        }
        if (chunkSize > size) break;
        at = bodyAt + chunkSize + (chunkSize & 1);
    }
    if (!haveFmt || !data) return false;
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return false;
    if (rate < 1000 || rate > 400000) return false;

    const size_t frameBytes = size_t(channels) * (bits / 8);
    const size_t frames = dataSize / frameBytes;
    samples->resize(frames * channels);
    int16_t* out = samples->data();
    if (bits == 8) {
        // 8-bit PCM is unsigned with its silence at 128.
        for (size_t i = 0; i < frames * channels; ++i) out[i] = int16_t((int(data[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < frames * channels; ++i) out[i] = int16_t(Le16(data + 2 * i));
    }
    format->rate = int(rate);
    format->channels = channels;
    format->frames = int64_t(frames);
    return true;
}

}  // namespace gamelib
