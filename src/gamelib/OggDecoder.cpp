// Vorbis decoding through libvorbisfile, from bytes in memory or from a data stream read as it
// plays.
#include "gamelib/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "gamelib/OggStreamCheck.h"
#include "gamelib/System.h"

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
// Read straight through, as a sound decoded whole is: the library then neither looks for every
// chained stream when it opens nor keeps their headers, but takes each as it comes.
const ov_callbacks kForwardCallbacks = {ReadCb, nullptr, nullptr, nullptr};

// Frames a streamed play decodes beyond what the mixer asks for whenever it runs out: about a
// fifth of a second at 44 100 Hz, so the decoder wakes five times a second, not forty.
constexpr int64_t kDecodeAhead = 8192;
// ov_read hands out at most one packet's frames a call (up to 4096 of them, half the largest
// Vorbis block) and never more than there is room for.
constexpr int64_t kPacketFrames = 4096;

std::atomic<int64_t> g_decodeRuns{0};

// Whether a link of a chained stream plays on as the one before it did.
bool SameFormat(const vorbis_info* info, const SoundFormat& format) {
    return info && info->channels == format.channels && info->rate == format.rate;
}

// Opens a stream that CheckOggStream has passed and checks that it is one the mixer can play.
// Read straight through, its length is not known before it is decoded (frames stays 0).
bool OpenState(OggDecoder::State* s, SoundFormat* format, bool forward = false) {
    if (ov_open_callbacks(s, &s->file, nullptr, 0, forward ? kForwardCallbacks : kCallbacks) != 0)
        return false;
    s->open = true;
    const vorbis_info* info = ov_info(&s->file, -1);
    // The length comes from the last page's granule position, which a damaged file may set
    // to anything: beyond the mixer's reach the file counts as unreadable.
    const ogg_int64_t total = forward ? 0 : ov_pcm_total(&s->file, -1);
    if (!info || info->channels < 1 || info->channels > kMaxSoundChannels ||
        info->rate < kMinSoundRate || info->rate > kMaxSoundRate || total < 0 ||
        total > kMaxStreamFrames)
        return false;
    format->rate = int(info->rate);
    format->channels = info->channels;
    format->frames = total;
    return true;
}

// Checks the stream and opens it.
bool CheckAndOpen(OggDecoder::State* s, SoundFormat* format, std::string* problem,
                  bool forward = false) {
    std::string why;
    if (!CheckOggStream(*s->stream, &why)) {
        if (problem) *problem = why;
        return false;
    }
    return OpenState(s, format, forward);
}

}  // namespace

bool LooksLikeOgg(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

OggDecoder::OggDecoder() : state_(new State) {}

OggDecoder::~OggDecoder() {
    if (state_->open) ov_clear(&state_->file);
}

bool OggDecoder::Open(std::unique_ptr<DataStream> stream, std::string* problem) {
    if (state_->open || !stream) return false;
    state_->stream = std::move(stream);
    return CheckAndOpen(state_.get(), &format_, problem);
}

bool OggDecoder::Open(std::shared_ptr<const std::vector<uint8_t>> bytes) {
    return Open(DataStream::FromBytes(std::move(bytes)));
}

bool OggDecoder::OpenChecked(std::unique_ptr<DataStream> stream) {
    if (state_->open || !stream) return false;
    state_->stream = std::move(stream);
    return OpenState(state_.get(), &format_);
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
            // A chained stream that would not sound as the first one does ends the play.
            if (!SameFormat(ov_info(&state_->file, link), format_)) break;
            bufferFrames_ += n / (2 * channels);
            // The game is ending: it waits for this to release the sound.
            if (QuitSignalArrived()) break;
        }
    }
    const int64_t ready = bufferFrames_ - (from - bufferStart_);
    *got = std::min(count, ready);
    return *got > 0 ? buffer_.data() + (from - bufferStart_) * channels : nullptr;
}

bool OggDecoder::DecodeAll(std::unique_ptr<DataStream> stream, SoundFormat* format,
                           std::vector<int16_t>* samples, std::string* problem) {
    State s;
    s.stream = std::move(stream);
    SoundFormat f;
    if (!s.stream || !CheckAndOpen(&s, &f, problem, true)) {
        if (s.open) ov_clear(&s.file);
        return false;
    }
    const int64_t most = int64_t(kMaxWholeSoundSeconds) * f.rate;
    const auto tooLong = [problem] {
        if (problem) *problem = kLongerThanASoundEffect;
        return false;
    };
    bool ok = true;
    {
        // Room for the longest sound allowed, taken up only as frames come; whatever the pages
        // say of the length, it is known only once the frames are counted.
        samples->clear();
        samples->reserve(size_t(most * f.channels));
        std::vector<int16_t> piece(size_t(1) << 15);
        int64_t frames = 0;
        int link = 0;
        while (true) {
            if (QuitSignalArrived()) {
                ok = false;
                break;
            }
            const long n = ov_read(&s.file, reinterpret_cast<char*>(piece.data()),
                                   int(piece.size() * 2), 0, 2, 1, &link);
            if (n == OV_HOLE) continue;
            if (n <= 0) break;
            if (!SameFormat(ov_info(&s.file, link), f)) break;
            const int64_t got = n / (2 * f.channels);
            if (frames + got > most) {
                ok = tooLong();
                break;
            }
            samples->insert(samples->end(), piece.begin(), piece.begin() + got * f.channels);
            frames += got;
        }
        // A damaged tail ends the sound early: keep what decoded.
        if (ok) {
            // The room never used takes no memory until it is written; a sound that uses little
            // of it gives it back, which costs a copy of what it holds.
            if (samples->size() < samples->capacity() / 2) samples->shrink_to_fit();
            f.frames = frames;
            *format = f;
        } else {
            std::vector<int16_t>().swap(*samples);
        }
    }
    ov_clear(&s.file);
    return ok;
}

bool OggDecoder::DecodeAll(std::shared_ptr<const std::vector<uint8_t>> bytes, SoundFormat* format,
                           std::vector<int16_t>* samples) {
    return DecodeAll(DataStream::FromBytes(std::move(bytes)), format, samples);
}

}  // namespace gamelib
