// Feeds arbitrary bytes to the WAV and Ogg readers and mixes whatever they accept, loaded whole and
// streamed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamelib/DataStream.h"
#include "gamelib/Mixer.h"
#include "gamelib/OggDecoder.h"
#include "gamelib/Sound.h"
#include "gamelib/WavDecoder.h"

namespace {

// Plays the sound from a position taken from the data, looping, through a few device buffers
// and a few silent steps.
void MixSome(std::unique_ptr<gamelib::SoundSource> source, int64_t position) {
    gamelib::Mixer mixer(gamelib::kSoundOutputRate);
    std::vector<std::unique_ptr<gamelib::SoundSource>> voices;
    voices.push_back(std::move(source));
    mixer.Add(1, std::move(voices), gamelib::kSoundTypeStream);
    mixer.SetPosition(1, position);
    mixer.Play(1, true, false);
    std::vector<float> out(2 * 1024);
    for (int i = 0; i < 3; ++i) mixer.Mix(out.data(), 1024);
    mixer.SetPosition(1, position / 3);
    mixer.AdvanceStep(gamelib::kSoundStepsPerSecond);
    mixer.Mix(out.data(), 1024);
    mixer.Remove(1);
}

}  // namespace

// When a chained file's later stream turns out unreadable as the Vorbis file library opens it
// for seeking, the library gives the file up without freeing the headers of the streams it had
// already set up. That is the library's to mend; the game sees it only for a damaged file. The
// Vorbis libraries keep no frame pointers, so only the slow unwinder finds the file library
// behind the allocations.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libvorbisfile.so\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const int64_t position = size >= 2 ? int64_t(data[size - 1]) * 997 + data[size - 2] : 0;
    if (gamelib::LooksLikeWav(bytes)) {
        gamelib::SoundFormat format;
        auto samples = std::make_shared<std::vector<int16_t>>();
        if (gamelib::DecodeWav(bytes, &format, samples.get()) && format.frames > 0)
            MixSome(std::make_unique<gamelib::MemorySoundSource>(format, samples), position);
        auto stream = std::make_unique<gamelib::WavDecoder>();
        if (stream->Open(gamelib::DataStream::FromBytes(
                std::make_shared<const std::vector<uint8_t>>(bytes))) &&
            stream->format().frames > 0)
            MixSome(std::move(stream), position);
    }
    if (gamelib::LooksLikeOgg(bytes)) {
        auto shared = std::make_shared<const std::vector<uint8_t>>(bytes);
        gamelib::SoundFormat format;
        auto samples = std::make_shared<std::vector<int16_t>>();
        if (gamelib::OggDecoder::DecodeAll(shared, &format, samples.get()) && format.frames > 0)
            MixSome(std::make_unique<gamelib::MemorySoundSource>(format, samples), position);
        auto stream = std::make_unique<gamelib::OggDecoder>();
        if (stream->Open(shared) && stream->format().frames > 0)
            MixSome(std::move(stream), position);
    }
    return 0;
}
