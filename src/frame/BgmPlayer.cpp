// Works the music requests front to back: loads, plays, fades and stops, and keeps the volume in
// step with the settings.
#include "frame/BgmPlayer.h"

#include <algorithm>
#include <cmath>

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"

namespace halvenne {

BgmPlayer::BgmPlayer(int bgmVolume) : cachedVolume_(bgmVolume) {}

float BgmPlayer::FadeStep() {
    // The frame rate as the main loop reads it: at least 1, and the usual rate before the settings
    // exist.
    const float fps = g_systemData ? std::max(1.0f, g_systemData->fps) : gamelib::kUpdatesPerSecond;
    // Worked example at 60 fps: 255 / (60 x 0.1) = 42.5 per update. RampLevel truncates this to
    // 42, so a full fade from 255 to 0 takes 7 updates.
    return 255.0f / (fps * 0.1f);
}

// Example: level 127.5 at music volume 200 gives 127.5 / 255 x 200 + 0.5 = 100.5, which is sent as
// 100. The check below also returns 0 for NaN.
int BgmPlayer::VolumeFor(float level, int bgmVolume) {
    const float v = level / 255.0f * float(bgmVolume) + 0.5f;
    // A hand-edited settings file may hold any volume; the library takes 0..255.
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return int(v);
}

bool BgmPlayer::MusicPlaying() const {
    // Any library answer other than 1 counts as not playing.
    return gamelib::IsSoundPlaying(music_) == 1;
}

void BgmPlayer::AppendFade() {
    BgmRequest fade;
    fade.kind = kBgmFadeStop;
    fade.target = 0.0f;
    fade.step = FadeStep();
    requests_.push_back(fade);
}

void BgmPlayer::QueuePlay(const std::u16string& name, int kind, int64_t position, bool loop) {
    if (!requests_.empty()) {
        // Only a play of the same file counts as queued: a load-only request for it still
        // needs the play after it.
        const BgmRequest& last = requests_.back();
        if ((last.kind == kBgmPlay || last.kind == kBgmPlayFrom) && last.fileName == name) return;
    } else if (MusicPlaying() && fileName_ == name) {
        return;
    }
    // Before the first load since the last release, the play is queued without a fade. Otherwise
    // the old music fades to 0 before the new file is loaded and ramped up to 255.
    if (!requests_.empty() || musicAsked_) AppendFade();
    BgmRequest play;
    play.fileName = name;
    play.kind = kind;
    play.target = 255.0f;
    play.step = FadeStep();
    play.startPosition = position;
    play.loop = loop ? 1 : 0;
    requests_.push_back(play);
}

void BgmPlayer::Play(const std::u16string& name, bool loop) {
    QueuePlay(name, kBgmPlay, 0, loop);
}

void BgmPlayer::PlayFrom(const std::u16string& name, int64_t position, bool loop) {
    QueuePlay(name, kBgmPlayFrom, position, loop);
}

void BgmPlayer::Resume(bool loop) {
    if (requests_.empty() && MusicPlaying()) return;
    // A fade is added only when the last queued request is not already one. With an empty queue
    // the resume ramps up from the current level without fading first.
    if (!requests_.empty() && requests_.back().kind != kBgmFadeStop) AppendFade();
    BgmRequest resume;
    resume.kind = kBgmResume;
    resume.target = 255.0f;
    resume.step = FadeStep();
    resume.loop = loop ? 1 : 0;
    requests_.push_back(resume);
}

void BgmPlayer::RestorePlay(const std::u16string& name) {
    // A fade is queued unless one is already last, or unless the queue is empty and nothing plays.
    if ((!requests_.empty() && requests_.back().kind != kBgmFadeStop) ||
        (requests_.empty() && MusicPlaying()))
        AppendFade();
    if (!requests_.empty() ? requests_.back().fileName == name : fileName_ == name) return;
    BgmRequest load;
    load.fileName = name;
    load.kind = kBgmSwitch;
    requests_.push_back(load);
}

void BgmPlayer::Stop() {
    // A second Stop while a fade is last in the queue adds nothing.
    if (!requests_.empty() && requests_.back().kind == kBgmFadeStop) return;
    if (requests_.empty() && !MusicPlaying()) return;
    AppendFade();
}

BgmRequest& BgmPlayer::PushFrontRequest() {
    // A default request is a fade-stop to 0 with step 0. If the caller leaves it unfilled, it
    // fades out one level per update, because RampLevel raises the step to 1.
    requests_.emplace_front();
    return requests_.front();
}

bool BgmPlayer::RampLevel(float target, float step) {
    // Any step moves by at least 1, so every ramp reaches its target and the queue moves on.
    float k = std::trunc(std::fabs(step));
    if (!(k >= 1.0f)) k = 1.0f;
    if (level_ > target)
        level_ = std::min(255.0f, std::max(target, level_ - k));
    else if (level_ < target)
        level_ = std::min(target, std::max(0.0f, level_ + k));
    // Exact float equality holds because the clamps set level_ to exactly target on the last step.
    return level_ == target;
}

void BgmPlayer::LoadMusic(const std::u16string& name) {
    // The old music is released before the new load. The create type is switched to streaming for
    // this load only. musicAsked_ is set even when the load fails and music_ stays empty.
    music_.reset();
    fileName_ = name;
    const int previousType = gamelib::GetSoundCreateType();
    gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
    music_.reset(gamelib::LoadSound(WideToUtf8(name), 3));
    musicAsked_ = true;
    gamelib::SetSoundCreateType(previousType);
}

void BgmPlayer::SendVolume() {
    if (music_) gamelib::SetSoundVolume(music_, VolumeFor(level_, cachedVolume_));
}

void BgmPlayer::TakeVolumeSetting() {
    if (g_systemData && g_systemData->values().bgmVolume != cachedVolume_)
        cachedVolume_ = g_systemData->values().bgmVolume;
}

void BgmPlayer::Update() {
    if (requests_.empty()) {
        // With nothing queued, only a changed music volume is sent, and only after some load was
        // tried.
        if (musicAsked_ && g_systemData && g_systemData->values().bgmVolume != cachedVolume_) {
            cachedVolume_ = g_systemData->values().bgmVolume;
            SendVolume();
        }
        return;
    }
    const BgmRequest request = requests_.front();
    // A load-only request is done and popped in a single update, and the level is left as it is.
    if (request.kind == kBgmSwitch) {
        LoadMusic(request.fileName);
        SendVolume();
        requests_.pop_front();
        return;
    }
    if (request.kind == kBgmPlay || request.kind == kBgmResume || request.kind == kBgmPlayFrom) {
        // A resume never loads. A play of a file other than the loaded one loads it here.
        if (request.kind != kBgmResume && request.fileName != fileName_) {
            LoadMusic(request.fileName);
            SendVolume();
        }
        // This block runs on every update of the ramp, but playback starts only once, while the
        // sound is not playing. For a play-from request, the position is set before starting.
        if (music_ && !MusicPlaying()) {
            const int type = request.loop ? gamelib::kPlayLoop : gamelib::kPlayOnce;
            if (request.kind == kBgmPlay) {
                gamelib::PlaySound(music_, type, true);
            } else if (request.kind == kBgmResume) {
                gamelib::PlaySound(music_, type, false);
            } else {
                gamelib::SetSoundPosition(music_, request.startPosition);
                gamelib::PlaySound(music_, type, false);
            }
        }
    }
    // The front request is popped only when its ramp arrives. A finished fade stops the sound
    // then, at level 0.
    if (RampLevel(request.target, request.step)) {
        if (request.kind == kBgmFadeStop && MusicPlaying()) gamelib::StopSound(music_);
        requests_.pop_front();
    }
    TakeVolumeSetting();
    SendVolume();
}

void BgmPlayer::UpdateInactive() {
    // Nothing to ramp with an empty queue, and a load-only request has no ramp of its own.
    if (!requests_.empty() && requests_.front().kind != kBgmSwitch) {
        const BgmRequest& front = requests_.front();
        if (RampLevel(front.target, front.step) && front.kind == kBgmFadeStop && MusicPlaying())
            gamelib::StopSound(music_);
    }
    TakeVolumeSetting();
    SendVolume();
}

void BgmPlayer::ReleaseSound() {
    music_.reset();
    // Clearing musicAsked_ makes the next play on an empty queue start without a fade.
    musicAsked_ = false;
}

}  // namespace halvenne
