// The key and pad assignments: the file as written, what the reader accepts and the pad sets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/FilesTestSupport.h"
#include "frame/KeyConfig.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

using testfiles::ListFolder;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Exactly what Save writes for a table left at its defaults with no pads: a UTF-8 mark, CRLF line
// ends and a comment line before each key. The keys come in the file's own order, not the
// KeyAction order that Keyboard() reports: Hide is written second to last here but is the fifth
// value there.
const std::string kDefaultFile =
    "\xEF\xBB\xBF"
    "[KeySet]\r\n"
    ";キー配置\r\n"
    ";決定/テキスト送り\r\n"
    "Enter = 28\r\n"
    "Enter2 = 57\r\n"
    ";キャンセル\r\n"
    "Cansel = 1\r\n"
    "Cansel2 = 0\r\n"
    ";高速既読テキスト送り\r\n"
    "Highspeed = 54\r\n"
    "Highspeed2 = 42\r\n"
    ";オート\r\n"
    "Auto = 30\r\n"
    ";スキップ\r\n"
    "Skip = 31\r\n"
    ";バックログ\r\n"
    "Backlog = 32\r\n"
    ";テキスト枠非表示\r\n"
    "Hide = 45\r\n"
    ";システムメニュー\r\n"
    "System = 44\r\n";

// A pad section as the game writes it, with the default buttons.
std::string PadSection(int index, const std::string& instance, const std::string& product,
                       const std::string& enter = "32") {
    // Builds a [PadSetN] section as Save writes one, N being the index given. Values go in as text
    // so a test can put an exact spelling in the file, such as "-2147483648" for Enter; a pad
    // section carries only the seven pad actions, with no Enter2, Cansel2, Highspeed2 or Hide
    // line.
    return "[PadSet" + std::to_string(index) +
           "]\r\n"
           ";デバイス名\r\n"
           "InstanceNameBuffer = " +
           instance +
           "\r\n"
           ";製品名\r\n"
           "ProductNameBuffer = " +
           product +
           "\r\n"
           ";ボタン配置\r\n"
           ";決定/テキスト送り\r\n"
           "Enter = " +
           enter +
           "\r\n"
           ";キャンセル/テキスト枠非表示\r\n"
           "Cansel = 16\r\n"
           ";高速既読テキスト送り\r\n"
           "Highspeed = 64\r\n"
           ";オート\r\n"
           "Auto = 128\r\n"
           ";スキップ\r\n"
           "Skip = 512\r\n"
           ";バックログ\r\n"
           "Backlog = 256\r\n"
           ";システムメニュー\r\n"
           "System = 2048\r\n";
}

// Connected pads by name; pad n is names[n - 1].
PadQueries FakePads(std::vector<std::pair<std::u16string, std::u16string>> names) {
    // Both closures share one heap copy of the names, so the PadQueries returned, and every copy
    // of it, keeps them alive after this function returns.
    auto shared = std::make_shared<decltype(names)>(std::move(names));
    PadQueries pads;
    pads.count = [shared] { return static_cast<int>(shared->size()); };
    pads.names = [shared](int pad, std::u16string* instance, std::u16string* product) {
        // Pads are numbered from 1; any other number returns false and leaves both outputs as they
        // were, so emptying them for an unknown pad is up to Names, as the last checks of
        // FitTheLibrarysBuffers expect.
        if (pad < 1 || pad > static_cast<int>(shared->size())) return false;
        *instance = (*shared)[pad - 1].first;
        *product = (*shared)[pad - 1].second;
        return true;
    };
    return pads;
}

// Reads the keyboard set in KeyAction order, 0 to kKeyActionCount - 1, so one vector comparison
// checks every action at once.
std::vector<int> Keyboard(const KeyConfig& config) {
    std::vector<int> codes;
    for (int a = 0; a < kKeyActionCount; ++a) codes.push_back(config.keyboard.Get(KeyAction(a)));
    return codes;
}

