// The couple-data slot files: exact layout, round trips, what the reader accepts and failed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/FilesTestSupport.h"
#include "frame/CoupleData.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

using testfiles::ListFolder;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Builds a slot file's bytes: the three-byte UTF-8 byte-order mark, then every line followed by
// end, the last one too; for example the lines "a" and "b" with the default end give the mark,
// then "a\r\nb\r\n".
std::string SlotFile(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    std::string out = "\xEF\xBB\xBF";
    for (const std::string& line : lines) out += line + end;
    return out;
}

// Thirteen lines the reader accepts, header included. The order of the numbers is the order the
// saved couple reads back in: hair, body, nose, mouth, front hair, eye, intimacy, hand, horb. The
// last one, 2147483647, is the largest int.
std::vector<std::string> ValidSlotLines() {
    return {"PlayData Version 10",
            "2024/02/29 23:05:09",
            "ゆうき",
            "みなと",
            "7",
            "8",
            "0",
            "6",
            "5",
            "9",
            "10",
            "-3",
            "2147483647"};
}

// Each test gets its own temporary folder. base() is its path with a trailing slash, the form the
// slot functions take; slots sit under "user/".
class CoupleSlots : public ::testing::Test {
  protected:
    std::string base() const { return dir.path() + "/"; }
    TempDir dir;
};

TEST_F(CoupleSlots, DefaultCoupleIsWrittenAsTheFixedLayout) {
    CoupleData couple;
    // An explicit save time makes the second line predictable. A default couple writes -1 for the
    // six part indices, then 2, 0 and 0.
    ASSERT_TRUE(couple.SaveToSlotAt(3, gamelib::DateTime{2023, 4, 5, 6, 7, 8}, base()));
    EXPECT_EQ(ReadFile(dir.file("user/slot3.dat")),
              SlotFile({"PlayData Version 10", "2023/04/05 06:07:08", "きりと", "ひよこ", "-1",
                        "-1", "-1", "-1", "-1", "-1", "2", "0", "0"}));
    // Nothing but the slot file is left in the folder, so the save leaves no temporary file
    // behind.
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"slot3.dat"});
}

TEST_F(CoupleSlots, SavedCoupleReadsBackExactly) {
    CoupleData couple;
    // A full-width name with a character outside the Basic Multilingual Plane, a UTF-16 surrogate
    // pair, tests that names survive encoding both ways.
    couple.heroName = u"Ｈｅｒｏ \U0001F600";
    couple.girlfriendName = u"ひな";
    couple.hair = 7;
    couple.body = 8;
    couple.nose = 0;
    couple.mouth = 6;
    couple.frontHair = 5;
    couple.eye = 9;
    couple.intimacy = 10;
    couple.hand = -3;
    couple.horb = 123456;
    // This save takes the current time, so only its length can be checked: 19 characters in the
    // form "YYYY/MM/DD hh:mm:ss".
    ASSERT_TRUE(couple.SaveToSlot(0, base()));
    CoupleSlotRecord record;
    ASSERT_TRUE(ReadCoupleSlot(0, record, base()));
    EXPECT_EQ(record.slotIndex, 0);
    EXPECT_EQ(record.savedAt.size(), 19u);
    EXPECT_EQ(record.heroName, couple.heroName);
    EXPECT_EQ(record.girlfriendName, couple.girlfriendName);
    EXPECT_EQ(
        (std::vector<int>{record.hair, record.body, record.nose, record.mouth, record.frontHair,
                          record.eye, record.intimacy, record.hand, record.horb}),
        (std::vector<int>{7, 8, 0, 6, 5, 9, 10, -3, 123456}));
}

TEST_F(CoupleSlots, FailedDateQueryWritesZerosAndStillReads) {
    CoupleData couple;
    // No time stands for a date query that failed. The save still succeeds, and the slot holds
    // zeros in the same layout.
    ASSERT_TRUE(couple.SaveToSlotAt(5, std::nullopt, base()));
    CoupleSlotRecord record;
    ASSERT_TRUE(ReadCoupleSlot(5, record, base()));
    EXPECT_EQ(record.savedAt, u"0000/00/00 00:00:00");
    EXPECT_EQ(record.slotIndex, 5);
}

