// The safe replace: the old file survives every failure and no temporary file is left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "files/FilesTestSupport.h"
#include "frame/u8ofstream.h"
#include "platform/SafeReplace.h"
#include "platform/UserFolderLock.h"
#include "support/TestSupport.h"

namespace halvenne {
namespace {

using platform::ReplaceStep;
using testfiles::ListFolder;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Puts back the usual way of moving kept copies as a test ends.
struct MoveModeGuard {
    ~MoveModeGuard() { platform::UseMoveWithoutNoReplaceForTesting(false); }
};

TEST(SafeReplace, ReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const std::string target = dir.file("user/system.dat");
    WriteFile(target, "old");
    std::string error;
    ASSERT_TRUE(platform::SafeReplaceFile(target, "new bytes", &error)) << error;
    EXPECT_EQ(ReadFile(target), "new bytes");
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"system.dat"});
    // A file that did not exist yet is created.
    ASSERT_TRUE(platform::SafeReplaceFile(dir.file("user/slot0.dat"), ""));
    EXPECT_TRUE(testsupport::FileExists(dir.file("user/slot0.dat")));
}

TEST(SafeReplace, KeepsTheOldFileOnEveryFailure) {
    testfiles::SeamGuard seams;
    struct Case {
        const char* name;
        ReplaceStep step;
        int n;
        size_t size;  // bytes written; large ones go out in several writes
        bool noRoom;  // the failure is a full disk's (the seam's writes fail as one would)
    };
    const Case cases[] = {
        {"first write", ReplaceStep::Write, 1, 10, true},
        {"a later write", ReplaceStep::Write, 2, 300 * 1024, true},
        {"fsync", ReplaceStep::Sync, 1, 10, false},
        {"rename", ReplaceStep::Rename, 1, 10, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string target = dir.file("user/keypad.ini");
        WriteFile(target, "precious");
        platform::FailReplaceStepForTesting(c.step, c.n);
        std::string error;
        int errorNumber = 0;
        EXPECT_FALSE(
            platform::SafeReplaceFile(target, std::string(c.size, 'x'), &error, &errorNumber))
            << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(errorNumber, 0) << c.name;
        EXPECT_EQ(platform::IsNoRoomLeft(errorNumber), c.noRoom) << c.name << ": " << error;
        EXPECT_EQ(ReadFile(target), "precious") << c.name;
        EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"keypad.ini"}) << c.name;
        // The seam fires once; the next try goes through.
        EXPECT_TRUE(platform::SafeReplaceFile(target, "after", &error)) << c.name << error;
        EXPECT_EQ(ReadFile(target), "after") << c.name;
    }
}

TEST(SafeReplace, FailsWithoutDamageWhenTheTargetCannotBeReplaced) {
    TempDir dir;
    // A folder where the file should be.
    WriteFile(dir.file("user/system.dat/inside"), "keep");
    EXPECT_FALSE(platform::SafeReplaceFile(dir.file("user/system.dat"), "x"));
    EXPECT_EQ(ReadFile(dir.file("user/system.dat/inside")), "keep");
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"system.dat"});
    // A missing folder.
    EXPECT_FALSE(platform::SafeReplaceFile(dir.file("none/file"), "x"));
    EXPECT_FALSE(testsupport::FileExists(dir.file("none")));
}

TEST(SafeReplace, FailsInAReadOnlyFolder) {
    testfiles::FilePermissionsHold permissions;
    ASSERT_EQ(permissions.error(), "");
    TempDir dir;
    WriteFile(dir.file("user/slot1.dat"), "old");
    ASSERT_EQ(::chmod(dir.file("user").c_str(), 0555), 0);
    EXPECT_FALSE(platform::SafeReplaceFile(dir.file("user/slot1.dat"), "new"));
    EXPECT_EQ(ReadFile(dir.file("user/slot1.dat")), "old");
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{"slot1.dat"});
}