// Each test gets its own empty folder; base() ends in a slash, as KeyConfig takes it, and the
// table's file is user/keypad.ini beneath it.
class KeypadFile : public ::testing::Test {
  protected:
    std::string base() const { return dir.path() + "/"; }
    std::string path() const { return dir.file("user/keypad.ini"); }
    TempDir dir;
};

TEST_F(KeypadFile, NoFileGivesDefaultsAndShutdownWritesTheDefaultFile) {
    {
        KeyConfig config(base());
        // In KeyAction order: Enter, Enter2, Cansel, Cansel2, Hide, Highspeed, Highspeed2, Auto,
        // Skip, Backlog, System.
        EXPECT_EQ(Keyboard(config), (std::vector<int>{28, 57, 1, 0, 45, 54, 42, 30, 31, 32, 44}));
        EXPECT_TRUE(config.pads.empty());
    }
    // A table writes its file only when saved: the shutdown does that.
    EXPECT_FALSE(testsupport::FileExists(dir.file("user")));
    {
        KeyConfig config(base());
        ASSERT_TRUE(config.Save());
    }
    // The folder and the file appear only now, and no temporary file is left beside the new one.
    EXPECT_EQ(ReadFile(path()), kDefaultFile);
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"keypad.ini"});
}

TEST_F(KeypadFile, FileWithPadSetsReadsBackAndIsWrittenAgainIdentically) {
    // Pad 1's Enter is the sign-bit button spelled as the file holds it, and pad 2 has empty
    // names; both must come back unchanged, byte for byte, after a read and a save.
    const std::string file = kDefaultFile + PadSection(1, "{inst-1}", "Pad One", "-2147483648") +
                             PadSection(2, "", "", "32");
    WriteFile(path(), file);
    {
        KeyConfig config(base());
        ASSERT_EQ(config.pads.size(), 2u);
        EXPECT_EQ(config.pads[0].instanceName, u"{inst-1}");
        EXPECT_EQ(config.pads[0].productName, u"Pad One");
        // The "-2147483648" in the file reads back as PadButtonMask(28).
        EXPECT_EQ(config.pads[0].Get(KeyAction::Enter), PadButtonMask(28));
        EXPECT_EQ(config.pads[0].Get(KeyAction::System), 2048);
        EXPECT_EQ(config.pads[1].Get(KeyAction::Enter), 32);
        ASSERT_TRUE(config.Save());
    }
    EXPECT_EQ(ReadFile(path()), file);
}

TEST(KeypadLines, SpacingAroundTheEqualsSign) {
    struct Case {
        std::string line;
        int enter;
    };
    // Only no space or one space on each side of "=" reads 57. Every other shape here still sets
    // Enter, to 0, rather than leaving the default 28 the constructor put there; "12-3" keeps its
    // leading digits, 12.
    const Case cases[] = {
        {"Enter=57", 57},     {"Enter = 57", 57}, {"Enter =57", 57}, {"Enter= 57", 57},
        {"Enter  =  57", 0},  {"Enter = 57 ", 0}, {"Enter = x", 0},  {"Enter", 0},
        {"Enter = 12-3", 12}, {"Enter = ", 0},    {"Enter57", 0},
    };
    for (const Case& c : cases) {
        TempDir scratch;
        KeyConfig config(scratch.path() + "/");
        config.Parse("[KeySet]\r\n" + c.line + "\r\n");
        EXPECT_EQ(config.keyboard.Get(KeyAction::Enter), c.enter) << c.line;
    }
}

