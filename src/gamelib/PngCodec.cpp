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
#include "gamelib/ByteOrder.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"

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

// What a PNG holds is never taken on trust: libpng allocates a chunk's whole claimed length
// before it reads it (2 GB for a file of 141 bytes that claims so much), and keeps every note it
// inflates for as long as the picture is read. So libpng is given only the chunks that make the
// pixels, each no longer than a sound one of its kind can be, and only once every chunk up to the
// end of the pixels has been seen to lie within the file.
constexpr size_t kSignatureBytes = 8;
constexpr uint8_t kSignature[kSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A chunk's length, type and check sum around its data.
constexpr size_t kChunkFrameBytes = 12;
// The format's own limit on a chunk's length.
constexpr uint32_t kLongestChunk = 0x7fffffff;

struct PixelChunk {
    char type[5];
    // The longest a sound one is: 13 bytes of header fields, 256 colours of 3 bytes, a
    // transparency byte for each colour, a 4-byte gamma, eight 4-byte chromaticities, a 1-byte
    // intent. The image data has no such bound: it is inflated a row at a time, never held
    // whole, and may be split into chunks as the writer chose.
    uint32_t most;
};
constexpr PixelChunk kPixelChunks[] = {
    {"IHDR", 13}, {"PLTE", 768}, {"IDAT", kLongestChunk}, {"IEND", 0}, {"tRNS", 256}, {"gAMA", 4},
    {"cHRM", 32}, {"sRGB", 1},
};

bool IsChunkType(const uint8_t* type) {
    for (int i = 0; i < 4; ++i)
        if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
            return false;
    return true;
}

// Leaves in file, in place, only the chunks that make the picture's pixels, up to the end of its
// image data. What follows the image data libpng never reads (whatever it claims); any other
// note, of any length, is passed over, as an ill-sized note of the kinds it would read: libpng
// would ignore either. What is wrong with a file libpng is not to be given (one that is not a
// PNG, a chunk before the end of the image data that claims more than the file holds or is not a
// chunk at all, a critical chunk libpng does not know, which it would refuse, or of an impossible
// length); null for one it may read.
const char* KeepPixelChunks(std::vector<uint8_t>* file) {
    std::vector<uint8_t>& bytes = *file;
    if (bytes.size() < kSignatureBytes ||
        std::memcmp(bytes.data(), kSignature, kSignatureBytes) != 0)
        return "not a PNG file";
    size_t at = kSignatureBytes, kept = kSignatureBytes;
    bool inImageData = false;
    for (;;) {
        const size_t left = bytes.size() - at;
        // The file may end after the image data, not before.
        if (left < kChunkFrameBytes) {
            if (!inImageData) return "the file ends before its picture data";
            break;
        }
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t length = BigEndian32(chunk);
        const uint8_t* type = chunk + 4;
        const bool imageData = std::memcmp(type, "IDAT", 4) == 0;
        if (inImageData && !imageData) break;
        if (!IsChunkType(type)) return "a chunk of no known form";
        if (length > kLongestChunk || length > left - kChunkFrameBytes)
            return "a chunk claims more than the file holds";
        const PixelChunk* use = nullptr;
        for (const PixelChunk& c : kPixelChunks)
            if (std::memcmp(type, c.type, 4) == 0) use = &c;
        const bool critical = (type[0] & 0x20) == 0;
        const size_t whole = kChunkFrameBytes + length;
        if (use && length <= use->most) {
            std::memmove(bytes.data() + kept, chunk, whole);
            kept += whole;
        } else if (critical) {
            return use ? "a chunk longer than one of its kind can be"
                       : "a chunk the picture cannot be read without, of a kind no reader knows";
        }
        at += whole;
        inImageData = imageData;
        if (std::memcmp(type, "IEND", 4) == 0) break;
    }
    bytes.resize(kept);
    return nullptr;
}

// A picture that cannot be shown: why, on stderr.
void Refuse(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "%s: not shown: %s\n", path.c_str(), why.c_str());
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
    if (!ReadDataFile(path, &bytes, kMaxPictureFileBytes)) return nullptr;
    if (const char* problem = KeepPixelChunks(&bytes)) {
        Refuse(path, problem);
        return nullptr;
    }
    // A game told to quit decodes nothing more: it is going.
    if (QuitSignalArrived()) return nullptr;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        Refuse(path, image.message);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // The header's size is checked before a pixel is allocated: a small file can claim a huge
    // picture whose pixels compress to nothing, and such a one is refused as a damaged one.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide ||
        uint64_t(image.width) * image.height > kMaxPicturePixels) {
        Refuse(path, std::to_string(image.width) + " x " + std::to_string(image.height) +
                         " pixels, beyond the largest picture the game shows");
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
        Refuse(path, image.message);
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
