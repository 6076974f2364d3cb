// Loading PNG pictures through the file-access seam and saving targets as PNG.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

// A well-formed PNG header claiming w x h pixels, with no image data after it.
std::string HeaderOnlyPng(uint32_t w, uint32_t h) {
    const std::string ihdr =
        "IHDR" + BigEndian(w) + BigEndian(h) + std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + ihdr + BigEndian(Crc32(ihdr)) +
           BigEndian(0) + "IEND" + BigEndian(Crc32("IEND"));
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

// A small file may hold a huge picture whose pixels compress to almost nothing. One beyond the
// game's largest picture is refused as a damaged one before any of its pixels are decoded, so
// the process's memory never comes near its size; one within it still loads.
TEST_F(PngTest, APictureBeyondTheLargestIsRefusedBeforeItsPixelsAreMade) {
    struct Case {
        uint32_t w, h;
        bool loads;
    };
    const Case cases[] = {
        {8000, 8000, false},  // 256 MB of pixels in a file of some 10 KB
        {4097, 4096, false},
        {1, 32769, false},
        {4096, 4096, true},  // the largest there is room for, 64 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const std::string path = dir_.file("bomb.png");
        ASSERT_TRUE(testsupport::WriteBlackPng(path, c.w, c.h));
        ASSERT_LT(testsupport::ReadFile(path).size(), 64u * 1024);
        ASSERT_TRUE(testsupport::ResetPeakResidentBytes());
        const int64_t before = testsupport::PeakResidentBytes();
        const int pic = gamelib::LoadPicture(path);
        const int64_t grown = testsupport::PeakResidentBytes() - before;
        if (!c.loads) {
            EXPECT_EQ(pic, gamelib::kNoHandle);
            EXPECT_LT(grown, int64_t(16) << 20) << "the refused picture's pixels were made";
            continue;
        }
        ASSERT_NE(pic, gamelib::kNoHandle);
        int w = 0, h = 0;
        gamelib::GetPictureSize(pic, &w, &h);
        EXPECT_EQ(w, int(c.w));
        EXPECT_EQ(h, int(c.h));
        EXPECT_EQ(PixelAt(pic, int(c.w) - 1, int(c.h) - 1), (Pixel{0, 0, 0, 255}));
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
