// The settings file: round trips, the exact layout, the three versions and every kind of damage.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/FilesTestSupport.h"
#include "frame/SystemData.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

using testfiles::ListFolder;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Tests the settings record against its file at user/system.dat under a temporary base folder,
// covering loading, Parse, Serialize, Save and the setters, checking each value field by field and
// the written bytes exactly. FileOf builds file bytes from a list of lines, and Version40Lines
// gives a full current-form file whose values all differ from the defaults; most tests copy that
// list and change one index before writing or parsing it. The SystemDataFile fixture gives each
// test its own folder, and table-driven tests make a fresh TempDir for each case so no file
// carries over between cases. The damage tests expect a rejected file to be renamed to
// system.dat.bad, with an older copy pushed to .bad.1, before any save writes a new file.
const std::string kBom = "\xEF\xBB\xBF";

// A settings file from its lines, with a byte-order mark and CR LF.
std::string FileOf(const std::vector<std::string>& lines, const std::string& end = "\r\n",
                   bool bom = true) {
    std::string out = bom ? kBom : "";
    // Every line gets the terminator, the last one included, so a file built here ends with end;
    // one tolerance test trims those two bytes to check a file with no final line end.
    for (const std::string& line : lines) out += line + end;
    return out;
}

// A version 40 file whose every value differs from the defaults; line n is index n - 1.
std::vector<std::string> Version40Lines() {
    // Index i is file line i + 1: 0 header, 1 frame rate, 2 to 10 volumes, speeds, window, cursor
    // and pad names, 11 pad number, 12 heart points, 13 route bits, 14 to 17 single flags, 18 to
    // 20 bit words, 21 to 26 the six seen-part words, 27 peace, 28 total heart points, 29 endings
    // seen, 30 and 31 flags, then the read words from 32, two here. The INT_MIN, INT_MAX and
    // 4294967295 entries check that full ranges round trip.
    return {"System Version 40",
            "30",
            "17",   // music volume
            "255",  // sound-effect volume
            "0",    // spare volume
            "5",    // text speed
            "1",    // auto speed
            "3",    // window size
            "0",    // hide the idle cursor
            "Pad \xE2\x91\xA0 instance",
            "Pad product",
            "2",    // chosen pad
            "640",  // heart points
            "-2147483648",
            "1",
            "1",
            "1",
            "1",  // line 18
            "-5",
            "7",
            "9",
            "1",
            "2",
            "4",
            "8",
            "16",
            "2147483647",  // seen parts
            "1",           // line 28
            "999",
            "1023",
            "1",  // line 31
            "1",
            "4294967295",  // read flags from line 33
            "1024"};
}

class SystemDataFile : public ::testing::Test {
  protected:
    // The folder with a trailing slash, which is the form every SystemData in this file is built
    // with; the settings file and its bad copy live under user/ beneath it.
    std::string base() const { return dir.path() + "/"; }
    std::string path() const { return dir.file("user/system.dat"); }
    std::string badPath() const { return dir.file("user/system.dat.bad"); }
    TempDir dir;
};

TEST_F(SystemDataFile, MissingFileGivesDefaultsAndNoWrite) {
    {
        SystemData data(base());
        // With no file present, the record holds the defaults checked below and starts unchanged.
        EXPECT_TRUE(data.clean());
        EXPECT_EQ(data.values().bgmVolume, 200);
        EXPECT_EQ(data.values().seVolume, 200);
        EXPECT_EQ(data.values().textSpeed, 3);
        EXPECT_EQ(data.values().windowMode, 1);
        EXPECT_TRUE(data.values().hideIdleCursor);
        EXPECT_EQ(data.values().padNumber, -1);
        EXPECT_FLOAT_EQ(data.fps, 30.0f);
        EXPECT_TRUE(data.values().readChunkBits.empty());
        // Save on an unchanged record succeeds without writing, so the check below finds not even
        // the user folder created.
        EXPECT_TRUE(data.Save());
    }
    EXPECT_FALSE(testsupport::FileExists(dir.file("user")));
}

