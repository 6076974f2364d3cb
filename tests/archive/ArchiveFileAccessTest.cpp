// The archive-aware stream operations on real files in a temporary folder: which archive a path
// reaches, the cached folder, shared archives, the picture loader's pattern, seeks, the end flag
// and bad handles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive/ArchiveFileAccess.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "support/ArchiveWriter.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

namespace {

using namespace halvenne::archive;
using testsupport::ArchiveCoding;
using testsupport::ArchiveWriter;

class ArchiveFileAccess : public testing::Test {
  protected:
    void SetUp() override {
        SetArchiveFileSystem(nullptr);
        SetArchiveExtension("dat");
        SetUseArchives(true);
        InstallDefaultStreamFunctions(nullptr);
    }
    void TearDown() override {
        gamelib::InstallStreamFunctions(nullptr);
        ReleaseIdleArchives();
    }

    // An archive of one or more files at a path of the folder.
    void Archive(const std::string& relative,
                 const std::vector<std::pair<std::string, std::string>>& files,
                 ArchiveCoding coding = ArchiveCoding::kLzHuffman) {
        ArchiveWriter writer;
        for (const auto& f : files) writer.AddFile(f.first, f.second, coding);
        testsupport::WriteFile(dir_.file(relative), writer.Build());
    }

    // The whole file through the installed operations; "<none>" when it cannot be opened.
    std::string Read(const std::string& relative, int* inArchive = nullptr) {
        const gamelib::StreamFunctionTable& ops = gamelib::InstalledStreamFunctions();
        const gamelib::StreamHandle h = ops.open(dir_.file(relative).c_str(), 0, 1, 0);
        if (h == gamelib::kNoStream) return "<none>";
        if (inArchive) *inArchive = ops.inArchive(h);
        std::string bytes(4096, '\0');
        bytes.resize(size_t(ops.read(&bytes[0], 1, bytes.size(), h)));
        EXPECT_EQ(0, ops.close(h));
        return bytes;
    }