TEST(KeypadLines, KeysAreMatchedByTheirBeginningInSectionOrder) {
    TempDir scratch;
    KeyConfig config(scratch.path() + "/");
    // Traced against the expected vector: the Enter line before any section, Foo, the commented
    // Enter and the [Other] section's System are all ignored; Enter2, Cansel2 and Highspeed2 set
    // their own actions, not Enter, Cansel or Highspeed; HideX sets Hide to 7.
    config.Parse(
        "Enter = 1\n"  // before any section
        "[KeySet]\n"
        "Enter2 = 2\n"
        "Cansel2 = 3\n"
        "Highspeed2 = 4\n"
        "Foo = 5\n"
        "; Enter = 6\n"
        "HideX = 7\n"
        "[Other]\n"
        "System = 8\n"
        "[PadSet9]\n"
        "Enter2 = 9\n"
        "Hide = 10\n"
        "Cansel2 = 11\n");
    EXPECT_EQ(Keyboard(config), (std::vector<int>{28, 2, 1, 3, 7, 54, 4, 30, 31, 32, 44}));
    // [PadSet9] makes the first and only pad set: its number does not pick a position.
    ASSERT_EQ(config.pads.size(), 1u);
    // A pad section knows only the pad actions: the longer keys set the shorter ones.
    EXPECT_EQ(config.pads[0].Get(KeyAction::Enter), 9);
    EXPECT_EQ(config.pads[0].Get(KeyAction::Cansel), 11);
    // Hide is not a pad action, so the pad's Hide line is dropped and Hide stays 0.
    EXPECT_EQ(config.pads[0].Get(KeyAction::Hide), 0);
    // Several key sections all write into the one keyboard set.
    config.Parse("[KeySet]\nAuto = 77\n");
    EXPECT_EQ(config.keyboard.Get(KeyAction::Auto), 77);
    EXPECT_EQ(config.keyboard.Get(KeyAction::Enter2), 2);
}

TEST(KeypadLines, DamagedTextNeverStopsTheReader) {
    TempDir scratch;
    KeyConfig config(scratch.path() + "/");
    // An unknown leading mark, a header without its closing bracket, stray high bytes and a key
    // split from its "=" across lines.
    config.Parse(std::string("\xFF\xFE[PadSet\r\n[PadSet1\n\x80=\xC3\nInstanceNameBuffer\n=\n"));
    ASSERT_EQ(config.pads.size(), 1u);
    // The one pad set kept takes the bare key's text as its instance name.
    EXPECT_EQ(config.pads[0].instanceName, u"InstanceNameBuffer");
}

TEST_F(KeypadFile, PadNamesWithEqualsSignsMatchOnTheNextRun) {
    // Both names hold " = ", and the product begins and ends with spaces.
    const PadQueries pads = FakePads({{u"inst = 1", u" = product = "}});
    std::string first;
    {
        KeyConfig config(base(), pads);
        KeyAssignSet set = config.GetPadSet(1);
        EXPECT_EQ(set.instanceName, u"inst = 1");
        EXPECT_EQ(config.pads.size(), 1u);
        ASSERT_TRUE(config.Save());
    }
    first = ReadFile(path());
    // Were a stored name read back any different, GetPadSet(1) would not find the set and would
    // register a second one; the two runs also check that each save writes the same bytes.
    for (int run = 0; run < 2; ++run) {
        KeyConfig config(base(), pads);
        ASSERT_EQ(config.pads.size(), 1u);
        EXPECT_EQ(config.pads[0].productName, u" = product = ");
        config.GetPadSet(1);
        EXPECT_EQ(config.pads.size(), 1u) << "run " << run;
        ASSERT_TRUE(config.Save());
    }
    EXPECT_EQ(ReadFile(path()), first);
}

TEST_F(KeypadFile, DeviceNamesCannotInjectLines) {
    // The instance name carries line breaks followed by a keyboard section and key, the product a
    // control character.
    const PadQueries pads = FakePads({{u"evil\r\n[KeySet]\r\nEnter = 0", u"p\x01"}});
    {
        KeyConfig config(base(), pads);
        config.SetPadButton(1, KeyAction::Auto, 4096);
        ASSERT_TRUE(config.Save());
    }
    KeyConfig reread(base(), pads);
    // Enter keeps its default: the name's line break did not start a new section.
    EXPECT_EQ(reread.keyboard.Get(KeyAction::Enter), 28);
    ASSERT_EQ(reread.pads.size(), 1u);
    // Each control character was written as one space, CR and LF giving two.
    EXPECT_EQ(reread.pads[0].instanceName, u"evil  [KeySet]  Enter = 0");
    EXPECT_EQ(reread.pads[0].productName, u"p ");
    EXPECT_EQ(reread.GetPadSet(1).Get(KeyAction::Auto), 4096);
}

