// The sound calls of the library: loading through the file-access seam, handles and the headless
// step.
#include "gamelib/Sound.h"

#include <atomic>
#include <memory>
#include <mutex>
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

// One source per play buffer; all share the decoded samples.
bool MakeMemorySources(const std::vector<uint8_t>& bytes, int count,
                       std::vector<std::unique_ptr<SoundSource>>* sources) {
    SoundFormat format;
    auto samples = std::make_shared<std::vector<int16_t>>();
    if (LooksLikeWav(bytes)) {
        if (!DecodeWav(bytes, &format, samples.get())) return false;
    } else if (LooksLikeOgg(bytes)) {
        auto shared = std::make_shared<const std::vector<uint8_t>>(bytes);
        if (!OggDecoder::DecodeAll(shared, &format, samples.get())) return false;
    } else {
        return false;
    }
    for (int i = 0; i < count; ++i)
        sources->push_back(std::make_unique<MemorySoundSource>(format, samples));
    return true;
}

// A streamed Ogg file: every play buffer reads the file through a stream of its own, from the
// sound thread as it plays. Anything else is decoded whole, as it would be in memory.
bool MakeStreamSources(const std::string& path, int count,
                       std::vector<std::unique_ptr<SoundSource>>* sources) {
    std::unique_ptr<DataStream> first = DataStream::Open(path);
    if (!first) return false;
    std::vector<uint8_t> head(4);
    head.resize(first->Read(head.data(), head.size()));
    if (!LooksLikeOgg(head)) {
        std::vector<uint8_t> bytes;
        return first->ReadAll(&bytes) && MakeMemorySources(bytes, count, sources);
    }
    if (first->Seek(0, kSeekFromStart) != 0) return false;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<DataStream> stream = i == 0 ? std::move(first) : DataStream::Open(path);
        auto decoder = std::make_unique<OggDecoder>();
        if (!decoder->Open(std::move(stream))) return false;
        sources->push_back(std::move(decoder));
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
    std::vector<std::unique_ptr<SoundSource>> sources;
    if (type == kSoundTypeStream) {
        if (!MakeStreamSources(path, count, &sources)) return -1;
    } else {
        std::vector<uint8_t> bytes;
        if (!ReadDataFile(path, &bytes) || !MakeMemorySources(bytes, count, &sources)) return -1;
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
