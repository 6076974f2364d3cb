// The suspend save: exact bytes, a mid-date round trip, refused files and failed writes.
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "AdvTestSupport.h"
#include "files/FilesTestSupport.h"
#include "platform/SafeReplace.h"
#include "script/TempData.h"

using namespace halvenne;
using advtest::EngineTest;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Three chunks: the resumed play must be able to land in any of them.
const char* const kScript =
    "#\n[BG]a.png\n[Text]one\n[Click]\n"
    "#\n"  // an empty chunk: no play ever stands there
    "#\n[MusicPlay]m.ogg\n[CharaShow]2,3,1,c.png\n[Text]two\n[Click]\n"
    "#\n[GirlfriendShow]4,1\n[Text]three\n[Click]\n";

// A reset engine as the bytes of its state line.
const std::string kResetLine =
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"  // position, reserved, counters, flags
    ",0,,0,0,800,600,0,0,0,0"                           // music, background, girlfriend, dream
    ",,0,0,0,,0,0,0,,0,0,0,,0,0,0,,0,0,0";              // five character slots

std::string Lines(std::initializer_list<std::string> lines) {
    std::string out = "\xEF\xBB\xBF";
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace

class TempDataTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Load(kScript);
        base = dir.path() + "/";
    }
    std::string base;
};

TEST_F(TempDataTest, BytesOfAFreshPlay) {
    EXPECT_EQ(engine.SerializeState(), std::u16string(kResetLine.begin(), kResetLine.end()));
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    EXPECT_EQ(ReadFile(dir.file("user/temp.dat")),
              Lines({"TempData Version 20", "きりと", "ひよこ", "-1", "-1", "-1", "-1", "-1", "-1",
                     "2", "0", "0", kResetLine}));
    EXPECT_TRUE(TempData::Exists(base));

    // The counters stand in a fixed order, set here by their script names.
    engine.ApplyEffect(
        u"FIR=1|CO=2|DA=3|CI=4|SH=5|FIS=6|TO=7|DO1=8|DO2=9|DO3=10|DO4=11|CA=12|BL=13|AT=14|EN=15|"
        u"PEACE=16");
    const std::string counted = kResetLine.substr(0, 8) +
                                "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16," +
                                kResetLine.substr(8 + 2 * kCounterCount);
    EXPECT_EQ(engine.SerializeState(), std::u16string(counted.begin(), counted.end()));
}

TEST_F(TempDataTest, MidDateRoundTripIsExact) {
    couple->heroName = u"太郎";
    couple->girlfriendName = u"";
    couple->hair = 4;
    couple->eye = 9;
    couple->intimacy = 7;
    couple->hand = -3;
    couple->horb = 1;

    // Play into chunk 1, then past its pictures, so the screen differs from the chunk start.
    ADVBGArgs bg;
    engine.TakeBackground(bg);
    engine.currentCommand = 2;
    engine.Advance();
    ASSERT_EQ(engine.currentChunk, 2u);  // the empty chunk was stepped over
    const ADVDisplayState atEntry = engine.currentDisplay;
    ADVMusicPlayArgs music;
    ADVCharaShowArgs chara;
    engine.TakeMusicPlay(music);
    engine.TakeCharaShow(chara);
    engine.currentCommand = 2;
    for (int i = 0; i < kCounterCount; ++i) engine.counters[i] = i * 11 - 40;
    engine.actionScore = 6;
    engine.psMode = engine.snsMode = engine.dreamDone = true;
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    const std::u16string savedLine = engine.SerializeState();

    ADVEngine resumed;
    resumed.LoadScriptBytes(kScript);
    resumed.ResetForNewPlay();
    CoupleData fresh;
    ASSERT_TRUE(TempData::Read(fresh, resumed, base));

    EXPECT_EQ(fresh.heroName, u"太郎");
    EXPECT_EQ(fresh.girlfriendName, u"");
    EXPECT_EQ((std::vector<int>{fresh.hair, fresh.body, fresh.eye, fresh.intimacy, fresh.hand,
                                fresh.horb}),
              (std::vector<int>{4, -1, 9, 7, -3, 1}));
    EXPECT_EQ(resumed.currentChunk, 2u);
    EXPECT_EQ(resumed.currentCommand, 0u);  // a resume restarts the chunk
    EXPECT_EQ(resumed.counters, engine.counters);
    EXPECT_EQ(resumed.actionScore, 6);
    EXPECT_TRUE(resumed.psMode && resumed.snsMode && resumed.dreamDone && resumed.resumed);
    EXPECT_FALSE(resumed.heroineStyle);
    EXPECT_EQ(resumed.currentDisplay, atEntry);  // the screen as the chunk began
    EXPECT_EQ(resumed.chunkStartDisplay, atEntry);
    EXPECT_EQ(resumed.GetCurrentText(), u"two");
    EXPECT_EQ(resumed.SerializeState(), savedLine);
    EXPECT_FALSE(TempData::Exists(base));  // a resumed save is used up
}

