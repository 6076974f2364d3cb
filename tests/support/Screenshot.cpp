// Exact screen comparison with actual, expected and difference pictures written on failure.
#include "support/Screenshot.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestSupport.h"

namespace testsupport {

// An unset or empty HALVENNE_TEST_OUTPUT falls back to the build's folder. A folder that cannot be
// made is not reported here; the picture writes that follow then fail.
std::string FailureDir() {
    const char* env = std::getenv("HALVENNE_TEST_OUTPUT");
    std::string dir = env && *env ? env : RuntimeDir() + "/../test-failures";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

bool ReadPngRaw(const std::string& path, std::vector<gamelib::Pixel>* out, int* w, int* h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Asking for RGBA makes libpng turn grey, palette or 16-bit pictures into four 8-bit channels,
    // one Pixel per pixel of the buffer sized above.
    image.format = PNG_FORMAT_RGBA;
    std::vector<gamelib::Pixel> px(size_t(image.width) * image.height);
    // A row stride of 0 means rows packed one after another; the image is freed here because
    // finishing did not.
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *w = int(image.width);
    *h = int(image.height);
    *out = std::move(px);
    return true;
}

bool WritePngRaw(const std::string& path, const std::vector<gamelib::Pixel>& px, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    // Non-zero means written; the rows are taken packed, four bytes a pixel.
    return png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

bool WriteBlackPng(const std::string& path, uint32_t w, uint32_t h) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports its errors by a jump back here; nothing with a destructor lives in between.
    const std::vector<png_byte> row((w + 7) / 8, 0);
    bool ok = info != nullptr;
    // setjmp returns non-zero when libpng jumps back after an error, which lands in the else
    // branch with ok false.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The highest level shrinks the identical zero rows to the small file the picture bomb
        // needs.
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (uint32_t y = 0; y < h; ++y) png_write_row(png, row.data());
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    // A failing fclose, such as data that could not be flushed, also makes the write fail.
    return std::fclose(file) == 0 && ok;
}

namespace {

// Most significant byte first, as PNG stores lengths, sizes and checksums: 13 gives 00 00 00 0D.
std::string BigEndianBytes(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// What deflate makes of `in` with the given flush, appended to out; false on a deflate error.
bool Deflate(z_stream* z, const std::string& in, int flush, std::string* out) {
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z->avail_in = uInt(in.size());
    char buffer[1 << 16];
    // Deflate goes on while it fills the whole buffer, since more output may be waiting.
    // Z_BUF_ERROR only means no progress was possible and is not an error.
    do {
        z->next_out = reinterpret_cast<Bytef*>(buffer);
        z->avail_out = sizeof buffer;
        const int result = deflate(z, flush);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
        out->append(buffer, sizeof buffer - z->avail_out);
    } while (z->avail_out == 0);
    return z->avail_in == 0;
}

}  // namespace

bool WritePngRunningOnPastItsRows(const std::string& path, uint32_t w, uint32_t h,
                                  gamelib::Pixel colour, bool interlaced, uint64_t inflated) {
    // The rows as the stream holds them: each row of each pass after a filter byte (none).
    const std::string pixel{char(colour.r), char(colour.g), char(colour.b), char(colour.a)};
    std::string rows;
    // An interlaced picture has seven Adam7 passes; a pass with no columns in a narrow picture
    // holds nothing in the stream.
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        const uint32_t columns = interlaced ? PNG_PASS_COLS(w, pass) : w;
        const uint32_t passRows = interlaced ? PNG_PASS_ROWS(h, pass) : h;
        if (columns == 0) continue;
        std::string row(1, '\0');
        for (uint32_t x = 0; x < columns; ++x) row += pixel;
        for (uint32_t y = 0; y < passRows; ++y) rows += row;
    }
    // The zero bytes as one piece of 16 MiB, deflated after a full flush: it refers to nothing
    // before it and ends on a byte, so the piece written again and again goes on inflating to
    // zero bytes.
    constexpr uint32_t kPiece = 16u << 20;
    // The stream must hold the rows and at least one piece. Pieces round down, so it inflates to
    // at most `inflated`: 10 GB with small rows gives 596 pieces.
    if (inflated < rows.size() + kPiece) return false;
    const uint64_t pieces = (inflated - rows.size()) / kPiece;
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) return false;
    std::string head, piece, tail;
    const std::string zeros(1u << 20, '\0');
    // The full flush after the rows leaves no history, so the piece that follows makes no back
    // references into them.
    bool ok = Deflate(&z, rows, Z_FULL_FLUSH, &head);
    for (uint32_t done = 0; ok && done < kPiece; done += uint32_t(zeros.size()))
        ok = Deflate(&z, zeros, Z_NO_FLUSH, &piece);
    // A second full flush ends the piece on a byte with no history, so it can be repeated.
    // Finishing then gives the tail: an empty final block and the four-byte Adler-32 trailer,
    // which is replaced below.
    ok = ok && Deflate(&z, "", Z_FULL_FLUSH, &piece) && Deflate(&z, "", Z_FINISH, &tail);
    deflateEnd(&z);
    if (!ok || tail.size() < 4) return false;
    // The stream's check sum is of everything it inflates to.
    uLong pieceSum = adler32(0, nullptr, 0);
    // The sum of one 16 MiB piece is taken once. adler32_combine then joins it `pieces` times
    // after the rows' sum, instead of running over gigabytes.
    for (uint32_t done = 0; done < kPiece; done += uint32_t(zeros.size()))
        pieceSum =
            adler32(pieceSum, reinterpret_cast<const Bytef*>(zeros.data()), uInt(zeros.size()));
    uLong sum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.data()),
                        uInt(rows.size()));
    for (uint64_t i = 0; i < pieces; ++i) sum = adler32_combine(sum, pieceSum, kPiece);
    tail.replace(tail.size() - 4, 4, BigEndianBytes(uint32_t(sum)));

    const auto crcOf = [](uLong crc, const std::string& bytes) {
        return crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
    };
    // IHDR data: width, height, bit depth 8, colour type 6 (RGBA), compression 0, filter 0, then
    // interlace method 1 (Adam7) or 0.
    const std::string header =
        BigEndianBytes(w) + BigEndianBytes(h) + std::string{8, 6, 0, 0, char(interlaced ? 1 : 0)};
    const uint64_t dataBytes = head.size() + pieces * piece.size() + tail.size();
    // A chunk length may be at most 2^31 - 1, and all the data goes into one IDAT chunk.
    if (dataBytes > 0x7fffffff) return false;
    // A chunk's CRC covers its type and data but not its length.
    uLong dataCrc = crcOf(crcOf(0, "IDAT"), head);
    for (uint64_t i = 0; i < pieces; ++i) dataCrc = crcOf(dataCrc, piece);
    dataCrc = crcOf(dataCrc, tail);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << std::string("\x89PNG\r\n\x1a\n", 8) << BigEndianBytes(13) << "IHDR" << header
        << BigEndianBytes(uint32_t(crcOf(crcOf(0, "IHDR"), header)))
        << BigEndianBytes(uint32_t(dataBytes)) << "IDAT" << head;
    for (uint64_t i = 0; i < pieces; ++i) out << piece;
    out << tail << BigEndianBytes(uint32_t(dataCrc)) << BigEndianBytes(0) << "IEND"
        << BigEndianBytes(uint32_t(crcOf(0, "IEND")));
    out.close();
    // Closing flushes the file, so any failed write shows in the stream's state here.
    return bool(out);
}

