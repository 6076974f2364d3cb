// The SDL audio device: opens the stereo float output and hands each buffer it asks for to the
// mixer.
#include "gamelib/SoundDevice.h"

#include <SDL2/SDL.h>

#include "gamelib/Sound.h"

namespace gamelib::detail {
namespace {

SDL_AudioDeviceID g_device = 0;

void SDLCALL Callback(void*, Uint8* stream, int len) {
    MixSoundOutput(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

}  // namespace

bool OpenSoundDevice() {
    if (g_device != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSoundOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kSoundDeviceFrames;
    want.callback = Callback;
    // No changes allowed: SDL converts to whatever the hardware wants.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SetSoundDeviceOpen(true);
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseSoundDevice() {
    if (g_device == 0) return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SetSoundDeviceOpen(false);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace gamelib::detail