TEST_F(KeypadFile, PadSetsAreFoundOrRegistered) {
    const PadQueries pads = FakePads({{u"i1", u"p1"}, {u"i2", u"p2"}});
    KeyConfig config(base(), pads);
    // Pad 0 and no pads at all: the defaults, nothing registered.
    EXPECT_EQ(config.GetPadSet(0).Get(KeyAction::Enter), 32);
    EXPECT_TRUE(config.pads.empty());
    {
        TempDir other;
        // A table made without PadQueries sees no pad connected, so even SetPadButton for pad 1
        // registers nothing.
        KeyConfig none(other.path() + "/");
        EXPECT_EQ(none.GetPadSet(1).Get(KeyAction::System), 2048);
        none.SetPadButton(1, KeyAction::Enter, 8);
        EXPECT_TRUE(none.pads.empty());
    }
    // An unknown connected pad is registered once, after the others.
    config.GetPadSet(2);
    config.GetPadSet(2);
    // Pad 1 was never asked for, so pad 2's set is the first entry; the second call found it by
    // its names.
    ASSERT_EQ(config.pads.size(), 1u);
    EXPECT_EQ(config.pads[0].productName, u"p2");
    // -1 with a pad connected registers a set without names.
    config.GetPadSet(-1);
    ASSERT_EQ(config.pads.size(), 2u);
    EXPECT_EQ(config.pads[1].instanceName, u"");
    // A copy is returned: changing it changes nothing.
    KeyAssignSet copy = config.GetPadSet(2);
    copy[KeyAction::Enter] = 1;
    EXPECT_EQ(config.GetPadSet(2).Get(KeyAction::Enter), 32);
}

TEST_F(KeypadFile, BindingAPadButtonUnbindsItElsewhere) {
    const PadQueries pads = FakePads({{u"i1", u"p1"}});
    KeyConfig config(base(), pads);
    config.GetPadSet(1);
    // 32 was Enter's default pad button, so giving it to Cansel leaves Enter at 0 while Auto keeps
    // its 128.
    config.SetPadButton(1, KeyAction::Cansel, 32);
    KeyAssignSet set = config.GetPadSet(1);
    EXPECT_EQ(set.Get(KeyAction::Enter), 0);
    EXPECT_EQ(set.Get(KeyAction::Cansel), 32);
    EXPECT_EQ(set.Get(KeyAction::Auto), 128);
    // A pad not listed yet gets the defaults plus the change, duplicates and all.
    TempDir other;
    KeyConfig fresh(other.path() + "/", pads);
    fresh.SetPadButton(1, KeyAction::Cansel, 32);
    ASSERT_EQ(fresh.pads.size(), 1u);
    EXPECT_EQ(fresh.pads[0].Get(KeyAction::Enter), 32);
    EXPECT_EQ(fresh.pads[0].Get(KeyAction::Cansel), 32);
}

TEST_F(KeypadFile, TheSignBitButtonSurvives) {
    const PadQueries pads = FakePads({{u"i1", u"p1"}});
    {
        KeyConfig config(base(), pads);
        // PadButtonMask(28) is negative, so this checks that a negative mask is written as a
        // signed decimal and read back to the same value.
        config.SetPadButton(1, KeyAction::Skip, PadButtonMask(28));
        ASSERT_TRUE(config.Save());
    }
    EXPECT_NE(ReadFile(path()).find("Skip = -2147483648\r\n"), std::string::npos);
    KeyConfig reread(base(), pads);
    EXPECT_EQ(reread.GetPadSet(1).Get(KeyAction::Skip), PadButtonMask(28));
    EXPECT_LT(PadButtonMask(28), 0);
}

