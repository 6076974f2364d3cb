// Music streamed from a data archive on the sound thread while the main thread opens, reads and
// closes other files of the same and other archives.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "../sound/SoundFixtures.h"
#include "MixingThread.h"
#include "archive/ArchiveFileAccess.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Sound.h"
#include "support/ArchiveWriter.h"
#include "support/TestSupport.h"

namespace {

using namespace soundfixtures;
using testsupport::ArchiveCoding;

// Two looping streams from bgm.dat play on the mixing thread while the main thread spends about
// 1.2 s reading img.dat entries, a loose file and a missing entry, seeking one stream and
// releasing idle archives; afterwards both handles are released and no archive may remain open.
TEST(ArchiveStreamThreads, MusicStreamsWhileOtherFilesOpenAndClose) {
    testsupport::TempDir dir;
    const std::string tune = MakeOgg(Tone(2 * 22050, 1, 22050, 330, 0.3), 1, 22050, 0.0f);
    testsupport::ArchiveWriter bgm;
    bgm.AddFile("plain.ogg", tune, ArchiveCoding::kNone);       // read from the file as it plays
    bgm.AddFile("coded.ogg", tune, ArchiveCoding::kLzHuffman);  // decoded once at the open
    testsupport::WriteFile(dir.file("data/bgm.dat"), bgm.Build());
    testsupport::ArchiveWriter img;
    // Entry i is 3000 + i bytes of one letter, so the size check below tells the entries apart;
    // odd entries are LZ-coded and even ones stored, e.g. p3 holds 3003 'd' bytes coded with kLz.
    for (int i = 0; i < 8; ++i)
        img.AddFile("p" + std::to_string(i) + ".png", std::string(3000 + i, char('a' + i)),
                    i % 2 ? ArchiveCoding::kLz : ArchiveCoding::kNone);
    testsupport::WriteFile(dir.file("data/img.dat"), img.Build());
    // There is no se.dat, so this read takes the loose-file path alongside the archive reads.
    testsupport::WriteFile(dir.file("data/se/loose.wav"), "not really a sound");

    // The archive settings come before any load, so data/bgm/plain.ogg can be found as an entry of
    // data/bgm.dat.
    halvenne::archive::SetArchiveFileSystem(nullptr);
    halvenne::archive::SetArchiveExtension("dat");
    halvenne::archive::SetUseArchives(true);

    tsantest::MixingThread mixing;
    gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
    const int plain = gamelib::LoadSound(dir.file("data/bgm/plain.ogg"));
    const int coded = gamelib::LoadSound(dir.file("data/bgm/coded.ogg"));
    // The create type is global, so it goes back to memory right after the two stream loads and
    // before the asserts, which could end the test early.
    gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
    ASSERT_NE(-1, plain);
    ASSERT_NE(-1, coded);
    gamelib::PlaySound(plain, gamelib::kPlayLoop);
    gamelib::PlaySound(coded, gamelib::kPlayLoop);

    // The loop is bounded by wall-clock time so that the overlap with the mixer lasts the same
    // whatever the machine speed; the round count is checked afterwards to show the loop really
    // ran.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    int rounds = 0;
    std::vector<uint8_t> bytes;
    while (std::chrono::steady_clock::now() < until) {
        const int i = rounds % 8;
        ASSERT_TRUE(
            gamelib::ReadDataFile(dir.file("data/img/p" + std::to_string(i) + ".png"), &bytes));
        EXPECT_EQ(size_t(3000 + i), bytes.size());
        EXPECT_TRUE(gamelib::ReadDataFile(dir.file("data/se/loose.wav"), &bytes));
        EXPECT_FALSE(gamelib::ReadDataFile(dir.file("data/img/none.png"), &bytes));
        // This runs on rounds 0, 50, 100 and so on; round 50 seeks to 395950 % 44100 = 43150, and
        // every target stays below 44100.
        if (rounds % 50 == 0) gamelib::SetSoundPosition(plain, (rounds * 7919) % 44100);
        // This fires on rounds 100, 300, 500 and so on, while both tunes are playing.
        if (rounds % 200 == 100) {
            halvenne::archive::ReleaseIdleArchives();  // the playing tunes keep theirs
        }
        // The pause gives the mixing thread room to read the streams between the main thread's
        // file calls.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        ++rounds;
    }
    EXPECT_GT(rounds, 10);
    // Both tunes are still playing after the releases, so the archive they read from was kept
    // open.
    EXPECT_EQ(1, gamelib::IsSoundPlaying(plain));
    EXPECT_EQ(1, gamelib::IsSoundPlaying(coded));
    EXPECT_TRUE(gamelib::ReleaseHandle(plain));
    EXPECT_TRUE(gamelib::ReleaseHandle(coded));

    // Only after the handles are released and idle archives are dropped can the open count be
    // expected to be zero.
    gamelib::InstallStreamFunctions(nullptr);
    halvenne::archive::ReleaseIdleArchives();
    EXPECT_EQ(0, halvenne::archive::OpenArchiveCount());
}

}  // namespace
