// A deterministic sweep of damaged archives under the sanitizers: every truncation, every header
// and record field set to boundary values, every byte of a raw unkeyed head flipped. Each must
// end in a clean failure or a read, never in a crash, a hang or a runaway allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ArchiveExercise.h"
#include "ArchiveTestSupport.h"

namespace {

using namespace archivetest;
using testsupport::ArchiveCoding;
using testsupport::ArchiveOptions;
using testsupport::ArchiveWriter;

const std::map<std::string, std::string>& Contents() {
    static const std::map<std::string, std::string> c = {
        {"a.png", MixedBytes(700, 5)}, {"sub/b.wav", MixedBytes(300, 6)}, {"SUB/C.OGG", "c"}};
    return c;
}

std::string SmallArchive(bool keyed, bool rawHead, bool directoriesFirst = false) {
    ArchiveOptions options;
    options.keyed = keyed;
    options.rawHead = rawHead;
    options.directoriesFirst = directoriesFirst;
    options.huffmanKb = 0;  // every Huffman stream partly coded
    ArchiveWriter writer(options);
    writer.AddFile("a.png", Contents().at("a.png"), ArchiveCoding::kLzHuffman);
    writer.AddFile("sub/b.wav", Contents().at("sub/b.wav"), ArchiveCoding::kHuffman);
    writer.AddFile("sub/c.ogg", "c", ArchiveCoding::kNone);
    return writer.Build();
}

// The image read back: a name opens only as itself, with its bytes.
bool ReadsAsWritten(const std::map<std::string, ExerciseResult>& results, std::string* why) {
    for (const auto& r : results) {
        auto expected = Contents().find(r.first);
        if (expected == Contents().end()) {
            if (r.second.opened) *why = r.first + " opened";
        } else if (!r.second.opened) {
            *why = r.first + " did not open";
        } else if (r.second.bytes != expected->second) {
            *why = r.first + " read wrong bytes";
        }
        if (!why->empty()) return false;
    }
    return true;
}

// A damaged image may hide files, or show other bytes where a field now points elsewhere,
// but whatever opens reads to its end.
void ExpectCleanOutcome(const std::string& image, const std::string& what) {
    const auto results =
        ExerciseArchiveImage(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    for (const auto& r : results) {
        EXPECT_EQ(std::string::npos, r.second.bytes.find("<short>")) << what << " " << r.first;
        EXPECT_EQ(std::string::npos, r.second.bytes.find("<no end>")) << what << " " << r.first;
    }
}

void SetField(std::string* image, size_t at, int width, uint64_t value) {
    for (int i = 0; i < width; ++i) (*image)[at + i] = char((value >> (8 * i)) & 0xFF);
}

TEST(ArchiveMutation, TheUndamagedImagesReadAsWritten) {
    for (bool keyed : {true, false}) {
        for (bool rawHead : {true, false}) {
            for (bool directoriesFirst : {false, true}) {
                const std::string image = SmallArchive(keyed, rawHead, directoriesFirst);
                std::string why;
                EXPECT_TRUE(ReadsAsWritten(
                    ExerciseArchiveImage(reinterpret_cast<const uint8_t*>(image.data()),
                                         image.size()),
                    &why))
                    << why << (directoriesFirst ? " (directories first)" : "");
            }
        }
    }
}

// A cut archive loses its head or its data: nothing else can read as anything but itself.
TEST(ArchiveMutation, EveryTruncationFailsOrReadsAsWritten) {
    for (bool rawHead : {true, false}) {
        const std::string image = SmallArchive(true, rawHead);
        for (size_t size = 0; size < image.size(); ++size) {
            const auto results =
                ExerciseArchiveImage(reinterpret_cast<const uint8_t*>(image.data()), size);
            for (const auto& r : results) {
                auto expected = Contents().find(r.first);
                if (r.second.opened && expected != Contents().end()) {
                    EXPECT_EQ(expected->second, r.second.bytes) << size << " " << r.first;
                }
            }
        }
    }
}

// Field offsets of a raw unkeyed image: the header's, then each file entry's and directory's.
struct Field {
    size_t at;
    int width;
    std::string name;
};

std::vector<Field> FieldsOf(const std::string& image) {
    std::vector<Field> fields = {{4, 4, "headSize"},
                                 {8, 8, "dataStart"},
                                 {16, 8, "headPosition"},
                                 {24, 8, "fileTableOffset"},
                                 {32, 8, "directoryTableOffset"},
                                 {40, 4, "codePage"},
                                 {44, 4, "flags"},
                                 {48, 1, "huffmanKb"}};
    auto u64 = [&](size_t at) {
        uint64_t v;
        std::memcpy(&v, image.data() + at, 8);
        return v;
    };
    const size_t head = size_t(u64(16));
    const size_t files = head + size_t(u64(24)), dirs = head + size_t(u64(32));
    // Each table ends where the other begins, or at the end of the image.
    const size_t filesEnd = dirs > files ? dirs : image.size();
    const size_t dirsEnd = files > dirs ? files : image.size();
    for (size_t e = files; e + 72 <= filesEnd; e += 72)
        for (size_t f : {0, 8, 40, 48, 56, 64})
            fields.push_back({e + f, 8, "entry@" + std::to_string(e) + "+" + std::to_string(f)});
    for (size_t d = dirs; d + 32 <= dirsEnd; d += 32)
        for (size_t f : {0, 8, 16, 24})
            fields.push_back({d + f, 8, "dir@" + std::to_string(d) + "+" + std::to_string(f)});
    return fields;
}

// Every field of the image set to each boundary value in turn.
void SweepFieldBoundaries(const std::string& image) {
    const uint64_t size = image.size();
    const uint64_t values[] = {0,
                               1,
                               size - 1,
                               size,
                               size + 1,
                               (uint64_t(1) << 31) - 1,
                               (uint64_t(1) << 32) - 1,
                               uint64_t(1) << 63,
                               ~uint64_t(0)};
    const std::vector<Field> fields = FieldsOf(image);
    ASSERT_GT(fields.size(), 8u + 6u * 5u);  // every record of the small tree was found
    for (const Field& f : fields) {
        for (uint64_t v : values) {
            std::string damaged = image;
            SetField(&damaged, f.at, f.width, v);
            ExpectCleanOutcome(damaged, f.name + "=" + std::to_string(v));
        }
    }
}

TEST(ArchiveMutation, EveryFieldAtItsBoundaries) {
    for (bool directoriesFirst : {false, true}) {
        SCOPED_TRACE(directoriesFirst ? "directories first" : "files first");
        SweepFieldBoundaries(SmallArchive(false, true, directoriesFirst));
    }
}

TEST(ArchiveMutation, EveryByteOfARawUnkeyedHeadFlipped) {
    const std::string image = SmallArchive(false, true);
    uint64_t headPosition;
    std::memcpy(&headPosition, image.data() + 16, 8);
    for (size_t at = size_t(headPosition); at < image.size(); ++at) {
        std::string damaged = image;
        damaged[at] = char(~damaged[at]);
        ExpectCleanOutcome(damaged, "byte " + std::to_string(at));
    }
}

}  // namespace
