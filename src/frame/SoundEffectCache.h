// Sound effects loaded once per file name, at the effect volume of the moment they were loaded.
#pragma once

#include <deque>
#include <string>

namespace halvenne {

// File name -> sound handle, newest first. A failed load is cached as -1. A sound keeps the
// volume it was loaded with until the volume panel walks Entries() to set a new one.
class SoundEffectCache {
  public:
    struct Entry {
        std::string fileName;
        int handle;
    };

    static SoundEffectCache& Instance();

    // A miss loads the file decoded into memory (and leaves that creation type set) with three
    // play buffers, at SystemData's effect volume (full volume while there is no SystemData).
    int Get(const std::string& fileName);
    // Releases every cached sound and forgets every name (failed loads included).
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

int GetCachedSound(const std::string& fileName);

}  // namespace halvenne
