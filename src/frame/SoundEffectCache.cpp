// The sound-effect cache: a linear search from the newest entry, a load on a miss.
#include "frame/SoundEffectCache.h"

#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Sound.h"
#include "gamelib/System.h"

namespace halvenne {

SoundEffectCache& SoundEffectCache::Instance() {
    static SoundEffectCache cache;
    return cache;
}

void SoundEffectCache::Clear() {
    for (const Entry& e : entries_)
        if (e.handle != -1) gamelib::ReleaseHandle(e.handle);
    entries_.clear();
}

int SoundEffectCache::Get(const std::string& fileName) {
    for (const Entry& e : entries_)
        if (e.fileName == fileName) return e.handle;
    gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
    const int handle = gamelib::LoadSound(fileName, 3);
    if (handle != -1 && g_systemData)
        gamelib::SetSoundVolume(handle, g_systemData->values().seVolume);
    entries_.push_front({fileName, handle});
    return handle;
}

int GetCachedSound(const std::string& fileName) {
    return SoundEffectCache::Instance().Get(fileName);
}

}  // namespace halvenne
