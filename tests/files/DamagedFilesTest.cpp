// Every reader survives truncations and byte flips of valid files, and what it reads writes back
// stably; none waits on a FIFO put in a file's place, and none fills memory with a huge file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "script/ADVEngine.h"
#include "files/FilesTestSupport.h"
#include "frame/CoupleData.h"
#include "frame/KeyConfig.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "gamelib/Sound.h"
#include "script/TempData.h"
#include "frame/u8ifstream.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

std::string Seed(const std::string& name) {
    return testsupport::ReadFile(testsupport::SourceDir() + "/tests/fuzz/corpus/" + name);
}

// Every prefix of the file, and the file with each byte replaced by a few damaging values.
std::vector<std::string> Damaged(const std::string& file) {
    std::vector<std::string> out;
    for (size_t n = 0; n < file.size(); ++n) out.push_back(file.substr(0, n));
    for (size_t i = 0; i < file.size(); ++i) {
        for (char c : {'\n', '\r', '\0', '\xFF', '-', '='}) {
            std::string copy = file;
            copy[i] = c;
            out.push_back(copy);
        }
        std::string flipped = file;
        flipped[i] = static_cast<char>(flipped[i] ^ 0x80);
        out.push_back(flipped);
    }
    return out;
}

TEST(DamagedFiles, SettingsReaderIsStable) {
    testsupport::TempDir dir;
    const std::string base = dir.path() + "/nowhere/";
    for (const char* name : {"systemdata/v40.dat", "systemdata/v20-lf.dat"}) {
        const std::string seed = Seed(name);
        ASSERT_FALSE(seed.empty()) << name;
        for (const std::string& bytes : Damaged(seed)) {
            SystemData first(base);
            first.Parse(bytes);
            const std::string written = first.Serialize();
            SystemData second(base);
            ASSERT_TRUE(second.Parse(written));
            ASSERT_EQ(second.Serialize(), written);
        }
    }
}

TEST(DamagedFiles, SlotReaderIsStable) {
    const std::string seed = Seed("slot/slot0.dat");
    ASSERT_FALSE(seed.empty());
    int accepted = 0;
    for (const std::string& bytes : Damaged(seed)) {
        CoupleSlotRecord record;
        if (!ParseCoupleSlot(bytes, 0, record)) continue;
        ++accepted;
        CoupleData couple;
        couple.heroName = record.heroName;
        couple.girlfriendName = record.girlfriendName;
        couple.hair = record.hair;
        couple.horb = record.horb;
        const std::string written = couple.SerializeSlot(std::nullopt);
        CoupleSlotRecord again;
        ASSERT_TRUE(ParseCoupleSlot(written, 0, again));
        EXPECT_EQ(again.hair, record.hair);
        EXPECT_EQ(again.horb, record.horb);
    }
    EXPECT_GT(accepted, 0);
}

TEST(DamagedFiles, KeyAssignmentReaderIsStable) {
    testsupport::TempDir dir;
    const std::string seed = Seed("keypad/with-pad.ini");
    ASSERT_FALSE(seed.empty());
    KeyConfig first(dir.path() + "/a/");
    KeyConfig second(dir.path() + "/b/");
    for (const std::string& bytes : Damaged(seed)) {
        first.pads.clear();
        first.Parse(bytes);
        const std::string written = first.Serialize();
        second.pads.clear();
        second.Parse(written);
        ASSERT_EQ(second.Serialize(), written);
    }
}

