// PNG reading into premultiplied pictures and PNG writing of images, through libpng.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"

namespace gamelib {
namespace {

// Writes bytes to path as a safe replace: a temporary file made exclusively under a fresh name
// in the same folder (so a link planted there is never followed), flushed to disk, then renamed
// over the old file, so a crash never leaves a half-written picture.
bool WriteFileSafely(const std::string& path, const std::vector<uint8_t>& bytes) {
    const size_t slash = path.rfind('/');
    std::string tmp =
        (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".png-XXXXXX";
    const int fd = ::mkostemp(&tmp[0], O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "SavePng: cannot create a temporary file for %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += size_t(n);
    }
    // mkostemp makes the file for its owner alone; a picture is as readable as any other.
    if (ok && ::fchmod(fd, 0644) != 0) ok = false;
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "SavePng: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

// Decodes per path, for the tests that check a picture is decoded only once.
std::mutex g_decodesLock;
std::map<std::string, int64_t> g_decodes;

void CountDecode(const std::string& path) {
    const std::lock_guard<std::mutex> hold(g_decodesLock);
    ++g_decodes[path];
}

}  // namespace

int64_t headless::PictureDecodes(const std::string& path) {
    const std::lock_guard<std::mutex> hold(g_decodesLock);
    const auto found = g_decodes.find(path);
    return found == g_decodes.end() ? 0 : found->second;
}

DecodedPicture DecodePicture(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, &bytes) || bytes.empty()) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    image.format = PNG_FORMAT_RGBA;
    // The header's size is checked before a pixel is allocated: a small file can claim a huge
    // picture whose pixels compress to nothing, and such a one is refused as a damaged one.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide ||
        uint64_t(image.width) * image.height > kMaxPicturePixels) {
        png_image_free(&image);
        return nullptr;
    }
    const int w = int(image.width), h = int(image.height);
    // The decoder writes every pixel: the store is not filled first.
    detail::PixelStore px;
    try {
        px.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    // Straight alpha from the file; the compositor works premultiplied. An opaque pixel stays as
    // it is.
    for (Pixel& p : px) {
        if (p.a == 255) continue;
        p.r = uint8_t(detail::Div255(uint32_t(p.r) * p.a));
        p.g = uint8_t(detail::Div255(uint32_t(p.g) * p.a));
        p.b = uint8_t(detail::Div255(uint32_t(p.b) * p.a));
    }
    CountDecode(path);
    auto img = std::make_shared<detail::Image>();
    img->w = w;
    img->h = h;
    img->px = std::move(px);
    return img;
}

int AddDecodedPicture(DecodedPicture picture) {
    if (!picture) return kNoHandle;
    return detail::AddImage(std::move(picture));
}

int LoadPicture(const std::string& path) {
    return AddDecodedPicture(DecodePicture(path));
}

bool EncodePng(int handle, std::vector<uint8_t>* out) {
    std::shared_ptr<detail::Image> img = detail::FindImage(handle);
    if (!img || img->w <= 0 || img->h <= 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(img->w);
    image.height = png_uint_32(img->h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, img->px.data(), 0, nullptr))
        return false;
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, img->px.data(), 0, nullptr))
        return false;
    bytes.resize(size);
    *out = std::move(bytes);
    return true;
}

bool SavePng(int handle, const std::string& path) {
    std::vector<uint8_t> bytes;
    return EncodePng(handle, &bytes) && WriteFileSafely(path, bytes);
}

}  // namespace gamelib