TEST_F(KeypadFile, FailedWritesKeepTheOldFile) {
    // Resets the seam even when an assertion below ends the test early, so later tests' saves are
    // not failed.
    testfiles::SeamGuard seams;
    const std::string old = kDefaultFile + PadSection(1, "a", "b");
    WriteFile(path(), old);
    KeyConfig config(base());
    config.keyboard[KeyAction::Enter] = 99;
    // Fails only the first write of the next replace; the seam then turns itself off, so the
    // second Save below succeeds.
    platform::FailReplaceStepForTesting(platform::ReplaceStep::Write, 1);
    EXPECT_FALSE(config.Save());
    EXPECT_FALSE(config.lastSaveError().empty());
    EXPECT_EQ(ReadFile(path()), old);
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"keypad.ini"});
    EXPECT_TRUE(config.Save());
    EXPECT_EQ(KeyConfig(base()).keyboard.Get(KeyAction::Enter), 99);
}

// What cannot be read in the file's place is set aside as the game starts: a folder, or a file
// larger than a key table can be (refused by its size, never read: the one of millions of pad
// sections cost gigabytes); the defaults are then written at shutdown.
TEST_F(KeypadFile, WhatCannotBeReadIsSetAsideAtStart) {
    // Each case puts in keypad.ini's place something the reader must not read, and knows how to
    // find it whole under its new name.
    struct Case {
        const char* name;
        testfiles::StandIn file;
    };
    const Case cases[] = {
        {"a folder", testfiles::Folder()},
        {"larger than a key table can be", testfiles::OversizedFile("[KeySet]\r\nEnter = 5\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir local;
        const std::string base = local.path() + "/";
        std::filesystem::create_directories(local.file("user"));
        c.file.make(local.file("user/keypad.ini"));
        {
            KeyConfig config(base);
            EXPECT_EQ(config.keyboard.Get(KeyAction::Enter), 28);
            EXPECT_NE(config.loadReport().find("keypad.ini.bad"), std::string::npos);
            EXPECT_TRUE(c.file.kept(local.file("user/keypad.ini.bad")));
            ASSERT_TRUE(config.Save()) << config.lastSaveError();
        }
        // The defaults replace it only at Save, and the kept copy is still whole afterwards.
        EXPECT_EQ(ReadFile(local.file("user/keypad.ini")), kDefaultFile);
        EXPECT_TRUE(c.file.kept(local.file("user/keypad.ini.bad")));
    }
}

// When it cannot be set aside (a folder the player may not change), nothing is written over it.
TEST_F(KeypadFile, AFileThatCannotBeSetAsideIsNeverWrittenOver) {
    // Without this a superuser could write into the 0555 folder and the test would prove nothing;
    // a non-empty error means the capabilities were not dropped, so the test stops.
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    // No key the game knows, so the reader means to set it aside, which the read-only folder
    // forbids; Save then fails as well and the file stays as it was.
    const std::string old = "[Settings]\r\nvolume=3\r\n";
    WriteFile(path(), old);
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0555), 0);
    {
        KeyConfig config(base());
        EXPECT_NE(config.loadReport().find("nor set aside"), std::string::npos)
            << config.loadReport();
        EXPECT_FALSE(config.Save());
        EXPECT_FALSE(config.lastSaveError().empty());
    }
    ::chmod(dir.file("user").c_str(), 0755);
    EXPECT_EQ(ReadFile(path()), old);
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"keypad.ini"});
}