TEST_F(CoupleSlots, ReaderAcceptsOnlyThirteenLinesUnderTheHeader) {
    struct Case {
        const char* name;
        std::string bytes;
        bool accepted;
    };
    // Each variant breaks one rule. twelve drops the last line. fourteen adds an empty line, which
    // still gets its own line end. blankHeader's trailing space shows the header is compared
    // exactly.
    std::vector<std::string> twelve = ValidSlotLines();
    twelve.pop_back();
    std::vector<std::string> fourteen = ValidSlotLines();
    fourteen.push_back("");
    std::vector<std::string> blankHeader = ValidSlotLines();
    blankHeader[0] += " ";
    std::vector<std::string> otherVersion = ValidSlotLines();
    otherVersion[0] = "PlayData Version 11";
    std::string noFinalEnd = SlotFile(ValidSlotLines());
    // Cutting two bytes removes only the final "\r\n".
    noFinalEnd.resize(noFinalEnd.size() - 2);
    // Dropping the first three bytes removes just the byte-order mark.
    std::string noBom = SlotFile(ValidSlotLines()).substr(3);
    const Case cases[] = {
        {"13 lines", SlotFile(ValidSlotLines()), true},
        {"LF line ends", SlotFile(ValidSlotLines(), "\n"), true},
        {"no line end after the last line", noFinalEnd, true},
        {"no byte-order mark", noBom, true},
        {"12 lines", SlotFile(twelve), false},
        {"an empty 14th line", SlotFile(fourteen), false},
        {"blank after the header", SlotFile(blankHeader), false},
        {"other version", SlotFile(otherVersion), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, so one case's file never lingers into the next.
        TempDir local;
        WriteFile(local.file("user/slot2.dat"), c.bytes);
        CoupleSlotRecord record;
        // A preset name shows that a refused file leaves the record untouched, not partly filled.
        record.heroName = u"untouched";
        EXPECT_EQ(ReadCoupleSlot(2, record, local.path() + "/"), c.accepted) << c.name;
        EXPECT_EQ(record.heroName, c.accepted ? u"ゆうき" : u"untouched") << c.name;
        // Existence alone counts for the title screen.
        EXPECT_TRUE(AnyCoupleSlotExists(local.path() + "/")) << c.name;
    }
}

TEST_F(CoupleSlots, ValuesAreTakenAsTheyStand) {
    struct Case {
        const char* name;
        size_t line;  // 1-based
        std::string text;
        // A pointer to member picks which record field each case checks.
        int CoupleSlotRecord::*field;
        int expected;
    };
    const Case cases[] = {
        {"part index out of range kept", 5, "99", &CoupleSlotRecord::hair, 99},
        {"negative part index kept", 10, "-8", &CoupleSlotRecord::eye, -8},
        {"unreadable number", 11, "ten", &CoupleSlotRecord::intimacy, 0},
        {"lone minus", 12, "-", &CoupleSlotRecord::hand, 0},
        {"too large", 13, "2147483648", &CoupleSlotRecord::horb, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = ValidSlotLines();
        lines[c.line - 1] = c.text;
        CoupleSlotRecord record;
        ASSERT_TRUE(ParseCoupleSlot(SlotFile(lines), 1, record)) << c.name;
        // Out-of-range part indices are kept as written. Text that is not a whole int reads as 0.
        // For example, "2147483648", one above the int maximum, gives 0 rather than wrapping.
        EXPECT_EQ(record.*c.field, c.expected) << c.name;
    }
    // A name longer than the entry field allows is read whole.
    std::vector<std::string> lines = ValidSlotLines();
    lines[2] = "とても長い長い長い名前です";
    CoupleSlotRecord record;
    ASSERT_TRUE(ParseCoupleSlot(SlotFile(lines), 1, record));
    EXPECT_EQ(record.heroName, u"とても長い長い長い名前です");
}

TEST_F(CoupleSlots, NamesNeverBreakTheLineCount) {
    CoupleData couple;
    // Each line-break character in a name is saved as a space, so CR LF becomes two spaces and LF
    // one. The file keeps its line count and reads back.
    couple.heroName = u"a\r\nb";
    couple.girlfriendName = u"c\nd";
    ASSERT_TRUE(couple.SaveToSlotAt(1, std::nullopt, base()));
    CoupleSlotRecord record;
    ASSERT_TRUE(ReadCoupleSlot(1, record, base()));
    EXPECT_EQ(record.heroName, u"a  b");
    EXPECT_EQ(record.girlfriendName, u"c d");
}

TEST_F(CoupleSlots, MissingSlotsAndFolder) {
    CoupleSlotRecord record;
    // Without a "user" folder there is nothing to read and no slot exists.
    EXPECT_FALSE(ReadCoupleSlot(0, record, base()));
    EXPECT_FALSE(AnyCoupleSlotExists(base()));
    WriteFile(dir.file("user/slot6.dat"), SlotFile(ValidSlotLines()));  // not a slot number
    // slot00.dat parses as zero, yet it is not the name the slot path gives slot 0, so it does not
    // count.
    WriteFile(dir.file("user/slot00.dat"), SlotFile(ValidSlotLines()));
    EXPECT_FALSE(AnyCoupleSlotExists(base()));
    // A slot counts as existing even when its content, here "x", cannot be read.
    WriteFile(dir.file("user/slot4.dat"), "x");
    EXPECT_TRUE(AnyCoupleSlotExists(base()));
    EXPECT_EQ(CoupleSlotPath(4, base()), dir.file("user/slot4.dat"));
}

TEST_F(CoupleSlots, FailedSaveReportsFalseAndKeepsTheOldSlot) {
    testfiles::SeamGuard seams;
    const std::string old = SlotFile(ValidSlotLines());
    WriteFile(dir.file("user/slot2.dat"), old);
    CoupleData couple;
    struct Case {
        platform::ReplaceStep step;
        bool noRoom;  // the seam's writes fail as on a full disk
    };
    for (const Case& c :
         {Case{platform::ReplaceStep::Write, true}, Case{platform::ReplaceStep::Sync, false},
          Case{platform::ReplaceStep::Rename, false}}) {
        // Each case makes a different step of the file replace fail: the write, the sync or the
        // rename. Only the failed write reports the no-room error. The old slot stays byte for
        // byte and no temporary file remains.
        platform::FailReplaceStepForTesting(c.step, 1);
        std::string error;
        int errorNumber = 0;
        EXPECT_FALSE(couple.SaveToSlotAt(2, std::nullopt, base(), &error, &errorNumber));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(platform::IsNoRoomLeft(errorNumber), c.noRoom) << error;
        EXPECT_EQ(ReadFile(dir.file("user/slot2.dat")), old);
        EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"slot2.dat"});
    }
    // "user" taken by a file.
    TempDir other;
    // A file named "user" stands where the folder belongs, so no slot can be saved. That file is
    // left as it was.
    WriteFile(other.file("user"), "file");
    EXPECT_FALSE(couple.SaveToSlot(0, other.path() + "/"));
    EXPECT_EQ(ReadFile(other.file("user")), "file");
}

