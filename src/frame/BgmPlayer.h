// The game's one music player: callers queue requests, and each update works the front one with
// short fades.
//
// Every change of music fades out what plays first, and every start fades in, each over
// 0.1 s. The loudness sent to the library is the level (0..255) scaled by the music volume
// of the settings. Music is always streamed from its file.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

enum BgmRequestKind {
    kBgmPlay = 0,      // play the file from its start
    kBgmResume = 1,    // play the loaded music on from where it stopped
    kBgmPlayFrom = 2,  // play the file from a sample position
    kBgmFadeStop = 3,  // fade out and stop
    kBgmSwitch = 4,    // load the file without playing it
};

struct BgmRequest {
    std::u16string fileName;
    int kind = kBgmFadeStop;
    float target = 0.0f;        // level the ramp runs to
    float step = 0.0f;          // level change per update
    int64_t startPosition = 0;  // frames, for kBgmPlayFrom
    uint8_t loop = 1;
};

class BgmPlayer {
  public:
    // Nothing loaded, level 0, the music volume taken as already applied.
    explicit BgmPlayer(int bgmVolume);
    // The sound stays with the library: DestroyBgmPlayer releases it first.
    ~BgmPlayer() = default;
    BgmPlayer(const BgmPlayer&) = delete;
    BgmPlayer& operator=(const BgmPlayer&) = delete;

    // Queues a change to `name` (after a fade of what plays), unless that file is already
    // queued to play or is playing with nothing queued.
    void Play(const std::u16string& name, bool loop);
    // As Play, starting at `position` frames into the file.
    void PlayFrom(const std::u16string& name, int64_t position, bool loop);
    // Queues playing the loaded music on from where it stopped (nothing when it plays and
    // nothing is queued).
    void Resume(bool loop);
    // Queues loading `name` without playing it, after a fade of what plays; a later Resume
    // starts it from its beginning.
    void RestorePlay(const std::u16string& name);
    // Queues a fade-out and stop, unless one is last in the queue or nothing plays or is queued.
    void Stop();
    // Puts a default request in front of the queue for the caller to fill.
    BgmRequest& PushFrontRequest();

    // Moves the level one step toward `target`; true when it is there. The step's magnitude
    // counts, at least 1, truncated to a whole number.
    bool RampLevel(float target, float step);

    // Once per active update, before input: works the front request and sends the volume.
    void Update();
    // Once per inactive update: the front request's ramp only (a finished fade stops the
    // music but stays queued until the next active update), then the volume.
    void UpdateInactive();

    // Releases the music's sound through the shared release operation.
    void ReleaseSound();

    // The fade step of every request: 255 / (fps x 0.1), so a full fade takes 0.1 s.
    static float FadeStep();
    // The volume sent for a level and music volume: level / 255 x volume, rounded, 0..255.
    static int VolumeFor(float level, int bgmVolume);

    const std::u16string& fileName() const { return fileName_; }
    gamelib::SoundRef soundHandle() const { return music_; }
    float level() const { return level_; }
    int cachedVolume() const { return cachedVolume_; }
    const std::deque<BgmRequest>& requests() const { return requests_; }

    // Whether the loaded music plays now (as the library reports it).
    bool MusicPlaying() const;

  private:
    // Replaces the current music by `name`, loaded as a stream.
    void LoadMusic(const std::u16string& name);
    void SendVolume();
    // The settings' music volume is cached when it changed.
    void TakeVolumeSetting();
    // Appends the play or play-from request shared by Play and PlayFrom.
    void QueuePlay(const std::u16string& name, int kind, int64_t position, bool loop);
    void AppendFade();

    std::u16string fileName_;
    gamelib::SoundStreamHandle music_;  // empty while none is loaded, and after a failed load
    bool musicAsked_ = false;           // a load was tried since the last release
    float level_ = 0.0f;
    int cachedVolume_ = 0;
    std::deque<BgmRequest> requests_;
};

}  // namespace halvenne
