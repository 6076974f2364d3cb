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

// What the reader keeps between libpng's calls into it: the bytes of the file it has yet to hand
// over, the rows still to be decoded, and why a read ended early.
struct PngSource {
    const uint8_t* next;
    size_t left;
    // Rows that hold pixels, over every pass, still to come: once none does, the picture is
    // whole, and nothing more of the file is read.
    uint64_t rowsToCome;
    bool quit;
    char why[96];
};

// The rows of a w x h picture that hold pixels: each pass of an interlaced one holds some rows
// of some columns, and a pass without a column holds no row at all.
uint64_t RowsWithPixels(uint32_t w, uint32_t h, bool interlaced) {
    if (!interlaced) return h;
    uint64_t rows = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (PNG_PASS_COLS(w, pass) > 0) rows += PNG_PASS_ROWS(h, pass);
    return rows;
}

// libpng's errors end the read where it was begun (a jump back to the setjmp of ReadPngHeader or
// ReadPngRows); the message is kept, as it may live in libpng's own stack. Its warnings are of
// nothing the player needs to know.
void OnPngError(png_structp png, png_const_charp message) {
    PngSource* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source->why, sizeof source->why, "%s", message);
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Hands libpng the next bytes of the file. Once the last row is decoded, libpng would go on
// inflating the pixel stream to its end, to see that it ends where the rows do: a few megabytes
// of file can inflate to gigabytes past the rows, seconds of work in which the game hears no
// quit signal. What follows the last row is not the picture's, so the read ends there.
void ReadPngBytes(png_structp png, png_bytep out, size_t want) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->rowsToCome == 0) png_error(png, "the picture is whole");
    if (QuitSignalArrived()) {
        source->quit = true;
        png_error(png, "a quit signal arrived");
    }
    if (want > source->left) png_error(png, "the file ends inside its picture");
    std::memcpy(out, source->next, want);
    source->next += want;
    source->left -= want;
}

// Called by libpng for each row it has decoded, just before the row is stored.
void CountDecodedRow(png_structp png, png_row_infop, png_bytep) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->rowsToCome > 0) --source->rowsToCome;
}

// libpng's read of one picture, freed however it ends.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    explicit PngRead(PngSource* source) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, source, OnPngError, OnPngWarning);
        if (png) info = png_create_info_struct(png);
        if (info) png_set_read_fn(png, source, ReadPngBytes);
    }
    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;
};

// Reads the chunks before the pixels; false, with the reason in the source, where libpng cannot.
// Nothing with a destructor lives here: libpng's errors jump back to the setjmp.
bool ReadPngHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    // A flaw libpng can read past (a note's check sum, say) does not cost the picture.
    png_set_benign_errors(png, 1);
    png_read_info(png, info);
    return true;
}

// Decodes the rows into px (w x h pixels, straight alpha) exactly as libpng's own whole-picture
// reading into 8-bit RGBA does: the same conversions, set up in the same order (any depth and
// palette expanded, grey made colour, the file's gamma taken to the screen's, 16-bit samples
// scaled, an opaque alpha added), every pass of an interlaced picture combined into the same
// rows. It stops at a quit signal, and once the last row is decoded. Nothing with a destructor
// lives here: libpng's errors jump back to the setjmp, the end of the picture's rows included.
bool ReadPngRows(png_structp png, png_infop info, PngSource* source, Pixel* px) {
    if (setjmp(png_jmpbuf(png))) return source->rowsToCome == 0 && !source->quit;
    const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool wide = png_get_bit_depth(png, info) == 16;
    int transparent = 0;
    png_get_tRNS(png, info, nullptr, &transparent, nullptr);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent > 0;
    png_set_expand(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    // Samples of 16 bits are taken as linear where the file says nothing of its gamma, of 8 bits
    // as standard colours; the output is in standard colours.
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, wide ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
    if (wide) png_set_scale_16(png);
    if (!alpha) png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
    png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    const int passes = png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, CountDecodedRow);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4)
        png_error(png, "a picture of a form that cannot be shown");
    source->rowsToCome = RowsWithPixels(w, h, passes > 1);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < h; ++y) {
            // A picture's rows take long enough (megabytes of them, in many passes) for a quit
            // signal to be waited for.
            if (QuitSignalArrived()) {
                source->quit = true;
                return false;
            }
            png_read_row(png, reinterpret_cast<png_bytep>(px + size_t(y) * w), nullptr);
        }
    }
    return true;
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
    PngSource source{bytes.data(), bytes.size(), 1, false, {}};
    const PngRead read(&source);
    if (!read.info) return nullptr;
    if (!ReadPngHeader(read.png, read.info)) {
        Refuse(path, source.why);
        return nullptr;
    }
    const uint32_t width = png_get_image_width(read.png, read.info);
    const uint32_t height = png_get_image_height(read.png, read.info);
    // The header's size is checked before a pixel is allocated: a small file can claim a huge
    // picture whose pixels compress to nothing, and such a one is refused as a damaged one.
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        uint64_t(width) * height > kMaxPicturePixels) {
        Refuse(path, std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, beyond the largest picture the game shows");
        return nullptr;
    }
    const int w = int(width), h = int(height);
    // The decoder writes every pixel: the store is not filled first.
    detail::PixelStore px;
    try {
        px.resize(size_t(w) * size_t(h));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    if (!ReadPngRows(read.png, read.info, &source, px.data())) {
        if (!source.quit) Refuse(path, source.why);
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