TEST_F(SystemDataFile, NonDefaultValuesRoundTripByteForByte) {
    // The bytes must come back identical after the save, so both the parsed values and the written
    // layout must match this file exactly, including the frame-rate line and both read words.
    const std::string original = FileOf(Version40Lines());
    WriteFile(path(), original);
    SystemData data(base());
    EXPECT_FALSE(data.clean());  // a read file is always rewritten in the current form
    EXPECT_EQ(data.values().bgmVolume, 17);
    EXPECT_EQ(data.values().seVolume, 255);
    EXPECT_EQ(data.values().spareVolume, 0);
    EXPECT_EQ(data.values().textSpeed, 5);
    EXPECT_EQ(data.values().autoSpeed, 1);
    EXPECT_EQ(data.values().windowMode, 3);
    // The saved window mode is read from the same line as the window mode.
    EXPECT_EQ(data.values().savedWindowMode, 3);
    EXPECT_FALSE(data.values().hideIdleCursor);
    EXPECT_EQ(data.values().padInstanceName, u"Pad ① instance");
    EXPECT_EQ(data.values().padProductName, u"Pad product");
    EXPECT_EQ(data.values().padNumber, 2);
    EXPECT_EQ(data.values().heartPoints, 640);
    EXPECT_EQ(data.values().routeClearBits, INT_MIN);
    EXPECT_TRUE(data.values().tutorialSeen && data.values().questionnaireAnswered &&
                data.values().endingSeen && data.values().trueEndSeen &&
                data.values().peaceRecord && data.values().photoLooksUnlocked &&
                data.values().endingPlusSeen);
    EXPECT_EQ(data.values().eyeEndingBits, -5);
    EXPECT_EQ(data.values().counterRecordBits, 7);
    EXPECT_EQ(data.values().dreamDifferenceBits, 9);
    EXPECT_EQ(std::vector<int>(data.values().seenPartBits, data.values().seenPartBits + 6),
              (std::vector<int>{1, 2, 4, 8, 16, INT_MAX}));
    EXPECT_EQ(data.values().totalHeartPoints, 999);
    EXPECT_EQ(data.values().endingsSeenBits, 1023);
    EXPECT_EQ(data.values().readChunkBits, (std::vector<uint32_t>{0xFFFFFFFFu, 1024}));

    ASSERT_TRUE(data.Save());
    EXPECT_TRUE(data.clean());
    EXPECT_EQ(ReadFile(path()), original);
    // Only system.dat remains, so the save leaves no temporary file or bad copy beside it.
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"system.dat"});
}

