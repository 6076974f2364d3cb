// Pictures loaded once per file name and kept for the rest of the run.
#pragma once

#include <deque>
#include <string>

namespace halvenne {

// File name -> picture handle, newest first. Names are compared exactly ("a.png" and
// "A.png" are two entries). A failed load is cached as -1, so a missing file is tried once.
// Callers never release what they get.
class ImageCache {
  public:
    struct Entry {
        std::string fileName;
        int handle;
    };

    // The cache behind GetCachedImage, and the separate one of the ADV character slots.
    static ImageCache& Main();
    static ImageCache& Alt();

    int Get(const std::string& fileName);
    // Releases every cached picture and forgets every name (failed loads included).
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

int GetCachedImage(const std::string& fileName);
int GetCachedImageAlt(const std::string& fileName);

}  // namespace halvenne
