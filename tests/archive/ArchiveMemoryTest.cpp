// What the archive reader's memory costs: archives that declare far more than they hold, or whose
// few coded bytes really unpack to far more than the game can use, opened and read in a child
// within a memory limit; sizes under the caps that their coded bytes cannot give; blocks at the
// caps that a damaged stream leaves mostly unwritten; coded blocks up to their caps; the streams
// of one coded entry (the music's play buffers) sharing its bytes; and a long decode ended by a
// quit signal.
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "ArchiveTestSupport.h"
#include "archive/ArchiveFileAccess.h"
#include "archive/ArchiveFormat.h"
#include "gamelib/Graphics.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/System.h"
#include "support/TestSupport.h"

namespace {

using namespace archivetest;
using testsupport::ArchiveWriter;

constexpr uint64_t kNotCoded = ~uint64_t(0);
// More than any picture, sound or music file the game can use, less than the largest loose
// data file it accepts: a size the archive reader once made room for on the archive's word.
constexpr uint32_t kFar = uint32_t(255) << 20;
// What a child that opens and reads a small archive may hold: a few times the test program's
// own memory, far below kFar. A sanitized child keeps shadow memory beside it.
constexpr int64_t kMostResident = int64_t(testsupport::kSanitizedBuild ? 192 : 64) << 20;
// The child's address space beyond what it maps at the start: loose, so that a reader that
// would make room for kFar does, and shows in the resident memory, rather than failing quietly.
constexpr int64_t kAddressSpace = int64_t(2) << 30;

const std::string kOther = "another file, plain";

std::string Field(uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
    return out;
}

// An LZ stream that declares `decoded` bytes and holds only `literals` (none of them its escape
// byte, 0xFF).
std::string LzClaiming(uint32_t decoded, const std::string& literals = "abc") {
    return Field(decoded, 4) + Field(9 + literals.size(), 4) + "\xFF" + literals;
}

// An unkeyed archive whose coded head is the Huffman stream `huffman`, declared as headSize
// bytes; all its tables start at the head's start.
std::string HuffmanHeadArchive(const std::string& huffman, uint32_t headSize) {
    std::string image = Field(0x5844, 2) + Field(8, 2) + Field(headSize, 4);
    image += Field(64, 8) + Field(64, 8) + Field(0, 8) + Field(0, 8);  // data, head, tables
    image += Field(65001, 4) + Field(1, 4);                            // code page, no key
    image += std::string(16, '\0');                                    // huffmanKb, unused
    return image + huffman;
}

// The same with the head's LZ stream `lz` under the Huffman coder.
std::string CodedHeadArchive(const std::string& lz, uint32_t headSize) {
    return HuffmanHeadArchive(testsupport::EncodeHuffmanForTest(lz), headSize);
}

// A keyed archive holding one plain file and "a.png" stored as `stored` under the sizes given.
std::string EntryArchive(const std::string& stored, uint64_t dataSize, uint64_t lzSize,
                         uint64_t huffmanSize) {
    ArchiveWriter writer;
    writer.AddFile("other.png", kOther);
    writer.AddStoredFile("a.png", stored, dataSize, lzSize, huffmanSize);
    return writer.Build();
}

std::string LzEntry(const std::string& lz, uint64_t dataSize) {
    return EntryArchive(lz, dataSize, lz.size(), kNotCoded);
}

std::string LzUnderHuffmanEntry(const std::string& lz, uint64_t dataSize) {
    const std::string coded = testsupport::EncodeHuffmanForTest(lz);
    return EntryArchive(coded, dataSize, lz.size(), coded.size());
}

// Runs check in a child within the limits above; its peak resident memory, or -1 when it did
// not end with check's true.
int64_t PeakOfChild(const std::function<bool()>& check) {
    int64_t peak = 0;
    const int status = testsupport::RunWithinMemory([&check] { return check() ? 0 : 1; },
                                                    kAddressSpace, kMostResident, &peak);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

// What a child cost beyond what it held as it began: its highest address space (every block made,
// written or not) and its highest resident memory (what was written).
struct Growth {
    int64_t addressSpace = -1;
    int64_t resident = -1;
};

int64_t StatusBytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    int64_t bytes = -1;
    const size_t length = std::strlen(field);
    while (bytes < 0 && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            bytes = int64_t(std::atoll(line + length + 1)) * 1024;  // "VmPeak:  1234 kB"
    std::fclose(f);
    return bytes;
}

// Runs check in a child within the limits above, each large block a fresh mapping of its own
// (rather than memory the allocator already holds), so that making a block shows in the address
// space and writing it in the resident memory. Nothing (both -1) when check did not end true.
Growth GrowthOfChild(const std::function<bool()>& check) {
    int results[2];
    if (pipe(results) != 0) return {};
    int64_t peak = 0;
    const int status = testsupport::RunWithinMemory(
        [&] {
            close(results[0]);
            mallopt(M_MMAP_THRESHOLD, 256 << 10);
            const int64_t addressSpace = StatusBytes("VmSize");
            const int64_t resident = StatusBytes("VmRSS");
            if (!testsupport::ResetPeakResidentBytes()) return 2;
            if (!check()) return 1;
            const Growth g{StatusBytes("VmPeak") - addressSpace, StatusBytes("VmHWM") - resident};
            return write(results[1], &g, sizeof g) == ssize_t(sizeof g) ? 0 : 2;
        },
        kAddressSpace, kMostResident, &peak);
    close(results[1]);
    Growth g;
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ended || read(results[0], &g, sizeof g) != ssize_t(sizeof g)) g = Growth{};
    close(results[0]);
    return g;
}

// Far less than any block the archives below declare, and more than a child that opens a small
// archive and reads it makes or writes. A sanitized child also writes the shadow of each block it
// makes, an eighth of the block.
constexpr int64_t kLittleGrowth = int64_t(testsupport::kSanitizedBuild ? 8 : 4) << 20;

struct HostileCase {
    const char* name;
    std::string image;
    bool archiveOpens;  // false: the head is refused; true: only "a.png" is
};

// The check of a hostile case: the archive is refused, or only "a.png" in it.
bool RefusedAsExpected(const HostileCase& c) {
    MemoryArchive a(c.image);
    if (!c.archiveOpens) return !a.opened();
    std::string other;
    return a.opened() && !a.Has("a.png") && a.Read("other.png", &other) && other == kOther;
}

// A coded head and a coded entry, each through its LZ stream alone or under the Huffman coder,
// that claim more than their coded bytes can give or unpack that far: each is refused before
// memory is made for what it declares, and what else the archive holds still reads.
TEST(ArchiveMemory, HostileSizesAreRefusedBeforeMemoryIsMadeForThem) {
    const HostileCase cases[] = {
        {"a coded head whose LZ stream claims more", CodedHeadArchive(LzClaiming(kFar), kFar),
         false},
        {"a coded head that unpacks far",
         CodedHeadArchive(testsupport::EncodeLzZerosForTest(kFar), kFar), false},
        {"an LZ entry that claims more", LzEntry(LzClaiming(kFar), kFar), true},
        {"an LZ entry that unpacks far", LzEntry(testsupport::EncodeLzZerosForTest(kFar), kFar),
         true},
        {"an LZ entry under Huffman that claims more", LzUnderHuffmanEntry(LzClaiming(kFar), kFar),
         true},
        {"an LZ entry under Huffman that unpacks far",
         LzUnderHuffmanEntry(testsupport::EncodeLzZerosForTest(kFar), kFar), true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t peak = PeakOfChild([&] { return RefusedAsExpected(c); });
        EXPECT_GE(peak, 0) << "the child failed its check or was ended";
        EXPECT_LT(peak, kMostResident);
    }
}

// Under the caps on the head (16 MiB) and on an entry (17 MiB) alike.
constexpr uint32_t kUnderTheCaps = uint32_t(15) << 20;
static_assert(kUnderTheCaps < halvenne::archive::kMaxHeadBlockBytes &&
              kUnderTheCaps < halvenne::archive::kMaxCodedEntryBytes);

// A head or an entry whose LZ stream or Huffman stream declares a size under the caps that its
// few coded bytes cannot give (an LZ code gives at most 2 732 bytes for a byte, a Huffman code a
// byte for a bit): no block is made for it at all.
TEST(ArchiveMemory, SizesUnderTheCapsBeyondWhatTheirCodesGiveAreRefusedBeforeABlockIsMade) {
    // A Huffman stream of zeros cut to 4 KiB: its header still declares them all.
    const std::string cutHuffman =
        testsupport::EncodeHuffmanForTest(std::string(kUnderTheCaps, '\0')).substr(0, 4096);
    const HostileCase cases[] = {
        {"a coded head whose LZ stream claims more",
         CodedHeadArchive(LzClaiming(kUnderTheCaps), kUnderTheCaps), false},
        {"a coded head whose Huffman stream claims more",
         HuffmanHeadArchive(cutHuffman, kUnderTheCaps), false},
        {"an LZ entry that claims more", LzEntry(LzClaiming(kUnderTheCaps), kUnderTheCaps), true},
        {"a Huffman entry that claims more",
         EntryArchive(cutHuffman, kUnderTheCaps, kNotCoded, cutHuffman.size()), true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Growth g = GrowthOfChild([&] { return RefusedAsExpected(c); });
        ASSERT_GE(g.addressSpace, 0) << "the child failed its check or was ended";
        EXPECT_LT(g.addressSpace, kLittleGrowth)
            << "the reader made " << (g.addressSpace >> 20) << " MiB";
    }
}

// A block made for a declared size costs only what is written into it: a head or an entry at
// its cap whose LZ stream ends after a few kilobytes (well within what its codes may give) is
// refused, having written no more than those.
TEST(ArchiveMemory, ABlockAtItsCapCostsWhatIsWrittenInIt) {
    using halvenne::archive::kMaxCodedEntryBytes;
    using halvenne::archive::kMaxHeadBlockBytes;
    auto stoppingShort = [](uint64_t size) {
        return LzClaiming(uint32_t(size), std::string(size_t(size / 1000), 'a'));
    };
    const HostileCase cases[] = {
        {"a coded head", CodedHeadArchive(stoppingShort(kMaxHeadBlockBytes), kMaxHeadBlockBytes),
         false},
        {"an LZ entry", LzEntry(stoppingShort(kMaxCodedEntryBytes), kMaxCodedEntryBytes), true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Growth g = GrowthOfChild([&] { return RefusedAsExpected(c); });
        ASSERT_GE(g.resident, 0) << "the child failed its check or was ended";
        EXPECT_LT(g.resident, kLittleGrowth) << "the reader wrote " << (g.resident >> 20) << " MiB";
    }
}

// Heads and entries that really are as large as they say read back whole up to their caps: an
// entry as large as the largest picture the game shows, stored without compression.
TEST(ArchiveMemory, CodedBlocksUpToTheirCapsReadBack) {
    using halvenne::archive::kMaxCodedEntryBytes;
    using halvenne::archive::kMaxHeadBlockBytes;
    const uint64_t largestPicture = gamelib::kMaxPicturePixels * 4;
    ASSERT_GE(kMaxCodedEntryBytes, largestPicture);
    const struct {
        uint32_t size;
        bool reads;
    } entries[] = {{uint32_t(largestPicture), true},
                   {uint32_t(kMaxCodedEntryBytes), true},
                   {uint32_t(kMaxCodedEntryBytes + 1), false}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.size);
        const std::string lz = testsupport::EncodeLzZerosForTest(e.size);
        for (const std::string& image : {LzEntry(lz, e.size), LzUnderHuffmanEntry(lz, e.size)}) {
            MemoryArchive a(image);
            ASSERT_TRUE(a.opened());
            std::string got;
            ASSERT_EQ(e.reads, a.Read("a.png", &got));
            if (e.reads) {
                EXPECT_EQ(e.size, got.size());
                EXPECT_EQ(std::string::npos, got.find_first_not_of('\0'));
            }
        }
    }
    for (const auto& head : {std::make_pair(uint32_t(kMaxHeadBlockBytes), true),
                             std::make_pair(uint32_t(kMaxHeadBlockBytes + 1), false)}) {
        SCOPED_TRACE(head.first);
        MemoryArchive a(
            CodedHeadArchive(testsupport::EncodeLzZerosForTest(head.first), head.first));
        EXPECT_EQ(head.second, a.opened());
    }
}

// The music is played through three streams of its file at once: a coded one is unpacked once
// for all of them, not held three times over.
TEST(ArchiveMemory, StreamsOfOneCodedEntryShareOneCopy) {
    using namespace halvenne::archive;
    // As much as a coded entry may hold: three copies of it would show at once.
    constexpr uint32_t kSize = uint32_t(kMaxCodedEntryBytes);
    const std::string image = LzEntry(testsupport::EncodeLzZerosForTest(kSize), kSize);
    auto peakWithStreams = [&](int count) {
        return PeakOfChild([&] {
            auto files = std::make_shared<MemoryFileSystem>();
            files->Add("/data/bgm.dat", Bytes(image));
            SetArchiveFileSystem(files);
            SetArchiveExtension("dat");
            const gamelib::StreamFunctionTable& ops = ArchiveStreamFunctions();
            bool read = true;
            for (int i = 0; i < count; ++i) {
                const gamelib::StreamHandle h = ops.open("/data/bgm/a.png", 0, 1, 0);
                char byte = 1;
                read = read && h != gamelib::kNoStream && ops.inArchive(h) == 1 &&
                       ops.seek(h, kSize - 1, gamelib::kSeekFromStart) == 0 &&
                       ops.read(&byte, 1, 1, h) == 1 && byte == 0;
            }
            return read;
        });
    };
    const int64_t one = peakWithStreams(1), three = peakWithStreams(3);
    ASSERT_GT(one, 0);
    ASSERT_GT(three, 0);
    EXPECT_LT(three - one, int64_t(kSize) / 2)
        << "one stream " << (one >> 20) << " MiB, three " << (three >> 20) << " MiB";
}

// A quit signal ends a long decode: the entry is not read, and the game ends without waiting
// for it. With the signal gone the same entry reads.
TEST(ArchiveMemory, AQuitSignalEndsALongDecode) {
    const uint32_t size = uint32_t(halvenne::archive::kMaxCodedEntryBytes);
    const std::string lz = testsupport::EncodeLzZerosForTest(size);
    for (const std::string& image : {LzEntry(lz, size), LzUnderHuffmanEntry(lz, size)}) {
        MemoryArchive a(image);
        ASSERT_TRUE(a.opened());
        gamelib::CatchQuitSignals();
        kill(getpid(), SIGTERM);
        const bool readWhileQuitting = a.Has("a.png");
        gamelib::headless::ClearQuitSignal();
        EXPECT_FALSE(readWhileQuitting);
        EXPECT_TRUE(a.Has("a.png"));
    }
}

}  // namespace