// A FIFO where a file belongs would hold a reader in its open until something writes to it:
// start-up hung there before the first frame. Every reader takes it as unreadable instead.
TEST(DamagedFiles, NoReaderOpensAFifoInAFilesPlace) {
    struct Case {
        const char* file;
        std::function<bool(const std::string& base)> read;  // true when something was read
    };
    const Case cases[] = {
        {"user/f",
         [](const std::string& base) {
             std::string bytes;
             return platform::ReadWholeFile(base + "user/f", &bytes);
         }},
        {"license/license.txt",
         [](const std::string& base) {
             u8ifstream in(base + "license/license.txt");
             std::u16string line;
             return in.ReadLine(&line) || !in.fail();
         }},
        {"user/system.dat", [](const std::string& base) { return !SystemData(base).clean(); }},
        {"user/keypad.ini",
         [](const std::string& base) {
             KeyConfig keys(base);
             return keys.keyboard.Get(KeyAction::Enter) != 28;
         }},
        {"user/temp.dat",
         [](const std::string& base) {
             CoupleData couple;
             ADVEngine engine;
             return TempData::Read(couple, engine, base);
         }},
        {"user/slot0.dat",
         [](const std::string& base) {
             CoupleSlotRecord record;
             return ReadCoupleSlot(0, record, base);
         }},
        {"data/script.dat", [](const std::string& base) { return ADVEngine().LoadScript(base); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::TempDir dir;
        const std::string base = dir.path() + "/";
        std::filesystem::create_directories(std::filesystem::path(base + c.file).parent_path());
        testfiles::WatchedFifo fifo(base + c.file);
        ASSERT_TRUE(fifo.made());
        EXPECT_FALSE(c.read(base));
        EXPECT_FALSE(fifo.opened()) << "opened for reading";
    }
}

// Runs load in a child process of its own, within a memory limit: its exit status (0 when load
// answered false, 1 when true) and its peak resident memory in MiB.
void RunInChild(const std::function<bool()>& load, int64_t limit, int* status, long* peakMiB) {
    int64_t peak = 0;
    *status = testsupport::RunWithinMemory([&load] { return load() ? 1 : 0; }, limit, limit, &peak);
    *peakMiB = long(peak >> 20);
}

// Makes path a file that starts with head and runs on, as a hole, to size bytes, and has load
// (true when it took something) run in a child of its own: it must refuse the file, and its
// memory must stay far below what reading the file would cost.
void ExpectRefusedBeforeItFillsMemory(const std::string& path, const std::string& head, off_t size,
                                      const std::function<bool()>& load) {
    constexpr long kPeakLimitMiB = 600;
    testsupport::WriteFileWithHole(path, head, size);
    if (::testing::Test::HasFatalFailure()) return;
    int status = -1;
    long peakMiB = 0;
    RunInChild(load, int64_t(kPeakLimitMiB) << 20, &status, &peakMiB);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_LT(peakMiB, kPeakLimitMiB);
}

// A huge file where a picture, a sound, the music or the font belongs was read whole before it
// was rejected: 2 GB of memory for a file that costs nothing on disk. It is refused unread now.
TEST(DamagedFiles, HugeDataFilesAreRefusedBeforeTheyFillMemory) {
    constexpr off_t kHuge = off_t(2) << 30;
    struct Case {
        const char* file;
        std::string head;  // what the file starts with; the rest is a hole
        std::function<bool(const std::string& path)> load;
    };
    const Case cases[] = {
        {"huge.png", std::string("\x89PNG\r\n\x1a\n", 8),
         [](const std::string& path) { return gamelib::LoadPicture(path) != gamelib::kNoHandle; }},
        {"huge.wav", "RIFF\xF8\xFF\xFF\x7FWAVEfmt ",
         [](const std::string& path) {
             gamelib::SetSoundCreateType(gamelib::kSoundTypeMemory);
             return gamelib::LoadSound(path, 3) != -1;
         }},
        // Music is streamed; a file that starts as neither Ogg nor WAV is refused unread.
        {"huge.ogg", "",
         [](const std::string& path) {
             gamelib::SetSoundCreateType(gamelib::kSoundTypeStream);
             return gamelib::LoadSound(path, 3) != -1;
         }},
        {"huge.ttf", std::string("\0\x01\0\0", 4),
         [](const std::string& path) { return gamelib::AddPrivateFont(path); }},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.file(c.file);
        ExpectRefusedBeforeItFillsMemory(path, c.head, kHuge, [&] { return c.load(path); });
        std::filesystem::remove(path);
    }
}

// A player's file of a holey gigabyte was read whole, and split into lines, before its first
// line was looked at. Every reader now refuses it by its size; the settings, the key table and
// the suspend save's check at start set it aside.
TEST(DamagedFiles, HugePlayerFilesAreRefusedBeforeTheyFillMemory) {
    constexpr off_t kHuge = off_t(1) << 30;
    struct Case {
        const char* file;
        std::string head;  // what the file starts with; the rest is a hole
        std::function<bool(const std::string& base)> load;  // true when something was taken
        bool setAside;
    };
    const Case cases[] = {
        {"user/system.dat", "\xEF\xBB\xBFSystem Version 40\r\n30\r\n17\r\n",
         [](const std::string& base) { return !SystemData(base).clean(); }, true},
        {"user/keypad.ini", "[KeySet]\r\n[PadSet1]\r\n[PadSet1]\r\n",
         [](const std::string& base) {
             KeyConfig keys(base);
             return !keys.pads.empty();
         },
         true},
        {"user/slot0.dat", "\xEF\xBB\xBFPlayData Version 10\r\n",
         [](const std::string& base) {
             CoupleSlotRecord record;
             return ReadCoupleSlot(0, record, base);
         },
         false},
        {"user/temp.dat", "\xEF\xBB\xBFTempData Version 20\r\n",
         [](const std::string& base) {
             CoupleData couple;
             ADVEngine engine;
             TempData::SetAsideIfUnresumable(engine, base);
             return TempData::Read(couple, engine, base);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::TempDir dir;
        const std::string base = dir.path() + "/";
        const std::string path = base + c.file;
        ExpectRefusedBeforeItFillsMemory(path, c.head, kHuge, [&] { return c.load(base); });
        EXPECT_EQ(testsupport::FileExists(path + ".bad"), c.setAside);
        EXPECT_NE(testsupport::FileExists(path), c.setAside);
    }
}

}  // namespace
}  // namespace halvenne
