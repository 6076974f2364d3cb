// The two most recently used backgrounds, each rendered once into its own off-screen.
#pragma once

#include <deque>
#include <string>

namespace halvenne {

// Name -> off-screen, most recently used first, never more than two entries. "black" and
// "white" are 800x600 off-screens filled with that colour; any other name is a picture file
// copied into an off-screen of its size. A picture that cannot be loaded is cached as -1
// (and skipped by Rebuild). A third name releases the least recently used off-screen; a
// caller still holding it draws nothing, as handle numbers are never reused.
class BackgroundScreenCache {
  public:
    struct Entry {
        std::string name;
        int handle;
    };

    static BackgroundScreenCache& Instance();

    int Get(const std::string& name);
    // Renders every cached background again into its existing off-screen (after a graphics
    // reset). The caller's draw target, blend mode and brightness are kept.
    void Rebuild();
    // Releases every kept screen and forgets every name.
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

int GetBackgroundScreen(const std::string& name);
void RebuildBackgroundScreens();

}  // namespace halvenne
