// Archives made by the writer read back through an opened archive and entry streams: every
// coding with and without a key and with a raw or coded head, partly Huffman-coded entries,
// nested folders and the lookup rules for names.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveTestSupport.h"

namespace {

using namespace archivetest;
using testsupport::ArchiveCoding;
using testsupport::ArchiveOptions;
using testsupport::ArchiveWriter;

const ArchiveCoding kCodings[] = {ArchiveCoding::kNone, ArchiveCoding::kLz, ArchiveCoding::kHuffman,
                                  ArchiveCoding::kLzHuffman};

TEST(ArchiveRoundTrip, EveryCodingKeyAndHead) {
    const std::string big = MixedBytes(70000, 7);
    for (ArchiveCoding coding : kCodings) {
        for (bool keyed : {true, false}) {
            for (bool rawHead : {true, false}) {
                SCOPED_TRACE(testing::Message() << "coding " << int(coding) << " keyed " << keyed
                                                << " raw head " << rawHead);
                ArchiveOptions options;
                options.keyed = keyed;
                options.rawHead = rawHead;
                ArchiveWriter writer(options);
                writer.AddFile("bg.png", big, coding);
                writer.AddFile("img/empty.png", "", coding);
                writer.AddFile("img/one.png", "x", coding);
                writer.AddFile("se/ok.wav", MixedBytes(999, 3), coding);
                MemoryArchive a(writer.Build());
                ASSERT_TRUE(a.opened());
                EXPECT_EQ(keyed, !a.archive().noKey());
                std::string got;
                ASSERT_TRUE(a.Read("bg.png", &got));
                EXPECT_EQ(big, got);
                ASSERT_TRUE(a.Read("img/empty.png", &got));
                EXPECT_EQ("", got);
                ASSERT_TRUE(a.Read("img\\one.png", &got));
                EXPECT_EQ("x", got);
                ASSERT_TRUE(a.Read("se/ok.wav", &got));
                EXPECT_EQ(MixedBytes(999, 3), got);
            }
        }
    }
}

// Only the first and last KiB go through the Huffman coder when the stream exceeds 2 KiB;
// exactly 2 KiB is coded whole.
TEST(ArchiveRoundTrip, PartlyHuffmanCodedEntries) {
    for (ArchiveCoding coding : {ArchiveCoding::kHuffman, ArchiveCoding::kLzHuffman}) {
        for (size_t size : {2047u, 2048u, 2049u, 5000u}) {
            SCOPED_TRACE(testing::Message() << "coding " << int(coding) << " size " << size);
            ArchiveOptions options;
            options.huffmanKb = 1;
            ArchiveWriter writer(options);
            // Noise, so the LZ stream stays longer than 2 KiB where the data is.
            std::string data;
            for (size_t i = 0; i < size; ++i) data.push_back(char((i * 7919u) >> 3 ^ i));
            writer.AddFile("f", data, coding);
            MemoryArchive a(writer.Build());
            ASSERT_TRUE(a.opened());
            std::string got;
            ASSERT_TRUE(a.Read("f", &got));
            EXPECT_EQ(data, got);
        }
    }
}

TEST(ArchiveLookup, NestedFoldersAndNames) {
    ArchiveWriter writer;
    writer.AddFile("a/b/c/deep.png", "deep");
    writer.AddFile("a/b/mid.png", "mid");
    writer.AddFile("abc", "three");
    writer.AddFile("abcd", "four");
    writer.AddFile("abcde", "five");
    writer.AddFile("AB", "ab");
    writer.AddFile("BA", "ba");
    writer.AddDirectory("empty");
    MemoryArchive a(writer.Build());
    ASSERT_TRUE(a.opened());
    const struct {
        const char* path;
        const char* content;  // null: no file
    } cases[] = {
        {"a/b/c/deep.png", "deep"},
        {"A/B/C/DEEP.PNG", "deep"},  // lookups ignore the case of a-z
        {"/a/B/mid.png", "mid"},     // a leading separator starts at the root
        {"a\\b/Mid.Png", "mid"},
        {"abc", "three"},
        {"abcd", "four"},  // 4 bytes: one more unit of padding than 3
        {"ABCDE", "five"},
        {"ab", "ab"},  // same parity as "BA": the words decide
        {"ba", "ba"},
        {"a/b/c", nullptr},  // a folder's path is no file
        {"a/b/", nullptr},   // a trailing separator walks into the folder
        {"a/b/mid.png/", nullptr},
        {"a/x/mid.png", nullptr},  // a folder on the way is missing
        {"..", nullptr},
        {"../abc", nullptr},  // ".." at the root goes nowhere
        {"empty", nullptr},
        {"", nullptr},
        {"abcdef", nullptr},
    };
    for (const auto& c : cases) {
        std::string got;
        EXPECT_EQ(c.content != nullptr, a.Read(c.path, &got)) << c.path;
        if (c.content) {
            EXPECT_EQ(c.content, got) << c.path;
        }
    }
}

TEST(ArchiveLookup, WalkingTheTree) {
    ArchiveWriter writer;
    writer.AddFile("a/b/f", "f");
    MemoryArchive a(writer.Build());
    ASSERT_TRUE(a.opened());
    OpenedArchive& arc = a.archive();
    halvenne::archive::SearchName last;
    EXPECT_EQ(-1, arc.WalkArchivePath("..", true, &last));  // at the root
    EXPECT_EQ(0, arc.WalkArchivePath("a/b", true, &last));
    std::string got;
    EXPECT_TRUE(a.Read("f", &got));  // lookups start from the current folder
    EXPECT_EQ(0, arc.WalkArchivePath("..", true, &last));
    EXPECT_FALSE(a.Has("f"));
    EXPECT_TRUE(a.Has("b/f"));
    // A failed walk with restore leaves the folder as it was; without, it stays where it got.
    EXPECT_EQ(-1, arc.WalkArchivePath("b/x", true, &last));
    EXPECT_TRUE(a.Has("b/f"));
    EXPECT_EQ(-1, arc.WalkArchivePath("b/x", false, &last));
    EXPECT_TRUE(a.Has("f"));
    EXPECT_EQ(0, arc.WalkArchivePath("/", true, &last));
    EXPECT_TRUE(a.Has("a/b/f"));
    EXPECT_EQ(0, arc.WalkArchivePath(".", true, &last));
    EXPECT_TRUE(a.Has("a/b/f"));
}

// In code page 932, "ソ" is 83 5C: its trail byte is "\" but no separator; "ヂ" (83 61) and "ア"
// (83 41) differ only in a trail byte that an upper-casing of every byte would merge.
TEST(ArchiveLookup, ShiftJisNames) {
    ArchiveOptions options;
    options.codePage = 932;
    ArchiveWriter writer(options);
    writer.AddFile("\x83\x5c/\x83\x5c.png", "so");
    writer.AddFile("\x83\x61.png", "small ya");
    writer.AddFile("\x83\x41.png", "a");
    MemoryArchive a(writer.Build());
    ASSERT_TRUE(a.opened());
    std::string got;
    ASSERT_TRUE(a.Read("\x83\x5c/\x83\x5c.PNG", &got));
    EXPECT_EQ("so", got);
    ASSERT_TRUE(a.Read("\x83\x61.png", &got));
    EXPECT_EQ("small ya", got);
    ASSERT_TRUE(a.Read("\x83\x41.png", &got));
    EXPECT_EQ("a", got);
}

TEST(ArchiveOpen, AnUnknownCodePageIsReadAs932) {
    ArchiveOptions options;
    options.codePage = 32765;
    ArchiveWriter writer(options);
    writer.AddFile("x", "x");
    MemoryArchive a(writer.Build());
    ASSERT_TRUE(a.opened());
    EXPECT_EQ(932u, a.archive().codePageInUse());
    EXPECT_TRUE(a.Has("X"));
}

TEST(ArchiveOpen, ReopeningAndClosing) {
    ArchiveWriter writer;
    writer.AddFile("x", "x");
    MemoryArchive a(writer.Build());
    ASSERT_TRUE(a.opened());
    MemoryFileSystem files;
    files.Add("/b.dat", Bytes(writer.Build()));
    EXPECT_EQ(-1, a.archive().OpenArchiveFile(files, "/b.dat", nullptr));  // already open
    EXPECT_EQ(0, a.archive().CloseOpenedArchive());
    EXPECT_FALSE(a.archive().IsOpen());
    EXPECT_EQ(0, a.archive().OpenArchiveFile(files, "/b.dat", nullptr));
    EXPECT_EQ(-1, OpenedArchive().OpenArchiveFile(files, "/missing.dat", nullptr));
    // Another key string unscrambles the head into noise.
    OpenedArchive other;
    const std::string wrong = "another key";
    EXPECT_EQ(-1, other.OpenArchiveFile(files, "/b.dat", &wrong));
}

TEST(ArchiveStream, SeeksClampAndTheEndFlag) {
    for (ArchiveCoding coding : {ArchiveCoding::kNone, ArchiveCoding::kLzHuffman}) {
        ArchiveWriter writer;
        writer.AddFile("f", "0123456789", coding);
        auto files = std::make_shared<MemoryFileSystem>();
        files->Add("/a.dat", Bytes(writer.Build()));
        OpenedArchive arc;
        ASSERT_EQ(0, arc.OpenArchiveFile(*files, "/a.dat", nullptr));
        EntryStream s;
        ASSERT_EQ(0, s.BeginEntryStream(*files, arc, "f"));
        char buf[16] = {};
        EXPECT_EQ(0, s.SeekEntryStream(3, 0));
        EXPECT_EQ(4, s.ReadEntryStream(buf, 4));
        EXPECT_EQ("3456", std::string(buf, 4));
        EXPECT_EQ(0, s.SeekEntryStream(-2, 1));
        EXPECT_EQ(5, s.EntryStreamTell());
        EXPECT_EQ(0, s.SeekEntryStream(-3, 2));
        EXPECT_EQ(3, s.ReadEntryStream(buf, 16));
        EXPECT_EQ("789", std::string(buf, 3));
        EXPECT_EQ(0, s.EntryStreamEof());  // reaching the end is not yet reading at it
        EXPECT_EQ(0, s.ReadEntryStream(buf, 1));
        EXPECT_EQ(-1, s.EntryStreamEof());
        EXPECT_EQ(0, s.SeekEntryStream(0, 1));
        EXPECT_EQ(0, s.EntryStreamEof());
        for (int64_t offset : {INT64_MAX, INT64_MIN, int64_t(11), int64_t(-11)}) {
            for (int origin : {0, 1, 2, 7}) {
                s.SeekEntryStream(offset, origin);
                const int64_t at = s.EntryStreamTell();
                EXPECT_TRUE(at == 0 || at == 10) << offset << " " << origin;
            }
        }
        s.EndEntryStream();
    }
}

}  // namespace
