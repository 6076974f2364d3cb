// Reads the fmt and data chunks of a WAVE file, tolerating odd chunk orders and a short data chunk,
// and trusting no length past the bytes that remain.
#include "gamelib/WavDecoder.h"

#include <algorithm>
#include <cstring>

#include "gamelib/ByteOrder.h"
#include "gamelib/System.h"

namespace gamelib {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The chunks looked at for fmt and data: a sound file holds those two and a few notes that
// tools add (LIST, fact, cue, bext, JUNK). A file of thousands of empty chunks is not a sound,
// and walking them one read at a time would hold the game up.
constexpr int kMostChunks = 256;
// Frames read from the file at a time when a sound is decoded whole.
constexpr int64_t kReadFrames = int64_t(1) << 15;

}  // namespace

bool LooksLikeWav(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WAVE", 4) == 0;
}

bool WavDecoder::Open(std::unique_ptr<DataStream> stream, std::string* problem) {
    if (stream_ || !stream) return false;
    DataStream& s = *stream;
    const int64_t size = s.Size();
    std::vector<uint8_t> head(12);
    if (s.Seek(0, kSeekFromStart) != 0 || s.Read(head.data(), 12) != 12 || !LooksLikeWav(head))
        return false;
    const auto refuse = [problem](const char* why) {
        if (problem) *problem = why;
        return false;
    };
    bool haveFmt = false, haveData = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    int64_t dataAt = 0, dataSize = 0;
    int64_t at = 12;
    for (int chunk = 0; at + 8 <= size; ++chunk) {
        if (chunk == kMostChunks) return refuse("its header holds too many chunks");
        uint8_t header[8];
        if (s.Seek(at, kSeekFromStart) != 0 || s.Read(header, 8) != 8)
            return refuse("it could not be read");
        const uint32_t chunkSize = LittleEndian32(header + 4);
        const int64_t bodyAt = at + 8;
        const int64_t available = size - bodyAt;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return refuse("its fmt chunk is damaged");
            uint8_t f[40] = {};
            const size_t want = size_t(std::min<int64_t>(40, available));
            if (s.Read(f, want) != want) return refuse("it could not be read");
            uint16_t tag = LittleEndian16(f);
            channels = LittleEndian16(f + 2);
            rate = LittleEndian32(f + 4);
            bits = LittleEndian16(f + 14);
            // The extensible header names its real format in the first two bytes of its GUID.
            if (tag == kFormatExtensible) {
                if (chunkSize < 40 || available < 40) return refuse("its fmt chunk is damaged");
                tag = LittleEndian16(f + 24);
            }
            if (tag != kFormatPcm) return refuse("it does not hold PCM samples");
            haveFmt = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            dataAt = bodyAt;
            dataSize = std::min<int64_t>(chunkSize, available);
            haveData = true;
            if (haveFmt) break;
        }
        if (chunkSize > size) break;
        at = bodyAt + chunkSize + (chunkSize & 1);
    }
    if (!haveFmt || !haveData) return refuse("it has no fmt or no data chunk");
    if (channels < 1 || channels > kMaxSoundChannels || (bits != 8 && bits != 16))
        return refuse("its samples are not 8- or 16-bit mono or stereo");
    if (rate < uint32_t(kMinSoundRate) || rate > uint32_t(kMaxSoundRate))
        return refuse("its rate is not one a sound may have");
    format_.rate = int(rate);
    format_.channels = channels;
    format_.frames = std::min(dataSize / (int64_t(channels) * (bits / 8)), kMaxStreamFrames);
    bits_ = bits;
    dataAt_ = dataAt;
    stream_ = std::move(stream);
    return true;
}

void WavDecoder::Convert(int64_t frames, int16_t* out) const {
    const size_t n = size_t(frames * format_.channels);
    const uint8_t* in = raw_.data();
    if (bits_ == 8) {
        // 8-bit PCM is unsigned with its silence at 128.
        for (size_t i = 0; i < n; ++i) out[i] = int16_t((int(in[i]) - 128) * 256);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = int16_t(LittleEndian16(in + 2 * i));
    }
}

const int16_t* WavDecoder::Fetch(int64_t from, int64_t count, int64_t* got) {
    *got = 0;
    if (!stream_ || from < 0 || from >= format_.frames || count <= 0) return nullptr;
    count = std::min(count, format_.frames - from);
    const int64_t frameBytes = int64_t(format_.channels) * (bits_ / 8);
    raw_.resize(size_t(count * frameBytes));
    if (stream_->Seek(dataAt_ + from * frameBytes, kSeekFromStart) != 0) return nullptr;
    const int64_t frames = int64_t(stream_->Read(raw_.data(), raw_.size())) / frameBytes;
    buffer_.resize(size_t(frames * format_.channels));
    Convert(frames, buffer_.data());
    *got = frames;
    return frames > 0 ? buffer_.data() : nullptr;
}

bool WavDecoder::DecodeAll(std::unique_ptr<DataStream> stream, SoundFormat* format,
                           std::vector<int16_t>* samples, std::string* problem) {
    WavDecoder d;
    if (!d.Open(std::move(stream), problem)) return false;
    const SoundFormat& f = d.format();
    if (f.frames > int64_t(kMaxWholeSoundSeconds) * f.rate) {
        if (problem) *problem = kLongerThanASoundEffect;
        return false;
    }
    samples->clear();
    samples->reserve(size_t(f.frames * f.channels));
    for (int64_t at = 0; at < f.frames;) {
        if (QuitSignalArrived()) {
            std::vector<int16_t>().swap(*samples);
            return false;
        }
        int64_t got = 0;
        const int16_t* p = d.Fetch(at, std::min(kReadFrames, f.frames - at), &got);
        if (!p) break;  // cut short: the frames that are there
        samples->insert(samples->end(), p, p + got * f.channels);
        at += got;
    }
    *format = f;
    format->frames = int64_t(samples->size()) / f.channels;
    return true;
}

bool DecodeWav(const std::vector<uint8_t>& bytes, SoundFormat* format,
               std::vector<int16_t>* samples) {
    return WavDecoder::DecodeAll(
        DataStream::FromBytes(std::make_shared<const std::vector<uint8_t>>(bytes)), format,
        samples);
}

}  // namespace gamelib
