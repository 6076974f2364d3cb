// The two picture caches: a linear search from the newest entry, a load on a miss.
#include "frame/ImageCache.h"

#include <algorithm>

#include "gamelib/Graphics.h"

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
    entries_.clear();
}

void ImageCache::ReleaseUnheld() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.picture.use_count() == 1; }),
                   entries_.end());
}

gamelib::SharedPicture ImageCache::Get(const std::string& fileName) {
    for (const Entry& e : entries_)
        if (e.fileName == fileName) return e.picture;
    gamelib::SharedPicture picture =
        gamelib::Share(gamelib::PictureHandle(gamelib::LoadPicture(fileName)));
    entries_.push_front({fileName, picture});
    return picture;
}

gamelib::SharedPicture GetCachedImage(const std::string& fileName) {
    return ImageCache::Main().Get(fileName);
}

gamelib::SharedPicture GetCachedImageAlt(const std::string& fileName) {
    return ImageCache::Alt().Get(fileName);
}

}  // namespace halvenne