// A slot the reader refuses shows as empty, so a couple is saved over it without a question:
// whatever stood there is kept as "slot<N>.dat.bad", whole and unread. A slot that reads is
// simply replaced.
TEST_F(CoupleSlots, SavingOverASlotThatCannotBeReadKeepsItAsBad) {
    struct Case {
        const char* name;
        testfiles::StandIn slot;
        bool reads;  // else the save keeps what it found
    };
    std::vector<std::string> fourteen = ValidSlotLines();
    fourteen.push_back("");
    const Case cases[] = {
        {"a slot that reads", testfiles::FileOfBytes(SlotFile(ValidSlotLines())), true},
        {"a fourteenth line", testfiles::FileOfBytes(SlotFile(fourteen)), false},
        {"larger than a player's file can be", testfiles::OversizedFile(SlotFile(ValidSlotLines())),
         false},
        {"a FIFO", testfiles::Fifo(), false},
        {"a folder", testfiles::Folder(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir local;
        const std::string base = local.path() + "/";
        std::filesystem::create_directories(local.file("user"));
        c.slot.make(CoupleSlotPath(4, base));
        CoupleSlotRecord record;
        // Whether the reader accepts the slot beforehand decides which outcome is expected after
        // the save.
        EXPECT_EQ(ReadCoupleSlot(4, record, base), c.reads);
        CoupleData couple;
        couple.heroName = u"あらた";
        std::string error;
        // The save succeeds every time, even over a FIFO or a folder.
        ASSERT_TRUE(couple.SaveToSlotAt(4, std::nullopt, base, &error)) << error;
        ASSERT_TRUE(ReadCoupleSlot(4, record, base));
        EXPECT_EQ(record.heroName, u"あらた");
        if (!c.reads) {
            // The rejected path is the slot path with ".bad" appended.
            EXPECT_EQ(CoupleSlotRejectedPath(4, base), local.file("user/slot4.dat.bad"));
            EXPECT_TRUE(c.slot.kept(CoupleSlotRejectedPath(4, base)));
            EXPECT_EQ(ListFolder(local.file("user")),
                      (std::vector<std::string>{"slot4.dat", "slot4.dat.bad"}));
        } else {
            EXPECT_EQ(ListFolder(local.file("user")), std::vector<std::string>{"slot4.dat"});
        }
    }
}

// When the slot cannot be set aside (a folder the player may not change), nothing is saved
// over it.
TEST_F(CoupleSlots, ASlotThatCannotBeSetAsideIsNeverWrittenOver) {
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    // The trailing space after the header makes the reader refuse this slot, so saving must first
    // set it aside.
    const std::string damaged = "PlayData Version 10 \r\n";
    WriteFile(dir.file("user/slot1.dat"), damaged);
    // With the folder read-only, the slot cannot be renamed to ".bad", so the save must refuse.
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0555), 0);
    CoupleData couple;
    std::string error;
    EXPECT_FALSE(couple.SaveToSlot(1, base(), &error));
    ::chmod(dir.file("user").c_str(), 0755);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(dir.file("user/slot1.dat")), damaged);
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"slot1.dat"});
}

}  // namespace
}  // namespace halvenne
