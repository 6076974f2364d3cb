// Pictures loaded once per file name and shared by everyone who draws them.
#pragma once

#include <deque>
#include <future>
#include <map>
#include <string>

#include "gamelib/Graphics.h"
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
    // Starts reading and decoding a picture on a thread of its own, for a Get to come while the
    // game's thread is busy elsewhere (the start-up picture while the library starts); that Get
    // waits for the decode and makes the picture of it, so it is still decoded once. A name
    // already cached or on its way is left alone; without a thread the Get decodes as usual.
    void DecodeAhead(const std::string& fileName);
    // Lets go of every picture that only the cache holds; failed loads stay remembered.
    void ReleaseUnheld();
    // Lets go of every cached picture and forgets every name (failed loads included), after
    // waiting for any decode still on its way.
    void Clear();
    const std::deque<Entry>& Entries() const { return entries_; }

  private:
    std::deque<Entry> entries_;
    // Decodes started ahead by file name, until their Get.
    std::map<std::string, std::future<gamelib::DecodedPicture>> ahead_;
};

gamelib::SharedPicture GetCachedImage(const std::string& fileName);
gamelib::SharedPicture GetCachedImageAlt(const std::string& fileName);

}  // namespace halvenne