::testing::AssertionResult ImagesEqual(const std::string& name,
                                       const std::vector<gamelib::Pixel>& actual,
                                       const std::vector<gamelib::Pixel>& expected, int w, int h) {
    const size_t n = size_t(w) * size_t(h);
    // Sizes are checked before any pixel is read, so a short vector is never indexed.
    if (actual.size() != n || expected.size() != n)
        return ::testing::AssertionFailure()
               << name << ": sizes differ (actual " << actual.size() << ", expected "
               << expected.size() << " pixels for " << w << "x" << h << ")";
    size_t bad = 0, first = 0;
    std::vector<gamelib::Pixel> diff(n);
    for (size_t i = 0; i < n; ++i) {
        const gamelib::Pixel& e = expected[i];
        if (actual[i] != e) {
            if (bad++ == 0) first = i;
            diff[i] = gamelib::Pixel{255, 0, 0, 255};
        } else {
            // Matching pixels are dimmed to a quarter and made opaque, so the red of a difference
            // stands out: (200,100,40) becomes (50,25,10).
            diff[i] = gamelib::Pixel{uint8_t(e.r / 4), uint8_t(e.g / 4), uint8_t(e.b / 4), 255};
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    const std::string base = FailureDir() + "/" + name;
    WritePngRaw(base + ".actual.png", actual, w, h);
    WritePngRaw(base + ".expected.png", expected, w, h);
    WritePngRaw(base + ".diff.png", diff, w, h);
    const gamelib::Pixel& a = actual[first];
    const gamelib::Pixel& e = expected[first];
    // The first differing index is turned into a point: with w 800, index 1605 is (5, 2).
    return ::testing::AssertionFailure()
           << name << ": " << bad << " pixels differ; first at (" << first % size_t(w) << ", "
           << first / size_t(w) << ") actual (" << int(a.r) << "," << int(a.g) << "," << int(a.b)
           << "," << int(a.a) << ") expected (" << int(e.r) << "," << int(e.g) << "," << int(e.b)
           << "," << int(e.a) << "); pictures in " << base << ".{actual,expected,diff}.png";
}

::testing::AssertionResult ScreenMatchesPng(int handle, const std::string& referencePng) {
    std::vector<gamelib::Pixel> actual;
    int w = 0, h = 0;
    if (!gamelib::ReadPixels(handle, &actual, &w, &h))
        return ::testing::AssertionFailure() << "cannot read pixels of handle " << handle;
    // The reference's stem names the failure pictures: "title.png" gives "title.actual.png" and so
    // on.
    const std::string name = std::filesystem::path(referencePng).stem().string();
    std::vector<gamelib::Pixel> expected;
    int ew = 0, eh = 0;
    if (!ReadPngRaw(referencePng, &expected, &ew, &eh)) {
        const std::string out = FailureDir() + "/" + name + ".actual.png";
        WritePngRaw(out, actual, w, h);
        return ::testing::AssertionFailure()
               << "no readable reference " << referencePng << "; the actual image is in " << out;
    }
    // Differing sizes are reported with both sizes here, instead of the pixel counts ImagesEqual
    // would give.
    if (ew != w || eh != h)
        return ::testing::AssertionFailure()
               << name << ": size " << w << "x" << h << " but the reference is " << ew << "x" << eh;
    return ImagesEqual(name, actual, expected, w, h);
}

}  // namespace testsupport