// A file of more pad sections than are kept (the file held millions) is read up to the
// most kept, sections past them passed over with their lines; what follows them is still read,
// and what is written back is small.
TEST(KeypadLines, PadSectionsPastTheMostKeptArePassedOver) {
    // kMaxPadSets + 6 sections, pad i's Enter being i, so the last one kept shows by name and
    // value where reading stopped; the checks below take kMaxPadSets to be 64.
    std::string named;
    for (size_t i = 1; i <= KeyConfig::kMaxPadSets + 6; ++i)
        named += PadSection(int(i), "inst-" + std::to_string(i), "p", std::to_string(i));
    std::string repeated = "[KeySet]\r\n";
    // Each header is 11 bytes: 90000 of them plus the first line make 990010 bytes, under the
    // player file limit. Every header starts a new set though they all say 1, so the cap is
    // reached here too.
    for (int i = 0; i < 90000; ++i) repeated += "[PadSet1]\r\n";
    ASSERT_LT(repeated.size(), platform::kMaxPlayerFileBytes);
    struct Case {
        const char* name;
        std::string bytes;
        bool named;
    };
    const Case cases[] = {
        {"named sections, then keys", named + "[KeySet]\r\nEnter = 5\r\n", true},
        {"one header repeated", repeated + "[KeySet]\r\nEnter = 5\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        KeyConfig config(scratch.path() + "/");
        config.Parse(c.bytes);
        ASSERT_EQ(config.pads.size(), KeyConfig::kMaxPadSets);
        EXPECT_EQ(config.keyboard.Get(KeyAction::Enter), 5);
        if (c.named) {
            EXPECT_EQ(config.pads.front().instanceName, u"inst-1");
            EXPECT_EQ(config.pads.back().instanceName, u"inst-64");
            EXPECT_EQ(config.pads.back().Get(KeyAction::Enter), 64);
        }
        // Passed-over sections are not written back either: the text Serialize makes stays under
        // 64 KiB.
        EXPECT_LT(config.Serialize().size(), size_t(64 * 1024));
    }
}

// With the list full, a pad met for the first time takes the place of the one met longest ago,
// so that the pad in the player's hands always has its set, and its changes are kept.
TEST_F(KeypadFile, APadMetWhenTheListIsFullTakesThePlaceOfTheEarliest) {
    // Exactly as many pad sets as are kept, inst-1 up to inst-kMaxPadSets, none of them a
    // connected pad.
    std::string file = kDefaultFile;
    for (size_t i = 1; i <= KeyConfig::kMaxPadSets; ++i)
        file += PadSection(int(i), "inst-" + std::to_string(i), "p");
    WriteFile(path(), file);
    const PadQueries pads = FakePads({{u"new-1", u"p"}, {u"new-2", u"p"}});
    {
        KeyConfig config(base(), pads);
        ASSERT_EQ(config.pads.size(), KeyConfig::kMaxPadSets);
        // Registering new-1 drops inst-1; SetPadButton on new-2 then drops inst-2, which is why
        // inst-3 ends up first.
        EXPECT_EQ(config.GetPadSet(1).Get(KeyAction::Enter), 32);
        config.SetPadButton(2, KeyAction::Enter, 8);
        ASSERT_EQ(config.pads.size(), KeyConfig::kMaxPadSets);
        EXPECT_EQ(config.pads.front().instanceName, u"inst-3");
        EXPECT_EQ(config.pads[KeyConfig::kMaxPadSets - 2].instanceName, u"new-1");
        EXPECT_EQ(config.pads.back().instanceName, u"new-2");
        ASSERT_TRUE(config.Save());
    }
    KeyConfig reread(base(), pads);
    EXPECT_EQ(reread.pads.size(), KeyConfig::kMaxPadSets);
    EXPECT_EQ(reread.GetPadSet(2).Get(KeyAction::Enter), 8);
}

TEST_F(KeypadFile, AnUnreadableFileIsKeptAsBadCopy) {
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    const std::string old = "\xEF\xBB\xBF[KeySet]\r\nEnter = 5\r\n";
    WriteFile(path(), old);
    // Mode 0: with the capabilities dropped the reader cannot open the file, yet it is moved aside
    // rather than left in place or removed.
    ASSERT_EQ(::chmod(path().c_str(), 0), 0);
    {
        KeyConfig config(base());
        EXPECT_EQ(config.keyboard.Get(KeyAction::Enter), 28);
        ASSERT_TRUE(config.Save());
    }
    ::chmod(dir.file("user/keypad.ini.bad").c_str(), 0600);
    EXPECT_EQ(ReadFile(dir.file("user/keypad.ini.bad")), old);
    EXPECT_EQ(ReadFile(path()), kDefaultFile);
}

// Files from elsewhere: every kind of line end reads alike, and a file with lines but not one
// key the game knows is kept byte for byte as "user/keypad.ini.bad" before the defaults
// replace it.
TEST(KeypadOtherFiles, AreReadWhateverTheirLineEndsOrKeptAside) {
    struct Case {
        const char* name;
        std::string bytes;
        int enter;
        bool keptAside;
    };
    // A file with only a pad section counts as known, and an empty file or one holding only the
    // mark is not set aside; the binary case gives its length because it holds zero bytes.
    const Case cases[] = {
        {"CR line ends", "[KeySet]\rEnter = 5\rAuto = 6\r", 5, false},
        {"mixed line ends", "\xEF\xBB\xBF[KeySet]\r\nEnter = 5\rAuto = 6\n", 5, false},
        {"CR line ends, a pad", "[PadSet1]\rInstanceNameBuffer = x\rEnter = 16\r", 28, false},
        {"no key the game knows", "[Settings]\r\nvolume=3\r\n", 28, true},
        {"keys outside any section", "Enter = 5\r\n", 28, true},
        {"a section without keys", "[KeySet]", 28, true},
        {"binary", std::string("\x00\xFF\x13[KeySet\x00", 8), 28, true},
        {"empty", "", 28, false},
        {"only a mark", "\xEF\xBB\xBF", 28, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string base = dir.path() + "/";
        WriteFile(base + "user/keypad.ini", c.bytes);
        KeyConfig config(base);
        EXPECT_EQ(config.keyboard.Get(KeyAction::Enter), c.enter);
        ASSERT_TRUE(config.Save()) << config.lastSaveError();
        // Whatever was read, Save writes exactly what Serialize returns.
        EXPECT_EQ(ReadFile(base + "user/keypad.ini"), config.Serialize());
        if (c.keptAside) {
            EXPECT_EQ(ReadFile(base + "user/keypad.ini.bad"), c.bytes);
        } else {
            EXPECT_FALSE(testsupport::FileExists(base + "user/keypad.ini.bad"));
        }
    }
}

TEST(PadQueriesNames, FitTheLibrarysBuffers) {
    struct Case {
        const char* name;
        std::u16string device;
        std::u16string stored;
    };
    // One character outside the BMP, two UTF-16 units.
    const std::u16string emoji = u"\U0001F600";
    const Case cases[] = {
        {"plain", u"Pad", u"Pad"},
        {"stops at a zero", std::u16string(u"Pad\0tail", 8), u"Pad"},
        {"control characters", u"a\tb\x7F\u0085c", u"a b  c"},
        {"long", std::u16string(300, u'x'), std::u16string(259, u'x')},
        {"pair at the cut", std::u16string(258, u'x') + emoji, std::u16string(258, u'x')},
    };
    for (const Case& c : cases) {
        const PadQueries pads = FakePads({{c.device, u"p"}});
        std::u16string instance, product;
        // Names, not the fake's names lambda, does the cleaning checked here.
        pads.Names(1, &instance, &product);
        EXPECT_EQ(instance, c.stored) << c.name;
        EXPECT_EQ(product, u"p") << c.name;
    }
    std::u16string instance = u"old", product = u"old";
    // With no pad 1, Names empties both outputs instead of leaving "old" in them.
    FakePads({}).Names(1, &instance, &product);
    EXPECT_EQ(instance, u"");
    EXPECT_EQ(product, u"");
    // A PadQueries with nothing set reports no pads.
    EXPECT_EQ(PadQueries().Count(), 0);
}

}  // namespace
}  // namespace halvenne
