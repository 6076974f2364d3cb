// Pictures loaded once per file name and shared by everyone who draws them.
#pragma once

#include <deque>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// File name -> picture, newest first. Names are compared exactly ("a.png" and "A.png" are two
// entries). A failed load is cached as null, so a missing file is tried once. The cache shares
// each picture with its callers; an entry that no caller holds any more stays until the scene
// changes (ReleaseUnheld), so a scene never loads the same picture twice.
class ImageCache {
  public:
    struct Entry {
        std::string fileName;
        gamelib::SharedPicture picture;
    };

    // The cache behind GetCachedImage, and the separate one of the ADV character slots.
    static ImageCache& Main();
    static ImageCache& Alt();

    gamelib::SharedPicture Get(const std::string& fileName);
    // Lets go of every picture that only the cache holds; failed loads stay remembered.
    void ReleaseUnheld();
    // Lets go of every cached picture and forgets every name (failed loads included).
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
};

gamelib::SharedPicture GetCachedImage(const std::string& fileName);
gamelib::SharedPicture GetCachedImageAlt(const std::string& fileName);

}  // namespace halvenne
