// Vorbis decoding through libvorbisfile, from bytes in memory or from a data stream read as it
// plays.
#include "gamelib/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace gamelib {

struct OggDecoder::State {
    std::unique_ptr<DataStream> stream;
    OggVorbis_File file{};
    bool open = false;
};

namespace {

size_t ReadCb(void* ptr, size_t size, size_t nmemb, void* source) {
    auto* s = static_cast<OggDecoder::State*>(source);
    if (size == 0 || nmemb > SIZE_MAX / size) return 0;
    return s->stream->Read(ptr, size * nmemb) / size;
}

int SeekCb(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggDecoder::State*>(source);
    const int origin = whence == SEEK_CUR   ? kSeekFromCurrent
                       : whence == SEEK_END ? kSeekFromEnd
                                            : kSeekFromStart;
    return s->stream->Seek(offset, origin);
}

long TellCb(void* source) {
    return long(static_cast<OggDecoder::State*>(source)->stream->Tell());
}

const ov_callbacks kCallbacks = {ReadCb, SeekCb, nullptr, TellCb};

constexpr ogg_int64_t kMaxFrames = ogg_int64_t(1) << 31;

// Frames a streamed play decodes beyond what the mixer asks for whenever it runs out: about a
// fifth of a second at 44 100 Hz, so the decoder wakes five times a second, not forty.
constexpr int64_t kDecodeAhead = 8192;
// ov_read hands out at most one packet's frames a call (up to 4096 of them, half the largest
// Vorbis block) and never more than there is room for.
constexpr int64_t kPacketFrames = 4096;

std::atomic<int64_t> g_decodeRuns{0};

// Opens the stream and checks that it is one the mixer can play.
bool OpenState(OggDecoder::State* s, SoundFormat* format) {
    if (ov_open_callbacks(s, &s->file, nullptr, 0, kCallbacks) != 0) return false;
    s->open = true;
    const vorbis_info* info = ov_info(&s->file, -1);
    const ogg_int64_t total = ov_pcm_total(&s->file, -1);
    // The length comes from the last page's granule position, which a damaged file may set
    // to anything: beyond the mixer's reach (13 hours) the file counts as unreadable.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 ||
        info->rate > 400000 || total < 0 || total > kMaxFrames)
        return false;
    format->rate = int(info->rate);
    format->channels = info->channels;
    format->frames = total;
    return true;
}

}  // namespace

bool LooksLikeOgg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

OggDecoder::OggDecoder() : state_(new State) {}

OggDecoder::~OggDecoder() {
    if (state_->open) ov_clear(&state_->file);
}

bool OggDecoder::Open(std::unique_ptr<DataStream> stream) {
    if (state_->open || !stream) return false;
    state_->stream = std::move(stream);
    return OpenState(state_.get(), &format_);
}

bool OggDecoder::Open(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    return Open(DataStream::FromBytes(std::move(bytes)));
}

int64_t OggDecoder::DecodeRuns() {
    return g_decodeRuns.load(std::memory_order_relaxed);
}

const int16_t* OggDecoder::Fetch(int64_t from, int64_t count, int64_t* got) {
    *got = 0;
    if (!state_->open || from < 0 || from >= format_.frames || count <= 0) return nullptr;
    count = std::min(count, format_.frames - from);
    const int channels = format_.channels;
    if (from < bufferStart_ || from > bufferStart_ + bufferFrames_) {
        // A jump: start over at the exact frame.
        if (ov_pcm_seek(&state_->file, from) != 0) return nullptr;
        bufferStart_ = from;
        bufferFrames_ = 0;
    }
    const int64_t skip = from - bufferStart_;
    if (bufferFrames_ - skip < count) {
        g_decodeRuns.fetch_add(1, std::memory_order_relaxed);
        // The frames already played go; the rest move to the front.
        if (skip > 0)
            std::memmove(buffer_.data(), buffer_.data() + skip * channels,
                         size_t(bufferFrames_ - skip) * channels * sizeof(int16_t));
        bufferStart_ = from;
        bufferFrames_ -= skip;
        // What is asked and a block ahead, with room for the last packet to come out whole.
        const int64_t wanted = count + kDecodeAhead;
        const int64_t capacity = wanted + kPacketFrames;
        if (int64_t(buffer_.size()) < capacity * channels)
            buffer_.resize(size_t(capacity * channels));
        while (bufferFrames_ < wanted) {
            const int64_t room = capacity - bufferFrames_;
            int link = 0;
            char* dst = reinterpret_cast<char*>(buffer_.data() + bufferFrames_ * channels);
            const long n = ov_read(&state_->file, dst, int(room * channels * 2), 0, 2, 1, &link);
            if (n == OV_HOLE) continue;  // a gap in the data: go on with what follows
            if (n <= 0) break;
            const vorbis_info* info = ov_info(&state_->file, link);
            if (!info || info->channels != channels) break;  // a chained stream we cannot play
            bufferFrames_ += n / (2 * channels);
        }
    }
    const int64_t ready = bufferFrames_ - (from - bufferStart_);
    *got = std::min(count, ready);
    return *got > 0 ? buffer_.data() + (from - bufferStart_) * channels : nullptr;
}

bool OggDecoder::DecodeAll(std::shared_ptr<const std::vector<uint8_t>> bytes, SoundFormat* format,
                           std::vector<int16_t>* samples) {
    State s;
    const size_t byteCount = bytes->size();
    s.stream = DataStream::FromBytes(std::move(bytes));
    SoundFormat f;
    bool ok = OpenState(&s, &f);
    if (ok) {
        // Grown as frames arrive rather than sized from the header's length, which a damaged
        // file may overstate by far.
        const size_t frameBytes = size_t(2 * f.channels);
        const size_t totalBytes = size_t(f.frames) * frameBytes;
        samples->clear();
        samples->resize(std::min(totalBytes, byteCount * 64) / 2);
        size_t done = 0;
        int link = 0;
        while (done < totalBytes) {
            size_t capacity = samples->size() * 2;
            if (done + 65536 > capacity && capacity < totalBytes) {
                capacity = std::min(totalBytes, std::max(capacity * 2, done + 65536));
                samples->resize(capacity / 2);
            }
            char* out = reinterpret_cast<char*>(samples->data());
            const long n = ov_read(&s.file, out + done,
                                   int(std::min<size_t>(capacity - done, 1 << 16)), 0, 2, 1, &link);
            if (n == OV_HOLE) continue;
            if (n <= 0) break;
            const vorbis_info* info = ov_info(&s.file, link);
            if (!info || info->channels != f.channels) break;
            done += size_t(n);
        }
        // A damaged tail leaves fewer frames than the header promised: keep what decoded.
        f.frames = int64_t(done / (2 * f.channels));
        samples->resize(size_t(f.frames * f.channels));
        *format = f;
    }
    if (s.open) ov_clear(&s.file);
    return ok;
}

}  // namespace gamelib
