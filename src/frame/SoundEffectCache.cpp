// The sound-effect cache: a linear search from the newest entry, a load on a miss.
#include "frame/SoundEffectCache.h"

#include <algorithm>

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Sound.h"

namespace halvenne {

SoundEffectCache& SoundEffectCache::Instance() {
    static SoundEffectCache cache;
    return cache;
}

void SoundEffectCache::Clear() {
    entries_.clear();
}

void SoundEffectCache::ReleaseUnheld() {
    // A sound still playing is held by what it plays for: a button's sound goes on into the
    // next scene.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) {
                                      return e.sound.use_count() == 1 &&
                                             gamelib::IsSoundPlaying(e.sound) != 1;
                                  }),
                   entries_.end());
}

gamelib::SharedSound SoundEffectCache::Get(const std::string& fileName) {
    for (const Entry& e : entries_)
        if (e.fileName == fileName) return e.sound;
    gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
    gamelib::SharedSound sound =
        gamelib::Share(gamelib::SoundHandle(gamelib::LoadSound(fileName, 3)));
    if (sound && g_systemData) gamelib::SetSoundVolume(sound, g_systemData->values().seVolume);
    entries_.push_front({fileName, sound});
    return sound;
}

gamelib::SharedSound GetCachedSound(const std::string& fileName) {
    return SoundEffectCache::Instance().Get(fileName);
}

}  // namespace halvenne
