// Sounds: WAV and Ogg Vorbis files loaded or streamed through the file-access seam and mixed onto
// one audio device.
//
// Sound handles follow the picture rules: never 0, -1 or -2, never reused, and a call on an
// unknown handle does nothing (and returns -1). They are released through ReleaseHandle
// (System.h). Positions are sample frames at the file's own rate, whatever the device rate.
//
// With no audio device (the headless backend, a machine without sound, CI) everything runs
// silently, and every update step (RunUpdateStepHooks) advances each playing sound by
// exactly its rate / kUpdatesPerSecond frames, so positions, loops and ends stay observable and
// exact.
#pragma once

#include <cstdint>
#include <string>

#include "gamelib/System.h"
#include "gamelib/UniqueHandle.h"

namespace gamelib {

// Creation types: decoded whole into memory on load, or decoded while it plays.
constexpr int kSoundTypeMemory = 0;
constexpr int kSoundTypeStream = 3;

// Play types: once in the background, or looping in the background.
constexpr int kPlayOnce = 1;
constexpr int kPlayLoop = 3;

// The device's output: 44 100 Hz stereo.
constexpr int kSoundOutputRate = 44100;
// Update steps per second the headless mixer advances by.
constexpr int kSoundStepsPerSecond = kUpdatesPerSecond;

// The type used by the next LoadSound (kSoundTypeMemory at start). Unknown types are ignored.
void SetSoundCreateType(int type);
int GetSoundCreateType();

// Loads a WAV (PCM 8 or 16 bit, mono or stereo, 1000 to 192 000 Hz) or Ogg Vorbis file
// through the file seam. A streamed sound is read as it plays, each play buffer through a
// stream of its own; a sound in memory is decoded whole, and is a sound effect: one that lasts
// longer than a minute (kMaxWholeSoundSeconds) is refused before it fills memory. `voices`
// play buffers let that many plays of the sound overlap; a further play restarts the one
// started longest ago. -1 when the file is missing, damaged, refused (said on stderr), or when
// a quit signal arrived during the load, which then ends at once.
int LoadSound(const std::string& path, int voices = 3);

// Starts a play. From the start: a free play buffer begins at frame 0. Not from the start:
// the current play buffer continues at its position (from frame 0 when it already reached the
// end). kPlayOnce or kPlayLoop; 0 on success, -1 on a bad handle or play type.
int PlaySound(int handle, int playType, bool fromStart = true);
// Stops every play of the sound; the position stays where it was.
int StopSound(int handle);
// 1 while any play of the sound runs, 0 when none does, -1 for an unknown handle.
int IsSoundPlaying(int handle);

// The current play buffer's position in frames at the file's rate; a one-shot play that ran
// out stays at the sound's length. -1 for an unknown handle.
int64_t GetSoundPosition(int handle);
// Moves the current play buffer (clamped to 0..length); a running play jumps there.
int SetSoundPosition(int handle, int64_t frame);

// Linear gain volume / 255, clamped to 0..255; 255 at load.
int SetSoundVolume(int handle, int volume);
int GetSoundVolume(int handle);

// The file's sample rate, length in frames and creation type; -1 for an unknown handle.
int GetSoundRate(int handle);
int64_t GetSoundLength(int handle);
int GetSoundCreateTypeOf(int handle);

// Whether an audio device is open (false: sound runs silently on the update steps).
bool IsSoundDeviceOpen();

// ---- The same calls on owned and borrowed sounds -----------------------------------------

inline int PlaySound(SoundRef sound, int playType, bool fromStart = true) {
    return PlaySound(sound.get(), playType, fromStart);
}
inline int StopSound(SoundRef sound) {
    return StopSound(sound.get());
}
inline int IsSoundPlaying(SoundRef sound) {
    return IsSoundPlaying(sound.get());
}
inline int64_t GetSoundPosition(SoundRef sound) {
    return GetSoundPosition(sound.get());
}
inline int SetSoundPosition(SoundRef sound, int64_t frame) {
    return SetSoundPosition(sound.get(), frame);
}
inline int SetSoundVolume(SoundRef sound, int volume) {
    return SetSoundVolume(sound.get(), volume);
}
inline int GetSoundVolume(SoundRef sound) {
    return GetSoundVolume(sound.get());
}
inline int GetSoundRate(SoundRef sound) {
    return GetSoundRate(sound.get());
}
inline int64_t GetSoundLength(SoundRef sound) {
    return GetSoundLength(sound.get());
}
inline int GetSoundCreateTypeOf(SoundRef sound) {
    return GetSoundCreateTypeOf(sound.get());
}

}  // namespace gamelib
