// Loading PNG pictures through the file-access seam and saving targets as PNG.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/FileAccess.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace {

using gamelib::Pixel;

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// One chunk: its length, type, data and check sum.
std::string Chunk(const std::string& type, const std::string& data) {
    return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// The head of a chunk that claims nearly 2 GB, followed by only a little of it.
std::string ChunkClaimingMoreThanFollows(const std::string& type) {
    return BigEndian(0x7ffffff0u) + type + std::string(100, 'x');
}

// The header chunk of a w x h picture of the given bit depth and colour type.
std::string Ihdr(uint32_t w, uint32_t h, char depth = 8, char colourType = 6) {
    return Chunk("IHDR", BigEndian(w) + BigEndian(h) + std::string{depth, colourType, 0, 0, 0});
}

// A well-formed PNG header claiming w x h pixels, with no image data after it.
std::string HeaderOnlyPng(uint32_t w, uint32_t h) {
    return kSignature + Ihdr(w, h) + Chunk("IEND", "");
}

// bytes as a zlib stream of stored blocks, no compression at all.
std::string Stored(const std::string& bytes) {
    std::string out("\x78\x01", 2);
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(bytes.size() - at, 65535);
        const bool last = at + n == bytes.size();
        out += char(last ? 1 : 0);
        out += {char(n & 255), char(n >> 8), char(~n & 255), char((~n >> 8) & 255)};
        out += bytes.substr(at, n);
        at += n;
    } while (at < bytes.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + BigEndian((b << 16) | a);
}

// The image data of rows of bytes, each row unfiltered.
std::string ImageData(const std::vector<std::string>& rows) {
    std::string raw;
    for (const std::string& row : rows) raw += '\0' + row;
    return Chunk("IDAT", Stored(raw));
}

// An 8 x 8 black picture whose file carries a compressed note of `inflated` bytes before its
// pixels, written by libpng as a paint program would.
bool WritePngWithNote(const std::string& path, size_t inflated, bool international) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const std::string note(inflated, 'a');
    png_text text;
    std::memset(&text, 0, sizeof text);
    text.compression = international ? PNG_ITXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_zTXt;
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>(note.c_str());
    text.text_length = note.size();
    text.itxt_length = international ? note.size() : 0;
    // libpng reports its errors by a jump back here; nothing with a destructor lives in between.
    const std::vector<png_byte> row(8, 0);
    volatile bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, 8, 8, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_text(png, info, &text, 1);
        png_write_info(png, info);
        for (int y = 0; y < 8; ++y) png_write_row(png, row.data());
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

// The file with its chunk of the given type written `times` times over where it stands.
std::string RepeatChunk(const std::string& file, const std::string& type, int times) {
    size_t at = kSignature.size();
    while (at + 8 <= file.size()) {
        const size_t length = (size_t(uint8_t(file[at])) << 24) |
                              (size_t(uint8_t(file[at + 1])) << 16) |
                              (size_t(uint8_t(file[at + 2])) << 8) | size_t(uint8_t(file[at + 3]));
        const std::string chunk = file.substr(at, length + 12);
        if (chunk.compare(4, 4, type) != 0) {
            at += chunk.size();
            continue;
        }
        std::string out = file.substr(0, at);
        for (int i = 0; i < times; ++i) out += chunk;
        return out + file.substr(at + chunk.size());
    }
    return file;
}

// A picture of one form of the file format, as a paint program may write it.
struct Form {
    const char* name;
    int depth;
    int colourType;
    bool interlaced;
    uint32_t w, h;
    bool transparency;  // palette alphas, or the first pixel's colour made transparent
    int gamma;          // a gamma chunk's value; 0 for none
    bool standard;      // a standard-colours chunk
};

// Writes the form with rows of bytes from `byte` (row y, byte i of the row as stored); a palette
// holds an entry for every index its depth can name.
bool WriteForm(const std::string& path, const Form& f,
               const std::function<uint8_t(uint32_t y, size_t i)>& byte, int level = 6) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int channels = f.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : f.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : f.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                     : 1;
    const size_t rowBytes = (size_t(f.w) * channels * f.depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(f.h, std::vector<png_byte>(rowBytes));
    std::vector<png_bytep> rowPointers;
    for (uint32_t y = 0; y < f.h; ++y) {
        for (size_t i = 0; i < rowBytes; ++i) rows[y][i] = byte(y, i);
        rowPointers.push_back(rows[y].data());
    }
    const int entries = 1 << std::min(f.depth, 8);
    std::vector<png_color> palette(size_t(entries), png_color{});
    std::vector<png_byte> alphas(size_t(std::max(1, entries / 2)));
    for (int i = 0; i < entries; ++i)
        palette[size_t(i)] = png_color{png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5)};
    for (size_t i = 0; i < alphas.size(); ++i) alphas[i] = png_byte(i * 97);
    // The first pixel's colour, as a transparent colour: each sample of `depth` bits.
    const auto sample = [&](int k) -> png_uint_16 {
        if (f.depth == 16)
            return png_uint_16(rows[0][size_t(2 * k)] << 8 | rows[0][size_t(2 * k + 1)]);
        return png_uint_16(rows[0][0] >> (8 - f.depth));
    };
    png_color_16 transparent{};
    if (f.colourType == PNG_COLOR_TYPE_GRAY) transparent.gray = sample(0);
    if (f.colourType == PNG_COLOR_TYPE_RGB && f.depth == 16) {
        transparent.red = sample(0);
        transparent.green = sample(1);
        transparent.blue = sample(2);
    } else if (f.colourType == PNG_COLOR_TYPE_RGB) {
        transparent.red = rows[0][0];
        transparent.green = rows[0][1];
        transparent.blue = rows[0][2];
    }
    // libpng reports its errors by a jump back here; nothing with a destructor is made between.
    volatile bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, level);
        png_set_IHDR(png, info, f.w, f.h, f.depth, f.colourType,
                     f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (f.colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_PLTE(png, info, palette.data(), entries);
        if (f.transparency)
            png_set_tRNS(png, info, alphas.data(),
                         f.colourType == PNG_COLOR_TYPE_PALETTE ? int(alphas.size()) : 0,
                         &transparent);
        if (f.gamma) png_set_gAMA_fixed(png, info, f.gamma);
        if (f.standard) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        png_write_info(png, info);
        png_write_image(png, rowPointers.data());
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

// Bytes that look like noise, the same for the same place.
uint8_t Noise(uint32_t y, size_t i) {
    uint32_t v = (y * 2654435761u) ^ (uint32_t(i) * 40503u + 0x9e3779b9u);
    v ^= v >> 15;
    v *= 2246822519u;
    v ^= v >> 13;
    return uint8_t(v);
}

// The processor time this thread has used, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class PngTest : public DrawFixture {
  protected:
    testsupport::TempDir dir_;
};

TEST_F(PngTest, LoadingPremultipliesStraightAlpha) {
    // Straight colours as a paint program stores them.
    const std::vector<Pixel> file = {
        {255, 0, 0, 255}, {255, 255, 255, 128}, {10, 200, 30, 0}, {100, 50, 200, 64}};
    ASSERT_TRUE(testsupport::WritePngRaw(dir_.file("pic.png"), file, 2, 2));
    const int pic = gamelib::LoadPicture(dir_.file("pic.png"));
    ASSERT_NE(pic, gamelib::kNoHandle);
    std::vector<Pixel> px;
    int w = 0, h = 0;
    ASSERT_TRUE(gamelib::ReadPixels(pic, &px, &w, &h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    const std::vector<Pixel> expected = {
        {255, 0, 0, 255}, {128, 128, 128, 128}, {0, 0, 0, 0}, {25, 13, 50, 64}};
    EXPECT_EQ(px, expected);
}

TEST_F(PngTest, LoadingGoesThroughTheFileAccessSeam) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(testsupport::WritePngRaw(dir_.file("a.png"), {{1, 2, 3, 255}}, 1, 1));
    const std::string data = testsupport::ReadFile(dir_.file("a.png"));
    const int provider =
        gamelib::AddFileProvider([&](const std::string& path, std::vector<uint8_t>* out) {
            if (path != "data/img/only-in-archive.png") return false;
            out->assign(data.begin(), data.end());
            return true;
        });
    const int pic = gamelib::LoadPicture("data\\img\\only-in-archive.png");
    gamelib::RemoveFileProvider(provider);
    ASSERT_NE(pic, gamelib::kNoHandle);
    EXPECT_EQ(PixelAt(pic, 0, 0), (Pixel{1, 2, 3, 255}));
}

TEST_F(PngTest, BadFilesFail) {
    testsupport::WriteFile(dir_.file("junk.png"), "\x89PNG\r\n\x1a\n not really");
    testsupport::WriteFile(dir_.file("empty.png"), "");
    ASSERT_TRUE(
        testsupport::WritePngRaw(dir_.file("whole.png"), std::vector<Pixel>(64 * 64), 64, 64));
    const std::string whole = testsupport::ReadFile(dir_.file("whole.png"));
    testsupport::WriteFile(dir_.file("cut.png"), whole.substr(0, whole.size() / 2));
    testsupport::WriteFile(dir_.file("huge.png"), HeaderOnlyPng(30000, 30000));
    testsupport::WriteFile(dir_.file("nodata.png"), HeaderOnlyPng(4, 4));
    for (const char* name :
         {"junk.png", "empty.png", "cut.png", "missing.png", "huge.png", "nodata.png"})
        EXPECT_EQ(gamelib::LoadPicture(dir_.file(name)), gamelib::kNoHandle) << name;
}

// A hostile picture file costs what the picture it may hold costs, decided before its memory is
// made: a chunk that claims more than the file holds was allocated whole by libpng (2 GB and
// seconds for a file of 141 bytes); notes that inflate to hundreds of megabytes were kept for
// as long as the picture was read; a file far larger than any picture was read whole; and a
// small file may hold a huge picture whose pixels compress to almost nothing. Each is loaded in
// a child of its own, whose memory is watched: the load must come out as the case says, and the
// child must stay within what the case allows it beyond what it started with.
TEST_F(PngTest, HostileFilesCostNoMoreThanThePictureTheyMayHold) {
    // Room to allocate the gigabytes a fault would (so that it shows as a peak rather than as
    // a failed allocation a reader survives), and the resident memory at which the watch ends
    // the child.
    constexpr int64_t kAddressRoom = int64_t(4) << 30;
    constexpr int64_t kWatch = int64_t(512) << 20;
    // What a refused file may cost: a sanitized build keeps shadow memory and freed memory.
    constexpr int64_t kSlack = int64_t(testsupport::kSanitizedBuild ? 64 : 8) << 20;
    const auto write = [](const std::string& bytes) {
        return [bytes](const std::string& path) { testsupport::WriteFile(path, bytes); };
    };
    const auto picture = [](uint32_t w, uint32_t h) {
        return [w, h](const std::string& path) {
            ASSERT_TRUE(testsupport::WriteBlackPng(path, w, h));
        };
    };
    // A small picture in a file that runs on, as a hole, to `size` bytes.
    const auto padded = [](off_t size) {
        return [size](const std::string& path) {
            ASSERT_TRUE(testsupport::WriteBlackPng(path, 16, 16));
            ASSERT_EQ(truncate(path.c_str(), size), 0);
        };
    };
    // Written by a child of its own: the note's megabytes would stay in this process's heap,
    // where a later test's fresh memory would come from.
    const auto notes = [](bool international) {
        return [international](const std::string& path) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                if (!WritePngWithNote(path, size_t(7) << 20, international)) _exit(1);
                const std::string type = international ? "iTXt" : "zTXt";
                const std::string file = RepeatChunk(testsupport::ReadFile(path), type, 40);
                testsupport::WriteFile(path, file);
                _exit(file.size() < 512u * 1024 ? 0 : 1);
            }
            int status = -1;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        };
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> write;
        bool loads;
        int64_t mostGrowth;  // beyond what the child started with
    };
    const std::string head = kSignature + Ihdr(300, 300);
    const int64_t largest = int64_t(gamelib::kMaxPicturePixels) * 4;
    const off_t fileCap = off_t(gamelib::kMaxPictureFileBytes);
    const Case cases[] = {
        // Chunks of every kind that libpng reads whole, a private one and the image data, each
        // claiming far more than the file holds.
        {"text note longer than the file", write(head + ChunkClaimingMoreThanFollows("tEXt")),
         false, kSlack},
        {"compressed note longer than the file", write(head + ChunkClaimingMoreThanFollows("zTXt")),
         false, kSlack},
        {"international note longer than the file",
         write(head + ChunkClaimingMoreThanFollows("iTXt")), false, kSlack},
        {"suggested palette longer than the file",
         write(head + ChunkClaimingMoreThanFollows("sPLT")), false, kSlack},
        {"calibration longer than the file", write(head + ChunkClaimingMoreThanFollows("pCAL")),
         false, kSlack},
        {"physical scale longer than the file", write(head + ChunkClaimingMoreThanFollows("sCAL")),
         false, kSlack},
        {"a private chunk longer than the file", write(head + ChunkClaimingMoreThanFollows("prVt")),
         false, kSlack},
        {"image data longer than the file", write(head + ChunkClaimingMoreThanFollows("IDAT")),
         false, kSlack},
        // 40 notes of 7 MB each in 300 KB: the picture loads, its notes are never inflated.
        {"compressed notes that inflate to 280 MB", notes(false), true, kSlack},
        {"compressed international notes that inflate to 280 MB", notes(true), true, kSlack},
        // The file's size against the cap on a picture file.
        {"a file one byte over the picture file cap", padded(fileCap + 1), false, kSlack},
        {"a file at the picture file cap", padded(fileCap), true, fileCap + kSlack},
        // The picture's size against the caps on its pixels and its sides.
        {"256 MB of pixels in some 10 KB", picture(8000, 8000), false, kSlack},
        {"a row beyond the largest picture", picture(2048, 2049), false, kSlack},
        {"a side beyond the longest", picture(1, 8193), false, kSlack},
        {"the largest picture", picture(2048, 2048), true, largest + kSlack},
        {"the tallest picture", picture(512, 8192), true, largest + kSlack},
        {"the widest picture", picture(8192, 512), true, largest + kSlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file("hostile.png");
        c.write(path);
        if (HasFatalFailure()) return;
        const int64_t before = testsupport::ResidentBytes();
        int64_t peak = 0;
        const int status = testsupport::RunWithinMemory(
            [&] { return (gamelib::LoadPicture(path) != gamelib::kNoHandle) == c.loads ? 0 : 1; },
            kAddressRoom, before + kWatch, &peak);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (c.loads ? "not loaded" : "not refused") << " (status " << status << ")";
        EXPECT_LT(peak - before, c.mostGrowth)
            << "the load grew by " << ((peak - before) >> 20) << " MB";
        std::filesystem::remove(path);
    }
}

// The picture is read from the chunks that make its pixels; everything else a file carries is
// passed over unread. Whatever the notes around them, the pixels are exactly what libpng makes
// of the whole file: its gamma, palette and transparency are kept.
TEST_F(PngTest, NotesAroundThePixelsChangeNoPixel) {
    const std::string grey = "\x40\x40\x40";  // one RGB pixel, stored linear below
    const std::string note = Chunk("tEXt", std::string("Comment\0a note", 14));
    const std::string packed = Chunk("zTXt", std::string("Comment\0\0", 9) + Stored("a note"));
    const std::string linear = Chunk("gAMA", BigEndian(100000));
    struct Case {
        const char* name;
        std::string file;
        bool gamma;  // the file's gamma changes the stored value of its first pixel
    };
    const Case cases[] = {
        {"a linear picture with notes before and after its pixels",
         kSignature + Ihdr(2, 1, 8, 2) + note + linear + packed + ImageData({grey + grey}) + note +
             Chunk("IEND", ""),
         true},
        {"a palette with a transparent entry",
         kSignature + Ihdr(2, 1, 8, 3) + Chunk("PLTE", "\x10\x20\x30\xF0\xE0\xD0") +
             Chunk("tRNS", std::string(1, '\0')) + note + ImageData({std::string("\0\1", 2)}) +
             Chunk("IEND", ""),
         false},
        {"standard colours and their chromaticities",
         kSignature + Ihdr(2, 1, 8, 2) + Chunk("sRGB", std::string(1, '\0')) +
             Chunk("cHRM", std::string(32, '\x01')) + Chunk("pHYs", std::string(9, '\0')) +
             ImageData({grey + "\x80\x90\xA0"}) + Chunk("IEND", ""),
         false},
        {"a note after the pixels that claims more than the file holds",
         kSignature + Ihdr(2, 1, 8, 2) + ImageData({grey + grey}) +
             ChunkClaimingMoreThanFollows("tEXt"),
         false},
        {"no end after the pixels", kSignature + Ihdr(2, 1, 8, 2) + ImageData({grey + grey}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file("notes.png");
        testsupport::WriteFile(path, c.file);
        std::vector<Pixel> straight;
        int w = 0, h = 0;
        ASSERT_TRUE(testsupport::ReadPngRaw(path, &straight, &w, &h));
        ASSERT_EQ(w, 2);
        ASSERT_EQ(h, 1);
        const int pic = gamelib::LoadPicture(path);
        ASSERT_NE(pic, gamelib::kNoHandle);
        for (int x = 0; x < 2; ++x) {
            // Every pixel here is opaque or wholly transparent.
            const Pixel s = straight[size_t(x)];
            EXPECT_EQ(PixelAt(pic, x, 0), s.a == 0 ? Pixel{} : s) << x;
        }
        if (c.gamma) {
            EXPECT_NE(PixelAt(pic, 0, 0), (Pixel{0x40, 0x40, 0x40, 255}));
        }
        gamelib::ReleasePicture(pic);
    }
}

// Every form a picture file may take loads to exactly the pixels libpng's whole-picture reading
// into 8-bit RGBA makes of it, premultiplied: each depth and colour type, palettes and colours
// made transparent, 16-bit samples, the file's gamma, and interlaced pictures (as their rows in
// one pass) of every size that leaves a pass without rows or columns.
TEST_F(PngTest, EveryFormLoadsAsLibpngReadsIt) {
    const int kGrey = PNG_COLOR_TYPE_GRAY, kGreyAlpha = PNG_COLOR_TYPE_GRAY_ALPHA,
              kRgb = PNG_COLOR_TYPE_RGB, kRgba = PNG_COLOR_TYPE_RGB_ALPHA,
              kPalette = PNG_COLOR_TYPE_PALETTE;
    const Form forms[] = {
        {"grey of 1 bit", 1, kGrey, false, 13, 11, false, 0, false},
        {"grey of 2 bits, one level transparent", 2, kGrey, false, 13, 11, true, 0, false},
        {"grey of 4 bits", 4, kGrey, false, 13, 11, false, 0, false},
        {"grey of 8 bits, one level transparent", 8, kGrey, false, 13, 11, true, 0, false},
        {"grey of 16 bits", 16, kGrey, false, 13, 11, false, 0, false},
        {"grey of 16 bits, one level transparent", 16, kGrey, false, 13, 11, true, 0, false},
        {"grey and alpha of 8 bits", 8, kGreyAlpha, false, 13, 11, false, 0, false},
        {"grey and alpha of 16 bits", 16, kGreyAlpha, false, 13, 11, false, 0, false},
        {"colour of 8 bits", 8, kRgb, false, 13, 11, false, 0, false},
        {"colour of 8 bits, one colour transparent", 8, kRgb, false, 13, 11, true, 0, false},
        {"colour of 16 bits", 16, kRgb, false, 13, 11, false, 0, false},
        {"colour of 16 bits, one colour transparent", 16, kRgb, false, 13, 11, true, 0, false},
        {"colour and alpha of 8 bits", 8, kRgba, false, 13, 11, false, 0, false},
        {"colour and alpha of 16 bits", 16, kRgba, false, 13, 11, false, 0, false},
        {"a palette of 2 entries", 1, kPalette, false, 13, 11, false, 0, false},
        {"a palette of 4 entries, some transparent", 2, kPalette, false, 13, 11, true, 0, false},
        {"a palette of 16 entries", 4, kPalette, false, 13, 11, false, 0, false},
        {"a palette of 256 entries, some transparent", 8, kPalette, false, 13, 11, true, 0, false},
        {"linear colour and alpha", 8, kRgba, false, 13, 11, false, 100000, false},
        {"colour and alpha of a dark gamma", 8, kRgba, false, 13, 11, false, 25000, false},
        {"linear colour and alpha of 16 bits", 16, kRgba, false, 13, 11, false, 100000, false},
        {"16-bit grey of the standard gamma", 16, kGrey, false, 13, 11, false, 45455, false},
        {"standard colours", 8, kRgb, false, 13, 11, false, 45455, true},
        {"interlaced colour and alpha", 8, kRgba, true, 13, 11, false, 0, false},
        {"interlaced colour and alpha of 16 bits, linear", 16, kRgba, true, 13, 11, false, 100000,
         false},
        {"interlaced grey of 1 bit", 1, kGrey, true, 13, 11, false, 0, false},
        {"interlaced grey of 16 bits", 16, kGrey, true, 13, 11, false, 0, false},
        {"interlaced palette, some transparent", 4, kPalette, true, 13, 11, true, 0, false},
        {"an interlaced single pixel", 8, kRgba, true, 1, 1, false, 0, false},
        {"an interlaced column", 8, kRgba, true, 1, 9, false, 0, false},
        {"an interlaced row", 8, kRgba, true, 9, 1, false, 0, false},
        {"an interlaced 2 x 3", 8, kGreyAlpha, true, 2, 3, false, 0, false},
        {"an interlaced 5 x 6", 8, kRgb, true, 5, 6, true, 0, false},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        const std::string path = dir_.file("form.png");
        ASSERT_TRUE(WriteForm(path, f, Noise));
        // An interlaced picture is what its rows are in one pass: libpng's whole-picture reading
        // of an interlaced picture of 16-bit samples repeats some of its rows.
        Form twin = f;
        twin.interlaced = false;
        const std::string twinPath = dir_.file("twin.png");
        ASSERT_TRUE(WriteForm(twinPath, twin, Noise));
        std::vector<Pixel> expected;
        int w = 0, h = 0;
        ASSERT_TRUE(testsupport::ReadPngRaw(twinPath, &expected, &w, &h));
        // Premultiplied: each colour times its alpha over 255, rounded.
        for (Pixel& p : expected) {
            p.r = uint8_t((p.r * p.a + 127) / 255);
            p.g = uint8_t((p.g * p.a + 127) / 255);
            p.b = uint8_t((p.b * p.a + 127) / 255);
        }
        const int pic = gamelib::LoadPicture(path);
        ASSERT_NE(pic, gamelib::kNoHandle);
        std::vector<Pixel> got;
        int gw = 0, gh = 0;
        ASSERT_TRUE(gamelib::ReadPixels(pic, &got, &gw, &gh));
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        EXPECT_EQ(got, expected);
        gamelib::ReleasePicture(pic);
    }
}

// A picture whose pixel stream goes on past its last row, as deflated zero bytes to some 10 GB
// in 9.7 MB of file: libpng inflated all of it to see where the stream ended, 10 to 20 seconds
// in which a quit signal went unheard. The rows are the picture and what follows them is not
// read: the picture loads whole, in one pass or in seven, in a child that may use two seconds of
// processor time (the load takes some milliseconds; the stream to its end, seconds).
TEST_F(PngTest, APixelStreamThatGoesOnPastTheRowsIsNotReadPastThem) {
    constexpr int64_t kAddressRoom = int64_t(4) << 30;
    constexpr int64_t kWatch = int64_t(512) << 20;
    const Pixel colour{200, 100, 50, 255};
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "in one pass");
        const std::string path = dir_.file("runs-on.png");
        ASSERT_TRUE(testsupport::WritePngRunningOnPastItsRows(path, 800, 600, colour, interlaced,
                                                              uint64_t(10) << 30));
        int64_t peak = 0;
        const int status = testsupport::RunWithinMemory(
            [&] {
                const rlimit cpu{2, 3};
                if (setrlimit(RLIMIT_CPU, &cpu) != 0) return 2;
                const int pic = gamelib::LoadPicture(path);
                std::vector<Pixel> px;
                int w = 0, h = 0;
                if (pic == gamelib::kNoHandle || !gamelib::ReadPixels(pic, &px, &w, &h)) return 1;
                const bool whole =
                    w == 800 && h == 600 &&
                    std::all_of(px.begin(), px.end(), [&](const Pixel& p) { return p == colour; });
                return whole ? 0 : 1;
            },
            kAddressRoom, testsupport::ResidentBytes() + kWatch, &peak);
        EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
            << "the load went on inflating past the last row";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the picture did not load whole (status " << status << ")";
        std::filesystem::remove(path);
    }
}

// A quit signal that arrives while a picture's rows decode ends the decode there: the game is
// going, and the largest picture, interlaced, of 16-bit samples and a gamma of its own, takes a
// while. The signal comes from a timer on this thread's processor time a fifth of the way
// through such a decode, so it arrives among the rows however busy the machine is. Nothing is
// kept, and with the signal gone the same picture loads.
TEST_F(PngTest, AQuitSignalEndsADecodeAmongItsRows) {
    const Form largest{"largest", 16,   PNG_COLOR_TYPE_RGB_ALPHA, true, 2048, 2048, false,
                       100000,    false};
    const std::string path = dir_.file("largest.png");
    ASSERT_TRUE(WriteForm(
        path, largest, [](uint32_t y, size_t i) { return uint8_t((y + i / 8) * (i % 8 + 1)); }, 1));
    // The fastest of a few decodes: the first ones also fault in the memory later ones reuse.
    double whole = 1e9;
    for (int i = 0; i < 4; ++i) {
        const double start = ThreadSeconds();
        const int pic = gamelib::LoadPicture(path);
        whole = std::min(whole, ThreadSeconds() - start);
        ASSERT_NE(pic, gamelib::kNoHandle);
        gamelib::ReleasePicture(pic);
    }
    const int64_t decodes = gamelib::headless::PictureDecodes(path);
    gamelib::CatchQuitSignals();
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGTERM;
    timer_t timer{};
    ASSERT_EQ(timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer), 0);
    itimerspec when{};
    const int64_t fifth = int64_t(whole / 5 * 1e9);
    when.it_value.tv_sec = time_t(fifth / 1000000000);
    when.it_value.tv_nsec = long(fifth % 1000000000);
    ASSERT_EQ(timer_settime(timer, 0, &when, nullptr), 0);
    const int interrupted = gamelib::LoadPicture(path);
    const bool signalled = gamelib::QuitSignalArrived();
    timer_delete(timer);
    gamelib::headless::ClearQuitSignal();
    ASSERT_TRUE(signalled) << "the timer did not fire within a decode of " << whole << " s";
    EXPECT_EQ(interrupted, gamelib::kNoHandle);
    EXPECT_EQ(gamelib::headless::PictureDecodes(path), decodes);
    const int pic = gamelib::LoadPicture(path);
    EXPECT_NE(pic, gamelib::kNoHandle);
    gamelib::ReleasePicture(pic);
}