TEST(SafeReplace, KeepsTheTargetsPermissions) {
    TempDir dir;
    const std::string target = dir.file("f");
    WriteFile(target, "a");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(platform::SafeReplaceFile(target, "b"));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(EnsureFolder, CreatesParentsAndRefusesAFileInTheWay) {
    TempDir dir;
    EXPECT_TRUE(platform::EnsureFolder(dir.file("a/b/user")));
    EXPECT_TRUE(platform::FolderExists(dir.file("a/b/user")));
    EXPECT_TRUE(platform::EnsureFolder(dir.file("a/b/user")));
    WriteFile(dir.file("file"), "x");
    std::string error;
    EXPECT_FALSE(platform::EnsureFolder(dir.file("file"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::EnsureFolder(dir.file("file/user")));
}

// Whatever stands in a player file's place is moved aside whole, and nothing is read from it:
// a FIFO would hold a reader for ever. The copies kept before it each move one name on, and
// none replaces another, also where the file system cannot rename without replacing.
TEST(SetFileAside, MovesFilesFifosAndFoldersBesideTheOlderKeptCopies) {
    struct Case {
        const char* name;
        testfiles::StandIn source;
    };
    const Case cases[] = {
        {"a damaged file", testfiles::FileOfBytes("newest damaged file")},
        {"a FIFO", testfiles::Fifo()},
        {"a folder", testfiles::Folder()},
    };
    MoveModeGuard mode;
    for (bool noReplaceMissing : {false, true}) {
        platform::UseMoveWithoutNoReplaceForTesting(noReplaceMissing);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (noReplaceMissing ? ", by links" : ""));
            TempDir dir;
            const std::string source = dir.file("user/system.dat");
            const std::string kept = dir.file("user/system.dat.bad");
            WriteFile(kept, "an older copy");
            testfiles::Folder().make(kept + ".1");
            c.source.make(source);
            std::string error;
            ASSERT_TRUE(platform::SetFileAside(source, kept, &error)) << error;
            EXPECT_TRUE(c.source.kept(kept));
            EXPECT_EQ(ReadFile(kept + ".1"), "an older copy");
            EXPECT_TRUE(testfiles::Folder().kept(kept + ".2"));
            EXPECT_EQ(ListFolder(dir.file("user")),
                      (std::vector<std::string>{"system.dat.bad", "system.dat.bad.1",
                                                "system.dat.bad.2"}));
        }
    }
    TempDir dir;
    std::string error;
    int errorNumber = 0;
    EXPECT_FALSE(
        platform::SetFileAside(dir.file("missing"), dir.file("missing.bad"), &error, &errorNumber));
    EXPECT_EQ(errorNumber, ENOENT);
    EXPECT_FALSE(error.empty());
}

// Past three kept copies the oldest makes room, and stderr names it; a gap that a move cut
// short left is filled first, and then nothing is removed. A folder with something in it is
// never removed: the move fails, and the file and every kept copy stay where they were.
TEST(SetFileAside, KeepsThreeCopiesAndSaysWhichOneMadeRoom) {
    struct Case {
        const char* name;
        std::vector<const char*> before;  // kept copies: .bad, .bad.1, .bad.2 ("" for none)
        bool folderOldest;                // the last one a folder with something in it
        bool moved;
        std::vector<const char*> after;
        const char* removedLine;  // part of the line on stderr, "" for none
    };
    const Case cases[] = {
        {"a gap in the middle", {"b", "", "d"}, false, true, {"new", "b", "d"}, ""},
        {"a gap at the start", {"", "c", "d"}, false, true, {"new", "c", "d"}, ""},
        {"all three taken",
         {"b", "c", "d"},
         false,
         true,
         {"new", "b", "c"},
         "system.dat.bad.2, the oldest of 3 kept copies, was removed"},
        {"the oldest a folder with something in it",
         {"b", "c", ""},
         true,
         false,
         {"b", "c", nullptr},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string source = dir.file("user/system.dat");
        const std::string kept = dir.file("user/system.dat.bad");
        const std::string names[] = {kept, kept + ".1", kept + ".2"};
        WriteFile(source, "new");
        for (size_t n = 0; n < 3; ++n)
            if (*c.before[n]) WriteFile(names[n], c.before[n]);
        if (c.folderOldest) testfiles::Folder().make(names[2]);
        std::string error;
        testing::internal::CaptureStderr();
        const bool moved = platform::SetFileAside(source, kept, &error);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(moved, c.moved) << error;
        EXPECT_EQ(error.empty(), c.moved) << error;
        EXPECT_EQ(testsupport::FileExists(source), !c.moved);
        for (size_t n = 0; n < 3; ++n) {
            if (c.after[n])
                EXPECT_EQ(ReadFile(names[n]), c.after[n]) << names[n];
            else
                EXPECT_TRUE(testfiles::Folder().kept(names[n])) << names[n];
        }
        EXPECT_FALSE(testsupport::FileExists(kept + ".3"));
        if (*c.removedLine)
            EXPECT_NE(said.find(c.removedLine), std::string::npos) << said;
        else
            EXPECT_EQ(said, "");
    }
}

// A save killed half-way leaves its temporary file; start-up removes exactly those.
TEST(ReplaceLeftovers, OnlyTheNamesASaveMakesAreRemoved) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {".system.dat.abcde12345.tmp", true},
        {".keypad.ini.0123456789.tmp", true},
        {".system.dat.bad.zzzzzzzzzz.tmp", true},  // a kept copy's
        {".a.0000000000.tmp", true},
        {".system.dat.ABCDE12345.tmp", false},  // capitals
        {".system.dat.abcde1234.tmp", false},   // nine characters
        {".system.dat.abcde-2345.tmp", false},
        {".system.dat_abcde12345.tmp", false},
        {"system.dat.abcde12345.tmp", false},  // not hidden
        {".system.dat.abcde12345.tmp.old", false},
        {".abcde12345.tmp", false},  // no target name
        {"system.dat", false},
        {"notes.txt", false},
    };
    TempDir dir;
    const std::string user = dir.file("user");
    std::vector<std::string> kept;
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsReplaceTemporaryName(c.name), c.removed) << c.name;
        WriteFile(user + "/" + c.name, "x");
        if (!c.removed) kept.push_back(c.name);
    }
    // Only regular files: a folder or a link under such a name is not ours.
    WriteFile(user + "/.folder.abcdefghij.tmp/inside", "x");
    ASSERT_EQ(::symlink("system.dat", (user + "/.link.abcdefghij.tmp").c_str()), 0);
    kept.push_back(".folder.abcdefghij.tmp");
    kept.push_back(".link.abcdefghij.tmp");
    std::sort(kept.begin(), kept.end());
    std::string error;
    EXPECT_EQ(platform::RemoveReplaceLeftovers(user, &error), 4);
    EXPECT_EQ(error, "");
    EXPECT_EQ(ListFolder(user), kept);
}