TEST_F(TempDataTest, VersionTenLinesLackPeace) {
    const std::string line10 = kResetLine.substr(2);  // 54 values
    const std::string last = "3" + line10.substr(1);
    WriteFile(dir.file("user/temp.dat"), Lines({"TempData Version 10", "a", "b", "0", "0", "0", "0",
                                                "0", "0", "3", "0", "0", last}));
    ASSERT_TRUE(TempData::Read(*couple, engine, base));
    EXPECT_EQ(engine.currentChunk, 3u);
    EXPECT_EQ(couple->intimacy, 3);
}

TEST_F(TempDataTest, DamagedFilesChangeNothing) {
    const std::string line = kResetLine;
    const std::string chunk2 = "2" + line.substr(1);
    const std::string emptyChunk = "1" + line.substr(1);
    const std::string pastEnd = "4" + line.substr(1);
    const std::string negative = "-1" + line.substr(1);
    const std::string couple12[] = {"x", "y", "0", "0", "0", "0", "0", "0", "5", "1", "1"};
    const auto file = [&](const std::string& header, const std::string& state, int extraLines,
                          const std::string& hero = "x") {
        std::string out = "\xEF\xBB\xBF" + header + "\r\n" + hero + "\r\n";
        for (size_t i = 1; i < std::size(couple12); ++i) out += couple12[i] + "\r\n";
        out += state + "\r\n";
        for (int i = 0; i < extraLines; ++i) out += "\r\n";
        return out;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"12 lines",
         Lines({"TempData Version 20", "x", "y", "0", "0", "0", "0", "0", "0", "5", "1", chunk2})},
        {"14 lines", file("TempData Version 20", chunk2, 1)},
        {"wrong header", file("TempData Version 30", chunk2, 0)},
        {"header with a blank", file("TempData Version 20 ", chunk2, 0)},
        {"chunk past the script", file("TempData Version 20", pastEnd, 0)},
        {"empty chunk", file("TempData Version 20", emptyChunk, 0)},
        {"negative chunk", file("TempData Version 20", negative, 0)},
        {"truncated state line", file("TempData Version 20", chunk2.substr(0, 60), 0)},
        {"trailing comma", file("TempData Version 20", chunk2 + ",", 0)},
        {"version 20 with 54 values", file("TempData Version 20", chunk2.substr(2), 0)},
        {"version 10 with 55 values", file("TempData Version 10", chunk2, 0)},
        {"larger than a save can be",
         file("TempData Version 20", chunk2, 0, std::string(platform::kMaxPlayerFileBytes, 'x'))},
        {"empty file", ""},
        {"binary noise", std::string("\0\xff\r\n\xfe,", 6)},
    };
    couple->heroName = u"kept";
    couple->intimacy = 9;
    engine.counters[kCounterDA] = 2;
    const std::u16string engineBefore = engine.SerializeState();
    for (const Case& c : cases) {
        WriteFile(dir.file("user/temp.dat"), c.bytes);
        EXPECT_FALSE(TempData::Read(*couple, engine, base)) << c.name;
        EXPECT_EQ(couple->heroName, u"kept") << c.name;
        EXPECT_EQ(couple->intimacy, 9) << c.name;
        EXPECT_EQ(engine.SerializeState(), engineBefore) << c.name;
        EXPECT_FALSE(engine.resumed) << c.name;
        EXPECT_EQ(ReadFile(dir.file("user/temp.dat")), c.bytes) << c.name;  // left in place
    }
    std::remove(dir.file("user/temp.dat").c_str());
    EXPECT_FALSE(TempData::Read(*couple, engine, base));  // no file at all
}

