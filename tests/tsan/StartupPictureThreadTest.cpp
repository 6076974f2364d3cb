// The start-up picture decoded from its archive on a thread of its own while the game's thread
// starts the library and reads other files of the same archive, then taken from the picture cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ArchiveFileAccess.h"
#include "frame/ImageCache.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "support/ArchiveWriter.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ArchiveCoding;

TEST(StartupPictureThread, DecodedAheadWhileTheGameThreadStartsTheLibraryAndReads) {
    testsupport::TempDir dir;
    std::vector<uint8_t> png;
    {
        const std::vector<gamelib::Pixel> px(64 * 48, gamelib::Pixel{30, 60, 90, 255});
        const gamelib::PictureHandle picture(gamelib::CreatePictureFromPixels(64, 48, px));
        ASSERT_TRUE(gamelib::EncodePng(picture, &png));
    }
    testsupport::ArchiveWriter img;
    img.AddFile("system_bg.png", std::string(png.begin(), png.end()), ArchiveCoding::kLz);
    for (int i = 0; i < 4; ++i)
        img.AddFile("p" + std::to_string(i) + ".png", std::string(2000 + i, char('a' + i)),
                    i % 2 ? ArchiveCoding::kLz : ArchiveCoding::kNone);
    testsupport::WriteFile(dir.file("data/img.dat"), img.Build());

    halvenne::archive::SetArchiveFileSystem(nullptr);
    halvenne::archive::SetArchiveExtension("dat");
    halvenne::archive::SetUseArchives(true);
    gamelib::SetBackend(gamelib::Backend::Headless);

    const std::string name = dir.file("data/img/system_bg.png");
    for (int round = 0; round < 20; ++round) {
        halvenne::ImageCache cache;
        cache.DecodeAhead(name);
        ASSERT_EQ(0, gamelib::Start());
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(
                gamelib::ReadDataFile(dir.file("data/img/p" + std::to_string(i) + ".png"), &bytes));
            EXPECT_EQ(size_t(2000 + i), bytes.size());
        }
        const gamelib::SharedPicture picture = cache.Get(name);
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::GetPictureSize(picture, &w, &h));
        EXPECT_EQ(64, w);
        EXPECT_EQ(48, h);
        // A decode that no one took is waited for when the cache is cleared.
        if (round % 2) cache.DecodeAhead(dir.file("data/img/p0.png"));
        cache.Clear();
        gamelib::End();
    }

    gamelib::InstallStreamFunctions(nullptr);
    halvenne::archive::ReleaseIdleArchives();
    EXPECT_EQ(0, halvenne::archive::OpenArchiveCount());
}

}  // namespace
