// The two most recently used backgrounds, each rendered once into its own off-screen.
#pragma once

#include <deque>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// Name -> off-screen, most recently used first, never more than two entries. "black" and
// "white" are 800x600 off-screens filled with that colour; any other name is a picture file
// copied into an off-screen of its size. A picture that cannot be loaded is cached as null
// (and skipped by Rebuild). The cache shares each off-screen with its callers: a third name
// drops the least recently used entry, whose off-screen ends once no caller holds it; an entry
// that only the cache holds stays until the scene changes (ReleaseUnheld).
class BackgroundScreenCache {
  public:
    struct Entry {
        std::string name;
        gamelib::SharedScreen screen;
    };

    static BackgroundScreenCache& Instance();

    gamelib::SharedScreen Get(const std::string& name);
    // Renders every cached background again into its existing off-screen (after a graphics
    // reset). The caller's draw target, blend mode and brightness are kept.
    void Rebuild();
    // Lets go of every off-screen that only the cache holds; failed loads stay remembered.
    void ReleaseUnheld();
    // Lets go of every kept screen and forgets every name.
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

gamelib::SharedScreen GetBackgroundScreen(const std::string& name);
void RebuildBackgroundScreens();

}  // namespace halvenne
