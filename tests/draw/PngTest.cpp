// Loading PNG pictures through the file-access seam and saving targets as PNG.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "draw/DrawFixture.h"
#include "gamelib/FileAccess.h"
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