TEST_F(SystemDataFile, WritesTheLayoutOfTheDefaults) {
    {
        SystemData data(base());
        // Modify marks the record changed even when no value is altered, so this Save writes the
        // defaults.
        data.Modify();
        ASSERT_TRUE(data.Save());
    }
    std::vector<std::string> lines = {"System Version 40",
                                      "30",
                                      "200",
                                      "200",
                                      "200",
                                      "3",
                                      "3",
                                      "1",
                                      "1",
                                      "",
                                      "",
                                      "-1",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0"};
    EXPECT_EQ(ReadFile(path()), FileOf(lines));
}

TEST_F(SystemDataFile, OlderVersionsFillTheirLinesAndKeepDefaultsForTheRest) {
    // Version 20: 17 fixed lines, words from line 18.
    std::vector<std::string> v20 = Version40Lines();
    v20.resize(17);
    v20[0] = "System Version 20";
    v20.push_back("5");
    v20.push_back("4294967295");
    WriteFile(path(), FileOf(v20));
    {
        SystemData data(base());
        EXPECT_EQ(data.values().bgmVolume, 17);
        EXPECT_TRUE(data.values().endingSeen);
        EXPECT_FALSE(data.values().trueEndSeen);
        EXPECT_EQ(data.values().totalHeartPoints, 0);
        EXPECT_FALSE(data.values().photoLooksUnlocked);
        EXPECT_EQ(data.values().readChunkBits, (std::vector<uint32_t>{5, 0xFFFFFFFFu}));
        EXPECT_FALSE(data.clean());
        ASSERT_TRUE(data.Save());
    }
    EXPECT_EQ(SystemData(base()).values().readChunkBits, (std::vector<uint32_t>{5, 0xFFFFFFFFu}));
    // The first 20 bytes, the 3-byte mark plus the 17-character header, show the save rewrote the
    // file as version 40.
    EXPECT_EQ(ReadFile(path()).substr(0, 3 + 17), kBom + "System Version 40");

    // Version 30: 30 fixed lines, words from line 31.
    std::vector<std::string> v30 = Version40Lines();
    v30.resize(30);
    v30[0] = "System Version 30";
    v30.push_back("1");
    WriteFile(path(), FileOf(v30));
    SystemData data(base());
    EXPECT_TRUE(data.values().trueEndSeen);
    EXPECT_EQ(data.values().totalHeartPoints, 999);
    EXPECT_EQ(data.values().endingsSeenBits, 1023);
    EXPECT_FALSE(data.values().photoLooksUnlocked);
    EXPECT_FALSE(data.values().endingPlusSeen);
    EXPECT_EQ(data.values().readChunkBits, std::vector<uint32_t>{1});
}

TEST_F(SystemDataFile, ReadsEachLineAsItsTypeSays) {
    struct Case {
        const char* name;
        size_t line;  // 1-based
        std::string text;
        // A pointer to member lets one table check different int fields; it is applied with .*
        // below.
        int SystemData::Values::*field;
        int expected;
    };
    const Case cases[] = {
        {"number too large", 3, "99999999999", &SystemData::Values::bgmVolume, 0},
        {"lone minus", 3, "-", &SystemData::Values::bgmVolume, 0},
        {"empty line", 4, "", &SystemData::Values::seVolume, 0},
        {"trailing blank", 6, "4 ", &SystemData::Values::textSpeed, 0},
        {"negative kept", 12, "-7", &SystemData::Values::padNumber, -7},
        {"volume above 255 kept", 3, "1000", &SystemData::Values::bgmVolume, 1000},
        {"heart points clamped high", 13, "5000", &SystemData::Values::heartPoints, 1000},
        {"heart points clamped low", 13, "-3", &SystemData::Values::heartPoints, 0},
        {"total clamped", 29, "1001", &SystemData::Values::totalHeartPoints, 1000},
        {"window size both", 8, "2", &SystemData::Values::windowMode, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = Version40Lines();
        lines[c.line - 1] = c.text;
        TempDir scratch;
        SystemData data(scratch.path() + "/");
        // Parse takes the bytes directly, so no file is written, yet it must still accept the
        // file.
        ASSERT_TRUE(data.Parse(FileOf(lines))) << c.name;
        EXPECT_EQ(data.values().*c.field, c.expected) << c.name;
    }
    struct FlagCase {
        const char* name;
        size_t line;
        std::string text;
        bool SystemData::Values::*field;
        bool expected;
    };
    // The cursor line is clamped to 0..1 before it becomes a flag, so -1 gives false. Other flag
    // lines are true when non-zero, and unreadable text reads as 0 and so as false.
    const FlagCase flags[] = {
        {"cursor line is clamped first", 9, "-1", &SystemData::Values::hideIdleCursor, false},
        {"cursor line above 1", 9, "5", &SystemData::Values::hideIdleCursor, true},
        {"cursor line 1", 9, "1", &SystemData::Values::hideIdleCursor, true},
        {"other flags: negative is true", 15, "-1", &SystemData::Values::tutorialSeen, true},
        {"other flags: 0 is false", 15, "0", &SystemData::Values::tutorialSeen, false},
        {"unreadable flag is false", 17, "yes", &SystemData::Values::endingSeen, false},
    };
    for (const FlagCase& c : flags) {
        std::vector<std::string> lines = Version40Lines();
        lines[c.line - 1] = c.text;
        TempDir scratch;
        SystemData data(scratch.path() + "/");
        ASSERT_TRUE(data.Parse(FileOf(lines))) << c.name;
        EXPECT_EQ(data.values().*c.field, c.expected) << c.name;
    }
}

// The four window modes are kept; any other number, as an edited file may hold, reads as the
// 800x600 window in both fields, and the file is written again with it.
TEST_F(SystemDataFile, AWindowModeTheGameDoesNotKnowReadsAsTheNormalWindow) {
    struct Case {
        std::string text;
        int expected;
    };
    // Only 0 to 3 are kept; 4, 7, -1 and both int extremes all become 1.
    const Case cases[] = {{"0", 0}, {"1", 1},  {"2", 2},          {"3", 3},          {"7", 1},
                          {"4", 1}, {"-1", 1}, {"2147483647", 1}, {"-2147483648", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("window mode " + c.text);
        std::vector<std::string> lines = Version40Lines();
        lines[7] = c.text;
        TempDir scratch;
        WriteFile(scratch.file("user/system.dat"), FileOf(lines));
        SystemData data(scratch.path() + "/");
        EXPECT_EQ(data.values().windowMode, c.expected);
        EXPECT_EQ(data.values().savedWindowMode, c.expected);
        ASSERT_TRUE(data.Save());
        const std::string written = ReadFile(scratch.file("user/system.dat"));
        // In the written file the window line is followed by the cursor line, 0 here, and then the
        // pad instance name, so finding this run shows the mapped mode was written; for example 7
        // is written as 1.
        EXPECT_NE(written.find("\r\n" + std::to_string(c.expected) + "\r\n0\r\nPad "),
                  std::string::npos);
    }
}

TEST_F(SystemDataFile, ToleratesTheFileFormsOfOtherEditors) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<std::string> lines = Version40Lines();
    std::vector<std::string> badName = lines;
    // These two bytes are not valid UTF-8.
    badName[9] = "Pad \xFF\xC3";
    std::string noFinalEnd = FileOf(lines);
    // Drop the final CR LF, two bytes.
    noFinalEnd.resize(noFinalEnd.size() - 2);
    const Case cases[] = {
        {"LF line ends", FileOf(lines, "\n")},
        {"no byte-order mark", FileOf(lines, "\r\n", false)},
        {"no line end after the last line", noFinalEnd},
        {"invalid UTF-8 in a name", FileOf(badName)},
    };
    for (const Case& c : cases) {
        TempDir scratch;
        SystemData data(scratch.path() + "/");
        ASSERT_TRUE(data.Parse(c.bytes)) << c.name;
        EXPECT_EQ(data.values().bgmVolume, 17) << c.name;
        EXPECT_EQ(data.values().readChunkBits, (std::vector<uint32_t>{0xFFFFFFFFu, 1024}))
            << c.name;
        // None of these forms counts as rejected.
        EXPECT_FALSE(data.rejectedOnLoad()) << c.name;
    }
    TempDir scratch;
    SystemData data(scratch.path() + "/");
    data.Parse(FileOf(badName));
    // Each invalid byte becomes one replacement character, so two bytes give two.
    EXPECT_EQ(data.values().padInstanceName, u"Pad \uFFFD\uFFFD");
}

TEST_F(SystemDataFile, RejectedFilesKeepDefaultsAndSurviveAsBadCopy) {
    struct Case {
        const char* name;
        std::string bytes;
        bool cleanAfterLoad;
    };
    std::vector<std::string> shortV30 = Version40Lines();
    // A version-30 file needs 30 lines; this one has 29.
    shortV30.resize(29);
    shortV30[0] = "System Version 30";
    // The trailing blank after the header is enough to reject the file. cleanAfterLoad records
    // which state each load is expected to leave, and it differs between the short files and the
    // others.
    const Case cases[] = {
        {"header only", FileOf({"System Version 40"}), false},
        {"too few lines", FileOf(shortV30), false},
        {"blank after the header", FileOf({"System Version 40 ", "30", "17"}), true},
        {"unknown version", FileOf({"System Version 50", "30", "17"}), true},
        {"not a settings file", std::string("\x89PNG\r\n\x1A\n\0\0", 10), true},
    };
    for (const Case& c : cases) {
        TempDir local;
        const std::string base = local.path() + "/";
        WriteFile(local.file("user/system.dat"), c.bytes);
        // An earlier bad copy, which the load must move to .bad.1 rather than overwrite.
        WriteFile(local.file("user/system.dat.bad"), "an older rejected file");
        {
            SystemData data(base);
            EXPECT_EQ(data.values().bgmVolume, 200) << c.name;
            EXPECT_EQ(data.clean(), c.cleanAfterLoad) << c.name;
            // Set aside at once, beside the older copy.
            EXPECT_FALSE(data.rejectedOnLoad()) << c.name;
            EXPECT_EQ(ReadFile(local.file("user/system.dat.bad")), c.bytes) << c.name;
            EXPECT_EQ(ReadFile(local.file("user/system.dat.bad.1")), "an older rejected file")
                << c.name;
            EXPECT_FALSE(testsupport::FileExists(local.file("user/system.dat"))) << c.name;
            // With the original gone, the save writes a fresh file and leaves the new bad copy as
            // it was.
            data.Modify().bgmVolume = 100;
            ASSERT_TRUE(data.Save()) << c.name;
        }
        EXPECT_EQ(ReadFile(local.file("user/system.dat.bad")), c.bytes) << c.name;
        SystemData reread(base);
        EXPECT_EQ(reread.values().bgmVolume, 100) << c.name;
        EXPECT_FALSE(reread.rejectedOnLoad()) << c.name;
    }
}

// Whatever the game cannot take in the settings file's place is set aside as it starts, changed
// settings or not, so that the player finds it beside the new file: a file of an unknown form,
// one larger than a settings file can be (never read), a FIFO (never opened) or a folder.
TEST_F(SystemDataFile, ARejectedFileIsSetAsideAtStartEvenWhenNothingChanges) {
    struct Case {
        const char* name;
        testfiles::StandIn file;
    };
    const Case cases[] = {
        {"an unknown header", testfiles::FileOfBytes(FileOf({"System Version 99"}))},
        {"larger than a settings file can be", testfiles::OversizedFile(FileOf(Version40Lines()))},
        {"a FIFO", testfiles::Fifo()},
        {"a folder", testfiles::Folder()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir local;
        const std::string base = local.path() + "/";
        std::filesystem::create_directories(local.file("user"));
        // make creates the file, FIFO or folder at the settings path.
        c.file.make(local.file("user/system.dat"));
        {
            SystemData data(base);
            EXPECT_EQ(data.values().bgmVolume, 200);
            EXPECT_TRUE(data.clean());
            EXPECT_FALSE(data.rejectedOnLoad());
            // The load report names where the rejected item went.
            EXPECT_NE(data.loadReport().find("system.dat.bad"), std::string::npos)
                << data.loadReport();
        }
        // kept checks that the item now at the bad path is the one that was made.
        EXPECT_TRUE(c.file.kept(local.file("user/system.dat.bad")));
        // Nothing else is created: the clean load writes no new settings file.
        EXPECT_EQ(ListFolder(local.file("user")), std::vector<std::string>{"system.dat.bad"});
        // The next start finds no settings file, and starts as on the first day.
        SystemData next(base);
        EXPECT_TRUE(next.clean());
        EXPECT_EQ(next.loadReport(), "");
    }
}

// A rejected file that cannot be set aside (a folder the player may not change) stays where it
// is, and no save writes over it until it can be.
TEST_F(SystemDataFile, ARejectedFileThatCannotBeSetAsideIsNeverWrittenOver) {
    // The test relies on chmod taking effect, so the holder must report no error before it goes
    // on.
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    const std::string unknown = FileOf({"System Version 99"});
    WriteFile(path(), unknown);
    // A read-only folder: the file can still be read but not renamed, so it stays in place.
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0555), 0);
    SystemData data(base());
    EXPECT_TRUE(data.rejectedOnLoad());
    EXPECT_NE(data.loadReport().find("nor set aside"), std::string::npos) << data.loadReport();
    data.Modify().bgmVolume = 7;
    // The save refuses to write over the rejected file and reports why.
    EXPECT_FALSE(data.Save());
    EXPECT_FALSE(data.lastSaveError().empty());
    EXPECT_EQ(ReadFile(path()), unknown);
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0755), 0);
    // Once the folder is writable again, the save first sets the old file aside, as the bad copy
    // below shows, and then writes the new value.
    ASSERT_TRUE(data.Save()) << data.lastSaveError();
    EXPECT_EQ(ReadFile(badPath()), unknown);
    EXPECT_EQ(SystemData(base()).values().bgmVolume, 7);
}

