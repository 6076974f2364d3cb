// The two picture caches: a linear search from the newest entry, a load on a miss.
#include "frame/ImageCache.h"

#include "gamelib/Graphics.h"
#include "gamelib/System.h"

namespace halvenne {

ImageCache& ImageCache::Main() {
    static ImageCache cache;
    return cache;
}

ImageCache& ImageCache::Alt() {
    static ImageCache cache;
    return cache;
}

void ImageCache::Clear() {
    for (const Entry& e : entries_)
        if (e.handle != -1) gamelib::ReleaseHandle(e.handle);
    entries_.clear();
}

int ImageCache::Get(const std::string& fileName) {
    for (const Entry& e : entries_)
        if (e.fileName == fileName) return e.handle;
    const int handle = gamelib::LoadPicture(fileName);
    entries_.push_front({fileName, handle});
    return handle;
}

int GetCachedImage(const std::string& fileName) {
    return ImageCache::Main().Get(fileName);
}

int GetCachedImageAlt(const std::string& fileName) {
    return ImageCache::Alt().Get(fileName);
}

}  // namespace halvenne
