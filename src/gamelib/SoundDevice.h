// Internal to the library layer: the one audio device and the road from its callback to the mixer.
#pragma once

namespace gamelib::detail {

// Frames in each buffer the device asks the mixer for: at 44 100 Hz the sound thread wakes about
// 21 times a second, and a new sound starts within 46 ms.
constexpr int kSoundDeviceFrames = 2048;

// Opens the 44 100 Hz stereo output (not with the headless backend). false when no device
// could be had; sound then runs silently and nothing else changes. Start() calls it.
bool OpenSoundDevice();
// Closes the device, waiting for its callback to return. Safe without a device; End() calls it.
void CloseSoundDevice();

// Fills `frames` stereo float frames with the mix of every playing sound and advances them.
// The device callback calls it; tests without a device may call it from a thread of their own.
void MixSoundOutput(float* out, int frames);
// Tells the mixer whether a device drives it (and so whether update steps advance sounds).
void SetSoundDeviceOpen(bool open);

}  // namespace gamelib::detail
