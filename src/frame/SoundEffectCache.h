// Sound effects loaded once per file name, at the effect volume of the moment they were loaded.
#pragma once

#include <deque>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// File name -> sound, newest first. A failed load is cached as null. A sound keeps the volume
// it was loaded with until the volume panel walks Entries() to set a new one. The cache shares
// each sound with its callers; an entry that no caller holds any more stays until the scene
// changes (ReleaseUnheld) and it has finished playing.
class SoundEffectCache {
  public:
    struct Entry {
        std::string fileName;
        gamelib::SharedSound sound;
    };

    static SoundEffectCache& Instance();

    // A miss loads the file decoded into memory (and leaves that creation type set) with three
    // play buffers, at SystemData's effect volume (full volume while there is no SystemData).
    gamelib::SharedSound Get(const std::string& fileName);
    // Lets go of every sound that only the cache holds and that is not playing; failed loads
    // stay remembered.
    void ReleaseUnheld();
    // Lets go of every cached sound and forgets every name (failed loads included).
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

gamelib::SharedSound GetCachedSound(const std::string& fileName);

}  // namespace halvenne
