// The sound calls of the library: loading through the file-access seam, handles and the headless
// step.
#include "gamelib/Sound.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gamelib/DataStream.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Mixer.h"
#include "gamelib/OggDecoder.h"
#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"
#include "gamelib/WavDecoder.h"

namespace gamelib {
namespace {

std::atomic<bool> g_deviceOpen{false};
std::atomic<int> g_createType{kSoundTypeMemory};

// Made on first use, with the hooks that tie it to the handle release and the update steps;
// never destroyed, so a device callback racing process exit still finds it.
Mixer& TheMixer() {
    static Mixer* mixer = [] {
        auto* m = new Mixer(kSoundOutputRate);
        AddReleaser([m](int handle) { return m->Remove(handle); });
        AddUpdateStepHook([m] {
            if (!g_deviceOpen.load()) m->AdvanceStep(kSoundStepsPerSecond);
        });
        return m;
    }();
    return *mixer;
}

enum class FileKind { Wav, Ogg, Other };

// What the stream holds, from its first bytes; the stream is left at its start.
FileKind KindOf(DataStream& stream) {
    std::vector<uint8_t> head(12);
    head.resize(stream.Read(head.data(), head.size()));
    stream.Seek(0, kSeekFromStart);
    if (LooksLikeWav(head)) return FileKind::Wav;
    if (LooksLikeOgg(head)) return FileKind::Ogg;
    return FileKind::Other;
}

// Decoded whole: one source per play buffer, all sharing the samples.
bool MakeMemorySources(std::unique_ptr<DataStream> stream, int count,
                       std::vector<std::unique_ptr<SoundSource>>* sources, std::string* problem) {
    SoundFormat format;
    auto samples = std::make_shared<std::vector<int16_t>>();
    switch (KindOf(*stream)) {
        case FileKind::Wav:
            if (!WavDecoder::DecodeAll(std::move(stream), &format, samples.get(), problem))
                return false;
            break;
        case FileKind::Ogg:
            if (!OggDecoder::DecodeAll(std::move(stream), &format, samples.get(), problem))
                return false;
            break;
        case FileKind::Other:
            return false;
    }
    for (int i = 0; i < count; ++i)
        sources->push_back(std::make_unique<MemorySoundSource>(format, samples));
    return true;
}

// Streamed: every play buffer reads the file through a stream of its own, from the sound thread
// as it plays. The first one checks the file for all of them.
bool MakeStreamSources(std::unique_ptr<DataStream> first, const std::string& path, int count,
                       std::vector<std::unique_ptr<SoundSource>>* sources, std::string* problem) {
    const FileKind kind = KindOf(*first);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<DataStream> stream = i == 0 ? std::move(first) : DataStream::Open(path);
        if (!stream) return false;
        if (kind == FileKind::Wav) {
            auto decoder = std::make_unique<WavDecoder>();
            if (!decoder->Open(std::move(stream), problem)) return false;
            sources->push_back(std::move(decoder));
        } else if (kind == FileKind::Ogg) {
            auto decoder = std::make_unique<OggDecoder>();
            if (!(i == 0 ? decoder->Open(std::move(stream), problem)
                         : decoder->OpenChecked(std::move(stream))))
                return false;
            sources->push_back(std::move(decoder));
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

void SetSoundCreateType(int type) {
    if (type == kSoundTypeMemory || type == kSoundTypeStream) g_createType.store(type);
}

int GetSoundCreateType() {
    return g_createType.load();
}

int LoadSound(const std::string& path, int voices) {
    Mixer& mixer = TheMixer();
    const int type = g_createType.load();
    const int count = voices < 1 ? 1 : voices;
    std::unique_ptr<DataStream> stream = DataStream::Open(path);
    if (!stream) return -1;  // missing: silence, as the game expects of a sound it may lack
    std::vector<std::unique_ptr<SoundSource>> sources;
    std::string problem;
    const bool made = type == kSoundTypeStream
                          ? MakeStreamSources(std::move(stream), path, count, &sources, &problem)
                          : MakeMemorySources(std::move(stream), count, &sources, &problem);
    if (!made) {
        // The game ending stops a load; anything else the player hears as silence is said here.
        if (!QuitSignalArrived()) {
            if (problem.empty()) problem = "it is damaged or not a sound the game plays";
            std::fprintf(stderr, "halvenne: %s is not played: %s\n", path.c_str(), problem.c_str());
        }
        return -1;
    }
    const int handle = NewHandle();
    mixer.Add(handle, std::move(sources), type);
    return handle;
}

int PlaySound(int handle, int playType, bool fromStart) {
    if (playType != kPlayOnce && playType != kPlayLoop) return -1;
    return TheMixer().Play(handle, playType == kPlayLoop, fromStart);
}

int StopSound(int handle) {
    return TheMixer().Stop(handle);
}
int IsSoundPlaying(int handle) {
    return TheMixer().IsPlaying(handle);
}
int64_t GetSoundPosition(int handle) {
    return TheMixer().GetPosition(handle);
}
int SetSoundPosition(int handle, int64_t frame) {
    return TheMixer().SetPosition(handle, frame);
}
int SetSoundVolume(int handle, int volume) {
    return TheMixer().SetVolume(handle, volume);
}
int GetSoundVolume(int handle) {
    return TheMixer().GetVolume(handle);
}
int GetSoundRate(int handle) {
    return TheMixer().GetRate(handle);
}
int64_t GetSoundLength(int handle) {
    return TheMixer().GetLength(handle);
}
int GetSoundCreateTypeOf(int handle) {
    return TheMixer().GetCreateType(handle);
}
bool IsSoundDeviceOpen() {
    return g_deviceOpen.load();
}

namespace detail {

void MixSoundOutput(float* out, int frames) {
    TheMixer().Mix(out, frames);
}

void SetSoundDeviceOpen(bool open) {
    TheMixer();
    g_deviceOpen.store(open);
}

}  // namespace detail
}  // namespace gamelib