TEST(UserFolderLock, OneHolderAtATimeAndOnlyItClearsLeftovers) {
    TempDir dir;
    const std::string user = dir.file("user");
    const std::string leftover = user + "/.system.dat.abcde12345.tmp";
    {
        platform::UserFolderLock first(user);  // the folder is made
        ASSERT_TRUE(first.held()) << first.problem();
        EXPECT_FALSE(first.heldElsewhere());
        WriteFile(leftover, "a save in progress, as far as a second copy can know");
        platform::UserFolderLock second(user);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.heldElsewhere());
        EXPECT_FALSE(second.problem().empty());
        EXPECT_EQ(second.leftoversRemoved(), 0);
        EXPECT_TRUE(testsupport::FileExists(leftover));
    }
    platform::UserFolderLock third(user);
    ASSERT_TRUE(third.held());
    EXPECT_EQ(third.leftoversRemoved(), 1);
    EXPECT_EQ(ListFolder(user), std::vector<std::string>{});

    // A file in the folder's way: no lock, nothing touched, and no claim of another copy.
    WriteFile(dir.file("user-file"), "x");
    platform::UserFolderLock blocked(dir.file("user-file"));
    EXPECT_FALSE(blocked.held());
    EXPECT_FALSE(blocked.heldElsewhere());
    EXPECT_FALSE(blocked.problem().empty());
    EXPECT_EQ(ReadFile(dir.file("user-file")), "x");
}

TEST(ReadWholeFile, ReadsFilesOnly) {
    TempDir dir;
    WriteFile(dir.file("f"), std::string("a\0b", 3));
    std::string bytes = "unchanged";
    ASSERT_TRUE(platform::ReadWholeFile(dir.file("f"), &bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
    bytes = "unchanged";
    EXPECT_FALSE(platform::ReadWholeFile(dir.file("missing"), &bytes));
    EXPECT_FALSE(platform::ReadWholeFile(dir.path(), &bytes));
    EXPECT_EQ(bytes, "unchanged");
}

// A player's file larger than the limit is refused by its size, before a byte is read, so that a
// holey file of any size costs nothing. One at the limit is read.
TEST(ReadWholeFile, RefusesAFileLargerThanTheLimitUnread) {
    TempDir dir;
    const std::string path = dir.file("keypad.ini");
    WriteFile(path, "[KeySet]\r\n");
    ASSERT_EQ(::truncate(path.c_str(), off_t(64) << 20), 0);
    std::string bytes = "unchanged";
    EXPECT_FALSE(platform::ReadWholeFile(path, &bytes, platform::kMaxPlayerFileBytes));
    EXPECT_EQ(bytes, "unchanged");
    ASSERT_EQ(::truncate(path.c_str(), off_t(platform::kMaxPlayerFileBytes) + 1), 0);
    EXPECT_FALSE(platform::ReadWholeFile(path, &bytes, platform::kMaxPlayerFileBytes));
    ASSERT_EQ(::truncate(path.c_str(), off_t(platform::kMaxPlayerFileBytes)), 0);
    ASSERT_TRUE(platform::ReadWholeFile(path, &bytes, platform::kMaxPlayerFileBytes));
    EXPECT_EQ(bytes.size(), platform::kMaxPlayerFileBytes);
    EXPECT_EQ(bytes.compare(0, 10, "[KeySet]\r\n"), 0);
}

TEST(U8ofstream, WritesMarkAndCrLfLinesOnlyOnCommit) {
    testfiles::SeamGuard seams;
    TempDir dir;
    const std::string target = dir.file("user/temp.dat");
    u8ofstream out(target);
    out.WriteLine(u"TempData Version 20");
    out.WriteLine(std::u16string(u"ひ") + char16_t(0xD800));
    out.WriteLine(std::string("raw"));
    EXPECT_FALSE(testsupport::FileExists(dir.file("user")));
    platform::FailReplaceStepForTesting(ReplaceStep::Write, 1);
    std::string error;
    EXPECT_FALSE(out.Commit(&error));
    EXPECT_FALSE(testsupport::FileExists(target));
    EXPECT_EQ(ListFolder(dir.file("user")), std::vector<std::string>{});
    ASSERT_TRUE(out.Commit(&error)) << error;
    EXPECT_EQ(ReadFile(target),
              "\xEF\xBB\xBFTempData Version 20\r\n\xE3\x81\xB2\xEF\xBF\xBD\r\nraw\r\n");
}

}  // namespace
}  // namespace halvenne