    testsupport::TempDir dir_;
};

TEST_F(ArchiveFileAccess, AnArchiveBesideTheFolderServesWhatItHolds) {
    Archive("data/img.dat", {{"x.png", "x from the archive"}});
    testsupport::WriteFile(dir_.file("data/img/y.png"), "y loose");
    testsupport::WriteFile(dir_.file("data/img/x.png"), "x loose");
    int inArchive = -1;
    EXPECT_EQ("x from the archive", Read("data/img/x.png", &inArchive));
    EXPECT_EQ(1, inArchive);
    EXPECT_EQ("y loose", Read("data/img/y.png", &inArchive));
    EXPECT_EQ(0, inArchive);
    EXPECT_EQ("<none>", Read("data/img/z.png"));
    // Relative paths reach the same archive from the current folder.
    char old[4096];
    ASSERT_NE(nullptr, getcwd(old, sizeof old));
    ASSERT_EQ(0, chdir(dir_.path().c_str()));
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(gamelib::ReadDataFile("data\\img\\x.png", &bytes));
    EXPECT_EQ("x from the archive", std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(gamelib::ReadDataFile("./data/../data/img/x.png", &bytes));
    EXPECT_EQ("x from the archive", std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(0, chdir(old));
}

// The header says only where each table starts: a writer that puts the directories before the
// files makes an archive as good as any, whose pictures show instead of the loose ones.
TEST_F(ArchiveFileAccess, TablesInEitherOrderServeTheArchivesPictures) {
    const std::vector<gamelib::Pixel> archived(6, gamelib::Pixel{200, 40, 10, 255});
    const std::vector<gamelib::Pixel> loose(6, gamelib::Pixel{10, 40, 200, 255});
    ASSERT_TRUE(testsupport::WritePngRaw(dir_.file("archived.png"), archived, 3, 2));
    std::filesystem::create_directories(dir_.file("data/img/sub"));
    ASSERT_TRUE(testsupport::WritePngRaw(dir_.file("data/img/sub/p.png"), loose, 3, 2));
    const std::string png = testsupport::ReadFile(dir_.file("archived.png"));
    for (bool directoriesFirst : {false, true}) {
        SCOPED_TRACE(directoriesFirst ? "directories first" : "files first");
        testsupport::ArchiveOptions options;
        options.directoriesFirst = directoriesFirst;
        ArchiveWriter writer(options);
        writer.AddFile("sub/p.png", png, ArchiveCoding::kLzHuffman);
        writer.AddFile("other/q.png", "q");
        testsupport::WriteFile(dir_.file("data/img.dat"), writer.Build());
        ReleaseIdleArchives();
        int inArchive = -1;
        EXPECT_EQ("q", Read("data/img/other/q.png", &inArchive));
        EXPECT_EQ(1, inArchive);
        const int picture = gamelib::LoadPicture(dir_.file("data/img/sub/p.png"));
        std::vector<gamelib::Pixel> shown;
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::ReadPixels(picture, &shown, &w, &h));
        EXPECT_TRUE(
            testsupport::ImagesEqual("archive_tables_in_either_order", shown, archived, w, h));
        gamelib::ReleasePicture(picture);
    }
}

TEST_F(ArchiveFileAccess, AnArchiveOfAHigherFolderTakesEverythingBelowIt) {
    Archive("data.dat", {{"img/x.png", "x from data.dat"}, {"se/ok.wav", "ok"}});
    Archive("data/img.dat", {{"x.png", "x from img.dat"}, {"w.png", "w from img.dat"}});
    testsupport::WriteFile(dir_.file("data/img/v.png"), "v loose");
    EXPECT_EQ("x from data.dat", Read("data/img/x.png"));
    EXPECT_EQ("ok", Read("data/se/ok.wav"));
    // The deeper archive is never tried; the plain file is the fallback.
    EXPECT_EQ("<none>", Read("data/img/w.png"));
    EXPECT_EQ("v loose", Read("data/img/v.png"));
}

TEST_F(ArchiveFileAccess, TheCachedFolderMatchesOnlyWholeFolderNames) {
    Archive("data/img.dat", {{"x.png", "x"}, {"z.png", "z from img.dat"}});
    Archive("data/img2.dat", {{"z.png", "z from img2.dat"}});
    testsupport::WriteFile(dir_.file("data/img22/z.png"), "z loose");
    EXPECT_EQ("x", Read("data/img/x.png"));
    EXPECT_EQ("z from img2.dat", Read("data/img2/z.png"));
    EXPECT_EQ("z from img.dat", Read("data/img/z.png"));
    EXPECT_EQ("z loose", Read("data/img22/z.png"));
}

TEST_F(ArchiveFileAccess, OpenFilesShareOneArchive) {
    Archive("data/img.dat", {{"a.png", "a"}, {"b.png", "b"}});
    const gamelib::StreamFunctionTable& ops = ArchiveStreamFunctions();
    const int before = OpenArchiveCount();
    const auto a = ops.open(dir_.file("data/img/a.png").c_str(), 0, 1, 0);
    const auto b = ops.open(dir_.file("data/img/b.png").c_str(), 0, 1, 0);
    ASSERT_NE(gamelib::kNoStream, a);
    ASSERT_NE(gamelib::kNoStream, b);
    EXPECT_NE(-1, ArchiveSlotOf(a));
    EXPECT_EQ(ArchiveSlotOf(a), ArchiveSlotOf(b));
    EXPECT_EQ(before + 1, OpenArchiveCount());
    EXPECT_EQ(0, ops.close(a));
    EXPECT_EQ(0, ops.close(b));
    // Kept open without references until idle archives are released.
    EXPECT_EQ(before + 1, OpenArchiveCount());
    ReleaseIdleArchives();
    EXPECT_EQ(0, OpenArchiveCount());
}

TEST_F(ArchiveFileAccess, ThePictureLoadersPatternAndSeeks) {
    const std::string content = "0123456789abcdef";
    for (ArchiveCoding coding : {ArchiveCoding::kNone, ArchiveCoding::kLz}) {
        Archive("data/img.dat", {{"p.png", content}}, coding);
        ReleaseIdleArchives();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(gamelib::ReadDataFile(dir_.file("data/img/p.png"), &bytes));
        EXPECT_EQ(content, std::string(bytes.begin(), bytes.end()));

        const gamelib::StreamFunctionTable& ops = gamelib::InstalledStreamFunctions();
        const auto h = ops.open(dir_.file("data/img/p.png").c_str(), 0, 1, 0);
        ASSERT_NE(gamelib::kNoStream, h);
        char buf[32];
        EXPECT_EQ(0, ops.seek(h, 1000, gamelib::kSeekFromStart));
        EXPECT_EQ(int64_t(content.size()), ops.tell(h));  // clamped to the end
        EXPECT_EQ(0, ops.eof(h));
        EXPECT_EQ(0, ops.read(buf, 1, 4, h));
        EXPECT_EQ(-1, ops.eof(h));
        EXPECT_EQ(0, ops.seek(h, -4, gamelib::kSeekFromEnd));
        EXPECT_EQ(0, ops.eof(h));
        EXPECT_EQ(1, ops.read(buf, 4, 3, h));  // whole blocks only
        EXPECT_EQ("cdef", std::string(buf, 4));
        EXPECT_EQ(0, ops.seek(h, INT64_MIN, gamelib::kSeekFromCurrent));
        EXPECT_EQ(0, ops.tell(h));
        EXPECT_EQ(0, ops.read(buf, 0, 4, h));         // a block size of 0
        EXPECT_EQ(0, ops.read(buf, SIZE_MAX, 2, h));  // a size that overflows
        EXPECT_EQ(0, ops.tell(h));
        EXPECT_EQ(1, ops.idleCheck(h));
        EXPECT_EQ(0, ops.close(h));
    }
}

TEST_F(ArchiveFileAccess, BadHandlesAnswerMinusOne) {
    const gamelib::StreamFunctionTable& ops = ArchiveStreamFunctions();
    testsupport::WriteFile(dir_.file("loose.png"), "loose");
    const auto open = ops.open(dir_.file("loose.png").c_str(), 0, 1, 0);
    ASSERT_NE(gamelib::kNoStream, open);
    const auto closed = ops.open(dir_.file("loose.png").c_str(), 0, 1, 0);
    ASSERT_EQ(0, ops.close(closed));
    char buf[4];
    for (gamelib::StreamHandle h :
         {gamelib::StreamHandle(0), closed, open & 0x0FFFFFFFu, open ^ 0x10000000u,
          gamelib::StreamHandle(0xF0000000u | 0x0FFFFFFFu), gamelib::StreamHandle(0xFFFFFFFFu)}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(-1, ops.close(h));
        EXPECT_EQ(-1, ops.tell(h));
        EXPECT_EQ(-1, ops.seek(h, 0, 0));
        EXPECT_EQ(-1, ops.read(buf, 1, 1, h));
        EXPECT_EQ(-1, ops.eof(h));
        EXPECT_EQ(-1, ops.idleCheck(h));
        EXPECT_EQ(-1, ops.inArchive(h));
        EXPECT_EQ(-1, ArchiveSlotOf(h));
    }
    EXPECT_EQ(gamelib::kNoStream, ops.open(nullptr, 0, 1, 0));
    EXPECT_EQ(0, ops.close(open));
}

TEST_F(ArchiveFileAccess, AnArchiveCutShortFallsBackOrEndsWhereItsBytesEnd) {
    const std::string content(5000, 'q');
    Archive("data/img.dat", {{"p.png", content}}, ArchiveCoding::kNone);
    const std::string full = dir_.file("data/img.dat");
    const gamelib::StreamFunctionTable& ops = ArchiveStreamFunctions();
    const auto h = ops.open(dir_.file("data/img/p.png").c_str(), 0, 1, 0);
    ASSERT_NE(gamelib::kNoStream, h);
    EXPECT_EQ(1, ops.inArchive(h));
    // Cut inside the entry's data while it is open: a read returns what is there and ends.
    ASSERT_EQ(0, truncate(full.c_str(), 64 + 1000));
    std::string buf(8000, '\0');
    EXPECT_EQ(1000, ops.read(&buf[0], 1, buf.size(), h));
    EXPECT_EQ(-1, ops.eof(h));
    EXPECT_EQ(0, ops.read(&buf[0], 1, buf.size(), h));
    EXPECT_EQ(0, ops.close(h));
    ReleaseIdleArchives();
    // An archive too short for its entry does not open it: the plain file is read instead.
    Archive("data/img.dat", {{"p.png", content}}, ArchiveCoding::kNone);
    const std::string bytes = testsupport::ReadFile(full);
    testsupport::WriteFile(dir_.file("data/img/p.png"), "loose p");
    // Move the head block up so the data region is cut but the head still reads.
    const uint64_t headPosition = 64 + content.size();
    std::string cut = bytes.substr(0, 64 + 100) + bytes.substr(size_t(headPosition));
    for (int i = 0; i < 8; ++i) cut[16 + i] = char((uint64_t(64 + 100) >> (8 * i)) & 0xFF);
    testsupport::WriteFile(full, cut);
    EXPECT_EQ("loose p", Read("data/img/p.png"));
}

TEST_F(ArchiveFileAccess, LongPathsAreNeverCut) {
    const std::string name1024(1024, 'n');
    Archive("data/img.dat", {{name1024, "long"}, {"short.png", "short"}});
    EXPECT_EQ("long", Read("data/img/" + name1024));
    // One byte more could only match by cutting: the archive search fails, and there is
    // no plain file either.
    EXPECT_EQ("<none>", Read("data/img/" + name1024 + "n"));
    // A path beyond the full-path limit does not even look for an archive.
    std::string deep = "data/img";
    while (dir_.path().size() + deep.size() < kMaxFullPathBytes + 10) deep += "/x";
    EXPECT_EQ("<none>", Read(deep + "/short.png"));
}

TEST_F(ArchiveFileAccess, ArchivesOffInstallsThePlainOperations) {
    Archive("data/img.dat", {{"x.png", "x from the archive"}});
    testsupport::WriteFile(dir_.file("data/img/x.png"), "x loose");
    SetUseArchives(false);
    EXPECT_EQ(&gamelib::PlainStreamFunctions(), &gamelib::InstalledStreamFunctions());
    EXPECT_EQ("x loose", Read("data/img/x.png"));
    SetUseArchives(true);
    EXPECT_EQ(&ArchiveStreamFunctions(), &gamelib::InstalledStreamFunctions());
    EXPECT_EQ("x from the archive", Read("data/img/x.png"));
    // An extension of its own: "arc" files are archives now, "dat" ones are not.
    SetArchiveExtension("arc");
    EXPECT_EQ("x loose", Read("data/img/x.png"));
    Archive("data/img.arc", {{"x.png", "x from img.arc"}});
    EXPECT_EQ("x from img.arc", Read("data/img/x.png"));
    SetArchiveExtension("");  // the default "ARC"
    EXPECT_EQ("x from img.arc", Read("data/img/x.png"));
    SetArchiveExtension("dat");
}

}  // namespace