TEST_F(SystemDataFile, EmptyFilesKeepDefaultsWithoutABadCopy) {
    // Both a zero-byte file and a file holding only the mark are accepted as empty.
    for (const std::string& bytes : {std::string(), kBom}) {
        WriteFile(path(), bytes);
        SystemData data(base());
        EXPECT_TRUE(data.clean());
        EXPECT_FALSE(data.rejectedOnLoad());
    }
}

TEST_F(SystemDataFile, AnUnreadableFileIsKeptAsBadCopy) {
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    const std::string original = FileOf(Version40Lines());
    WriteFile(path(), original);
    // Mode 0, so the file cannot be opened for reading.
    ASSERT_EQ(::chmod(path().c_str(), 0), 0);
    {
        SystemData data(base());
        // The unreadable file is set aside at load, so it does not block the save.
        EXPECT_FALSE(data.rejectedOnLoad());
        EXPECT_EQ(data.values().bgmVolume, 200);
        data.SetHeartPoints(3);
        ASSERT_TRUE(data.Save()) << data.lastSaveError();
    }
    ::chmod(badPath().c_str(), 0600);
    EXPECT_EQ(ReadFile(badPath()), original);
    EXPECT_EQ(SystemData(base()).values().heartPoints, 3);
}

TEST_F(SystemDataFile, FailedSavesLeaveTheOldFileAndStayChanged) {
    testfiles::SeamGuard seams;
    const std::string original = FileOf(Version40Lines());
    WriteFile(path(), original);
    SystemData data(base());
    data.Modify().bgmVolume = 1;
    // The save right after this fails at its write step, and the second save below succeeds.
    platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 1);
    EXPECT_FALSE(data.Save());
    EXPECT_FALSE(data.clean());
    EXPECT_FALSE(data.lastSaveError().empty());
    EXPECT_EQ(ReadFile(path()), original);
    // The failed write leaves no temporary file next to the old one.
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"system.dat"});
    // The next occasion succeeds.
    EXPECT_TRUE(data.Save());
    EXPECT_TRUE(data.clean());
    EXPECT_EQ(SystemData(base()).values().bgmVolume, 1);
}