// A save that cannot be deleted (a folder the player may not change) would be resumed again and
// again: it is not resumed at all, and stays for when it can be.
TEST_F(TempDataTest, ASaveThatCannotBeDeletedIsNotResumed) {
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    couple->heroName = u"saved";
    engine.currentChunk = 2;
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    const std::string saved = ReadFile(dir.file("user/temp.dat"));
    engine.ResetForNewPlay();
    couple->heroName = u"kept";
    const std::u16string engineBefore = engine.SerializeState();
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0555), 0);
    EXPECT_FALSE(TempData::Read(*couple, engine, base));
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0755), 0);
    EXPECT_EQ(couple->heroName, u"kept");
    EXPECT_EQ(engine.SerializeState(), engineBefore);
    EXPECT_FALSE(engine.resumed);
    EXPECT_EQ(ReadFile(dir.file("user/temp.dat")), saved);
    // Once it can be deleted, it is resumed, once.
    ASSERT_TRUE(TempData::Read(*couple, engine, base));
    EXPECT_EQ(couple->heroName, u"saved");
    EXPECT_EQ(engine.currentChunk, 2u);
    EXPECT_FALSE(TempData::Exists(base));
}

// A save found at start that cannot be resumed, nor set aside (three copies are kept already,
// the oldest a folder with something in it, which is never removed), is never offered, resumed or
// written over: a new suspend save sets it aside first, and fails while it cannot. One that can be
// resumed is left alone.
TEST_F(TempDataTest, AnUnresumableSaveThatCannotBeSetAsideIsNeverResumedNorWrittenOver) {
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    EXPECT_EQ(TempData::SetAsideIfUnresumable(engine, base), "");
    EXPECT_TRUE(TempData::Exists(base));

    const std::string damaged = Lines({"TempData Version 20", "only a name"});
    WriteFile(dir.file("user/temp.dat"), damaged);
    WriteFile(dir.file("user/temp.dat.bad"), "newer");
    WriteFile(dir.file("user/temp.dat.bad.1"), "older");
    WriteFile(dir.file("user/temp.dat.bad.2/kept"), "");
    EXPECT_NE(TempData::SetAsideIfUnresumable(engine, base).find("nor set aside"),
              std::string::npos);
    EXPECT_FALSE(TempData::Exists(base));
    EXPECT_FALSE(TempData::Read(*couple, engine, base));
    std::string error;
    EXPECT_FALSE(TempData::Write(*couple, engine, base, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(dir.file("user/temp.dat")), damaged);

    // Once there is room, the next save moves it there, beside the copies kept before it, and
    // is written.
    std::filesystem::remove_all(dir.file("user/temp.dat.bad.2"));
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    EXPECT_EQ(ReadFile(dir.file("user/temp.dat.bad")), damaged);
    EXPECT_EQ(ReadFile(dir.file("user/temp.dat.bad.1")), "newer");
    EXPECT_EQ(ReadFile(dir.file("user/temp.dat.bad.2")), "older");
    EXPECT_TRUE(TempData::Exists(base));
    EXPECT_TRUE(TempData::Read(*couple, engine, base));
}

TEST_F(TempDataTest, FailedWriteLeavesTheOldFileByteForByte) {
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    const std::string before = ReadFile(dir.file("user/temp.dat"));
    couple->heroName = u"changed";
    for (platform::ReplaceStep step : {platform::ReplaceStep::Write, platform::ReplaceStep::Sync,
                                       platform::ReplaceStep::Rename}) {
        platform::FailReplaceStepForTesting(step, 1);
        std::string error;
        EXPECT_FALSE(TempData::Write(*couple, engine, base, &error));
        EXPECT_FALSE(error.empty());
        platform::FailReplaceStepForTesting(step, 0);
        EXPECT_EQ(ReadFile(dir.file("user/temp.dat")), before);
    }
    ASSERT_TRUE(TempData::Write(*couple, engine, base));
    EXPECT_NE(ReadFile(dir.file("user/temp.dat")), before);
}

TEST_F(TempDataTest, WriteFailsWhenUserCannotBeAFolder) {
    WriteFile(dir.file("user"), "a file where the folder should be");
    EXPECT_FALSE(TempData::Write(*couple, engine, base));
    EXPECT_FALSE(TempData::Exists(base));
}

TEST_F(TempDataTest, GlobalFormsNeedBothObjects) {
    g_advEngine.reset();
    EXPECT_FALSE(TempData::WriteCurrent(base));
    EXPECT_FALSE(TempData::ReadCurrent(base));
    g_advEngine = std::make_unique<ADVEngine>();
    g_advEngine->LoadScriptBytes(kScript);
    g_advEngine->ResetForNewPlay();
    EXPECT_TRUE(TempData::WriteCurrent(base));
    EXPECT_TRUE(TempData::ReadCurrent(base));
    g_advEngine.reset();
}
