// The two picture caches: a linear search from the newest entry, a load on a miss.
#include "frame/ImageCache.h"

#include <algorithm>
#include <system_error>

#include "gamelib/Graphics.h"

namespace halvenne {

// Main and Alt are two separate function-local statics; each holds its own entries and pending
// decodes.
ImageCache& ImageCache::Main() {
    static ImageCache cache;
    return cache;
}

ImageCache& ImageCache::Alt() {
    static ImageCache cache;
    return cache;
}

// Each background decode is waited for before its future is dropped, so none is still running once
// the cache is empty.
void ImageCache::Clear() {
    for (auto& [name, decode] : ahead_) decode.wait();
    ahead_.clear();
    entries_.clear();
}

// A use count of 1 means only the cache still holds the picture.
void ImageCache::ReleaseUnheld() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.picture.use_count() == 1; }),
                   entries_.end());
}

// The search runs from the front, where new pictures go, so the newest is found first. On a miss,
// a decode started by DecodeAhead is taken and removed; otherwise the file is loaded here.
gamelib::SharedPicture ImageCache::Get(const std::string& fileName) {
    for (const Entry& e : entries_)
        if (e.fileName == fileName) return e.picture;
    int handle = gamelib::kNoHandle;
    const auto ahead = ahead_.find(fileName);
    if (ahead != ahead_.end()) {
        std::future<gamelib::DecodedPicture> decode = std::move(ahead->second);
        ahead_.erase(ahead);
        handle = gamelib::AddDecodedPicture(decode.get());
    } else {
        handle = gamelib::LoadPicture(fileName);
    }
    gamelib::SharedPicture picture = gamelib::Share(gamelib::PictureHandle(handle));
    entries_.push_front({fileName, picture});
    return picture;
}

// Nothing is started for a name that is already pending or cached, so each file is decoded at most
// once ahead.
void ImageCache::DecodeAhead(const std::string& fileName) {
    if (ahead_.count(fileName)) return;
    for (const Entry& e : entries_)
        if (e.fileName == fileName) return;
    // std::async throws std::system_error when it cannot start a thread; the name is then not
    // queued.
    try {
        ahead_.emplace(fileName, std::async(std::launch::async, gamelib::DecodePicture, fileName));
    } catch (const std::system_error&) {
        // No thread to be had: the Get decodes it itself.
    }
}

gamelib::SharedPicture GetCachedImage(const std::string& fileName) {
    return ImageCache::Main().Get(fileName);
}

gamelib::SharedPicture GetCachedImageAlt(const std::string& fileName) {
    return ImageCache::Alt().Get(fileName);
}

}  // namespace halvenne