TEST_F(SystemDataFile, SaveFailsWhenUserCannotHoldTheFile) {
    // "user" is a plain file.
    WriteFile(dir.file("user"), "not a folder");
    SystemData data(base());
    data.Modify();
    // The user folder cannot be created over the plain file, so the save fails.
    EXPECT_FALSE(data.Save());
    // The failed save leaves the plain file's contents untouched.
    EXPECT_EQ(ReadFile(dir.file("user")), "not a folder");
}

TEST_F(SystemDataFile, CreatesUserWhenSavedAndWritesNothingAsItGoes) {
    {
        SystemData data(base());
        // A change with no Save writes nothing, even when the record is then destroyed.
        data.SetHeartPoints(10);
    }
    EXPECT_FALSE(testsupport::FileExists(dir.file("user")));
    {
        SystemData data(base());
        data.SetHeartPoints(10);
        ASSERT_TRUE(data.Save());
    }
    EXPECT_EQ(SystemData(base()).values().heartPoints, 10);
}

// Every way the game changes the record marks it unsaved, and the next save writes the change.
// Storing the value already there marks it too: the game asks for a change only where it means
// one, and the moments the file is written follow those calls, as they always have.
TEST_F(SystemDataFile, EveryChangeMarksTheRecordUnsavedAndTheNextSaveWritesIt) {
    using Values = SystemData::Values;
    struct Case {
        const char* name;
        std::function<void(SystemData&)> change;
        std::function<bool(const SystemData&)> holds;
    };
    // Each case pairs one change with a check that is run on a record reloaded from disk.
    const Case cases[] = {
        {"music volume", [](SystemData& d) { d.Modify().bgmVolume = 17; },
         [](const SystemData& d) { return d.values().bgmVolume == 17; }},
        {"effect volume", [](SystemData& d) { d.Modify().seVolume = 18; },
         [](const SystemData& d) { return d.values().seVolume == 18; }},
        {"spare volume", [](SystemData& d) { d.Modify().spareVolume = 19; },
         [](const SystemData& d) { return d.values().spareVolume == 19; }},
        {"text and auto speed",
         [](SystemData& d) {
             Values& v = d.Modify();
             v.textSpeed = 5;
             v.autoSpeed = 1;
         },
         [](const SystemData& d) {
             return d.values().textSpeed == 5 && d.values().autoSpeed == 1;
         }},
        {"window size",
         [](SystemData& d) {
             Values& v = d.Modify();
             // kWindow1200 is stored in both window fields, as a file load would do.
             v.windowMode = v.savedWindowMode = SystemData::kWindow1200;
         },
         [](const SystemData& d) {
             return d.values().windowMode == SystemData::kWindow1200 &&
                    d.values().savedWindowMode == SystemData::kWindow1200;
         }},
        {"idle cursor", [](SystemData& d) { d.Modify().hideIdleCursor = false; },
         [](const SystemData& d) { return !d.values().hideIdleCursor; }},
        {"pad", [](SystemData& d) { d.SetJoypad(0); },
         [](const SystemData& d) { return d.values().padNumber == 0; }},
        {"heart points", [](SystemData& d) { d.SetHeartPoints(12); },
         [](const SystemData& d) {
             // Starting from 0, a rise to 12 raises the total to 12 as well.
             return d.values().heartPoints == 12 && d.values().totalHeartPoints == 12;
         }},
        {"route bits", [](SystemData& d) { d.Modify().routeClearBits |= 0x10; },
         [](const SystemData& d) { return d.values().routeClearBits == 0x10; }},
        {"tutorial", [](SystemData& d) { d.Modify().tutorialSeen = true; },
         [](const SystemData& d) { return d.values().tutorialSeen; }},
        {"questionnaire", [](SystemData& d) { d.Modify().questionnaireAnswered = true; },
         [](const SystemData& d) { return d.values().questionnaireAnswered; }},
        {"ending", [](SystemData& d) { d.Modify().endingSeen = true; },
         [](const SystemData& d) { return d.values().endingSeen; }},
        {"true end", [](SystemData& d) { d.Modify().trueEndSeen = true; },
         [](const SystemData& d) { return d.values().trueEndSeen; }},
        {"eye endings", [](SystemData& d) { d.Modify().eyeEndingBits |= 0x2; },
         [](const SystemData& d) { return d.values().eyeEndingBits == 0x2; }},
        {"counter records", [](SystemData& d) { d.Modify().counterRecordBits |= 0x4; },
         [](const SystemData& d) { return d.values().counterRecordBits == 0x4; }},
        {"dream differences", [](SystemData& d) { d.Modify().dreamDifferenceBits |= 0x20; },
         [](const SystemData& d) { return d.values().dreamDifferenceBits == 0x20; }},
        {"seen parts", [](SystemData& d) { d.Modify().seenPartBits[5] |= 1 << 9; },
         [](const SystemData& d) { return d.values().seenPartBits[5] == 1 << 9; }},
        {"peace", [](SystemData& d) { d.Modify().peaceRecord = true; },
         [](const SystemData& d) { return d.values().peaceRecord; }},
        {"endings seen", [](SystemData& d) { d.Modify().endingsSeenBits |= 0x200; },
         [](const SystemData& d) { return d.values().endingsSeenBits == 0x200; }},
        {"photo looks", [](SystemData& d) { d.Modify().photoLooksUnlocked = true; },
         [](const SystemData& d) { return d.values().photoLooksUnlocked; }},
        {"extra ending", [](SystemData& d) { d.Modify().endingPlusSeen = true; },
         [](const SystemData& d) { return d.values().endingPlusSeen; }},
        {"read chunk", [](SystemData& d) { d.MarkChunkRead(30); },
         [](const SystemData& d) { return d.IsChunkRead(30); }},
        {"the value already there", [](SystemData& d) { d.Modify().bgmVolume = 200; },
         [](const SystemData& d) { return d.values().bgmVolume == 200; }},
        {"the heart points already there", [](SystemData& d) { d.SetHeartPoints(0); },
         [](const SystemData& d) { return d.values().heartPoints == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const std::string folder = scratch.path() + "/";
        SystemData data(folder);
        ASSERT_TRUE(data.clean());
        c.change(data);
        EXPECT_FALSE(data.clean());
        ASSERT_TRUE(data.Save()) << data.lastSaveError();
        EXPECT_TRUE(data.clean());
        // SystemData(folder) reloads from disk, so holds checks the saved file and not the record
        // in memory.
        EXPECT_TRUE(c.holds(SystemData(folder)));
    }
}

TEST(SystemDataRecord, ReadFlagsAndRouteBits) {
    TempDir scratch;
    SystemData data(scratch.path() + "/");
    // Chunk 60 falls in the third word at bit 10: 60 = 2 × 25 + 10, so the list grows to three
    // words and the last one is 1 << 10 = 1024.
    data.MarkChunkRead(60);
    EXPECT_FALSE(data.clean());
    EXPECT_EQ(data.values().readChunkBits, (std::vector<uint32_t>{0, 0, 1024}));
    EXPECT_TRUE(data.IsChunkRead(60));
    EXPECT_FALSE(data.IsChunkRead(59));
    // Chunk 75 = 3 × 25 would need a fourth word; a chunk past the end of the list reads as
    // unread.
    EXPECT_FALSE(data.IsChunkRead(75));  // beyond the list
    data.MarkChunkRead(24);
    data.MarkChunkRead(25);
    // Chunk 24 is bit 24 of word 0 and chunk 25 is bit 0 of word 1, so each word holds 25 chunks.
    EXPECT_EQ(data.values().readChunkBits, (std::vector<uint32_t>{1u << 24, 1, 1024}));

    // INT_MIN | 1 sets bits 31 and 0 only.
    data.Modify().routeClearBits = INT_MIN | 1;
    EXPECT_TRUE(data.HasRouteBit(0));
    EXPECT_TRUE(data.HasRouteBit(31));
    // With this value, index 32 reads true just as index 0 does.
    EXPECT_TRUE(data.HasRouteBit(32));
    EXPECT_FALSE(data.HasRouteBit(1));
}

TEST(SystemDataRecord, HeartPointsStayInRangeWithoutOverflow) {
    struct Case {
        int points, total, v;
        int newPoints, newTotal;
    };
    // Each case gives the starting points, starting total, argument and expected results. 900 with
    // 1200 puts both at 1000; -5 gives 0 and leaves the total at 950; a rise from 100 to 150 lifts
    // the total to 150, while a fall to 50 leaves it at 100; INT_MAX and INT_MIN land on the
    // bounds.
    const Case cases[] = {
        {900, 950, 1200, 1000, 1000},  {900, 950, -5, 0, 950},      {100, 100, 150, 150, 150},
        {100, 100, 50, 50, 100},       {0, 0, INT_MAX, 1000, 1000}, {1000, 1000, INT_MIN, 0, 1000},
        {-50, 0, INT_MAX, 1000, 1000},
    };
    for (const Case& c : cases) {
        TempDir scratch;
        SystemData data(scratch.path() + "/");
        data.Modify().heartPoints = c.points;
        // Direct assignment skips the setter's clamping, which is how the -50 start is set up.
        data.Modify().totalHeartPoints = c.total;
        data.SetHeartPoints(c.v);
        EXPECT_EQ(data.values().heartPoints, c.newPoints) << c.v;
        EXPECT_EQ(data.values().totalHeartPoints, c.newTotal) << c.v;
        // Every call marks the record unsaved, whatever value results.
        EXPECT_FALSE(data.clean());
    }
}

TEST(SystemDataRecord, VolumesReachTheSoundLayerInRange) {
    TempDir scratch;
    SystemData data(scratch.path() + "/");
    // The fields keep values outside 0..255; the two getters clamp them, giving 1000 → 255 and -4
    // → 0.
    data.Modify().bgmVolume = 1000;
    data.Modify().seVolume = -4;
    EXPECT_EQ(data.BgmVolumeForSound(), 255);
    EXPECT_EQ(data.SeVolumeForSound(), 0);
}

TEST_F(SystemDataFile, ChosenPadKeepsItsNamesOnOneLineEach) {
    PadQueries pads;
    pads.count = [] { return 2; };
    // The names query fails for any pad outside 1..2.
    pads.names = [](int pad, std::u16string* instance, std::u16string* product) {
        if (pad < 1 || pad > 2) return false;
        *instance = u"Pad\r\nSystem Version 40";
        *product = u"Product\t" + std::u16string(1, u'0' + pad);
        return true;
    };
    {
        SystemData data(base(), pads);
        data.SetJoypad(2);
        EXPECT_EQ(data.values().padNumber, 2);
        // CR and LF each become a space, so the name cannot start a new line in the file.
        EXPECT_EQ(data.values().padInstanceName, u"Pad  System Version 40");
        // The tab also becomes a space.
        EXPECT_EQ(data.values().padProductName, u"Product 2");
        // Pad 0 is outside 1..2, so the names query fails and the previous names stay.
        data.SetJoypad(0);  // names stay
        EXPECT_EQ(data.values().padProductName, u"Product 2");
        ASSERT_TRUE(data.Save());
    }
    SystemData reread(base());
    EXPECT_EQ(reread.values().padNumber, 0);
    EXPECT_EQ(reread.values().padInstanceName, u"Pad  System Version 40");
    EXPECT_EQ(reread.values().padProductName, u"Product 2");
    // The default volume on reload shows that the header text inside the name did not disturb the
    // parse.
    EXPECT_EQ(reread.values().bgmVolume, 200);
}

TEST(SystemDataRecord, FrameRateIsWrittenLikePercentG) {
    TempDir scratch;
    SystemData data(scratch.path() + "/");
    struct Case {
        float fps;
        const char* text;
    };
    // Six significant digits, as with %g: 1/3 gives 0.333333 and 1234567 gives 1.23457e+06.
    for (const Case& c : {Case{30.0f, "30"}, Case{29.97f, "29.97"}, Case{1.0f / 3, "0.333333"},
                          Case{1234567.0f, "1.23457e+06"}}) {
        data.fps = c.fps;
        const std::string bytes = data.Serialize();
        // The search starts at 22, past the 3-byte mark, the 17-byte header and its CR LF, so it
        // finds the end of the frame-rate line.
        EXPECT_EQ(bytes.substr(0, bytes.find("\r\n", 22)), kBom + "System Version 40\r\n" + c.text);
    }
    // The rate line is never read: 60 still gives 30.
    std::vector<std::string> lines = Version40Lines();
    lines[1] = "60";
    data.Parse(FileOf(lines));
    EXPECT_FLOAT_EQ(data.fps, 30.0f);
    // The requested rate also stays at 30.
    EXPECT_FLOAT_EQ(data.requestedFps, 30.0f);
}

}  // namespace
}  // namespace halvenne