TEST_F(PngTest, SavedTargetsReadBackEqual) {
    const int screen = gamelib::CreateScreen(5, 3, true);
    gamelib::SetDrawTarget(screen);
    gamelib::DrawBox(0, 0, 3, 2, gamelib::MakeColor(255, 128, 0), true);
    gamelib::SetBlend(gamelib::kBlendAlpha, 100);
    gamelib::DrawBox(2, 1, 5, 3, gamelib::MakeColor(0, 64, 255), true);
    for (int handle : {screen, int(gamelib::kBackBuffer)}) {
        const std::string path = dir_.file("saved.png");
        ASSERT_TRUE(gamelib::SavePng(handle, path));
        std::vector<Pixel> expected, got;
        int w = 0, h = 0, gw = 0, gh = 0;
        gamelib::ReadPixels(handle, &expected, &w, &h);
        ASSERT_TRUE(testsupport::ReadPngRaw(path, &got, &gw, &gh));
        EXPECT_EQ(gw, w);
        EXPECT_EQ(gh, h);
        EXPECT_TRUE(testsupport::ImagesEqual("saved", got, expected, w, h));
        EXPECT_TRUE(testsupport::ScreenMatchesPng(handle, path));
    }
    EXPECT_FALSE(gamelib::SavePng(screen, dir_.file("no/such/folder/x.png")));
    EXPECT_FALSE(gamelib::SavePng(gamelib::kNoHandle, dir_.file("x.png")));
    EXPECT_FALSE(testsupport::FileExists(dir_.file("x.png")));
}

// A save goes through a fresh file of its own beside the picture: a link planted at a name it
// might use is never followed, and nothing of the save is left behind, also when it fails.
TEST_F(PngTest, SavesNeverWriteThroughALinkNorLeaveTheirTemporaryFile) {
    const int screen = gamelib::CreateScreen(4, 4, true);
    testsupport::WriteFile(dir_.file("notes.txt"), "the player's own file");
    ASSERT_EQ(symlink(dir_.file("notes.txt").c_str(), dir_.file("saved.png.tmp").c_str()), 0);
    testsupport::WriteFile(dir_.file("blocked.png/in-the-way"), "");
    EXPECT_TRUE(gamelib::SavePng(screen, dir_.file("saved.png")));
    EXPECT_FALSE(gamelib::SavePng(screen, dir_.file("blocked.png")));  // the rename fails
    EXPECT_TRUE(testsupport::ScreenMatchesPng(screen, dir_.file("saved.png")));
    EXPECT_EQ(testsupport::ReadFile(dir_.file("notes.txt")), "the player's own file");
    struct stat link {};
    ASSERT_EQ(lstat(dir_.file("saved.png.tmp").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"blocked.png", "notes.txt", "saved.png", "saved.png.tmp"}));
}

}  // namespace
