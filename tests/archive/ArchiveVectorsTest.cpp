// The archive's building blocks checked against hand-made vectors that owe nothing to the writer
// or the reader: CRC-32, key derivation, scrambling, LZ codes, Huffman headers, code pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ArchiveCodePage.h"
#include "archive/ArchiveDecoders.h"
#include "archive/ArchiveKey.h"
#include "support/ArchiveWriter.h"

namespace {

using namespace halvenne::archive;

std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : text)
        if (isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(ArchiveKey, Crc32OfTheCheckString) {
    EXPECT_EQ(0xCBF43926u, Crc32("123456789", 9));
    EXPECT_EQ(0u, Crc32("", 0));
}

TEST(ArchiveKey, DerivedKeys) {
    auto bytes = [](const ArchiveKey& k) { return std::vector<uint8_t>(k.begin(), k.end()); };
    EXPECT_EQ(Hex("fb 78 84 e9 9b be cd"), bytes(DeriveArchiveKey("abcd")));
    EXPECT_EQ(Hex("1a 51 13 23 23 a6 7b"), bytes(DeriveArchiveKey("abcdefgh")));
    // Shorter than four bytes: the default key string is appended first.
    const std::string fallback = DefaultArchiveKeyString;
    EXPECT_EQ(8u, fallback.size());
    EXPECT_EQ(DeriveArchiveKey(fallback), DeriveArchiveKey(""));
    EXPECT_EQ(DeriveArchiveKey("abc" + fallback), DeriveArchiveKey("abc"));
    // The writer keeps the same default beside it.
    EXPECT_EQ(fallback, testsupport::kArchiveWriterKeyString);
}

TEST(ArchiveKey, ScramblingStartsAtTheStreamPositionAndUndoesItself) {
    const ArchiveKey key = {1, 2, 4, 8, 16, 32, 64};
    for (uint64_t position : {0ull, 3ull, 7ull, 1000000007ull}) {
        for (size_t size : {0u, 1u, 6u, 7u, 8u, 22u}) {
            std::vector<uint8_t> buffer(size, 0);
            ApplyArchiveKey(buffer.data(), size, position, key);
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(key[(position + i) % 7], buffer[i]) << position << " " << i;
            ApplyArchiveKey(buffer.data(), size, position, key);
            EXPECT_EQ(std::vector<uint8_t>(size, 0), buffer);
        }
    }
}

TEST(ArchiveLz, HandMadeStreams) {
    const struct {
        const char* stream;
        std::string decoded;
    } cases[] = {
        // A one-byte distance 2 (so 3) with length 9 over "abc".
        {"0c000000 0f000000 ff  61 62 63 ff 28 02", "abcabcabcabc"},
        // Distance kind 3 first: the kept value 0 gives distance 1.
        {"05000000 0c000000 ff  61 ff 03", "aaaaa"},
        // A long length: 96 from the extra byte, + 4.
        {"65000000 0e000000 ff  61 ff 04 03 00", std::string(101, 'a')},
        // The escape twice is the escape byte itself.
        {"01000000 0b000000 61  61 61", "a"},
        // Kind 3 keeps the previous distance (2) and adds one, as the format is written: the
        // second copy reaches 3 back, not 2 ("abca", not "bcbc").
        {"0b000000 11000000 ff  61 62 ff 00 01 63 ff 03",
         "abababc"
         "abca"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> src = Hex(c.stream);
        EXPECT_EQ(int64_t(c.decoded.size()), DecodeLz(src.data(), src.size(), nullptr, 0));
        std::vector<uint8_t> out(c.decoded.size());
        ASSERT_EQ(int64_t(c.decoded.size()),
                  DecodeLz(src.data(), src.size(), out.data(), out.size()))
            << c.stream;
        EXPECT_EQ(c.decoded, Text(out)) << c.stream;
    }
}

TEST(ArchiveLz, DamagedStreamsFailCleanly) {
    const char* damaged[] = {
        "0c000000 0f000000",                     // short header
        "0c000000 0f000000 ff  61 62 63 ff 28",  // stored size beyond the source
        "05000000 0b000000 ff  61 ff",           // an escape at the very end
        "05000000 0c000000 ff  ff 03 61",        // a copy before any output
        "08000000 0d000000 ff  61 ff 20 00",     // distance 1, length 8: past the decoded size
        "06000000 0c000000 ff  61 ff 03",        // one byte short of the promised size
        "00000000 0a000000 ff  61",              // a literal beyond a decoded size of 0
        "05000000 0e000000 ff  61 ff 02 ff ff",  // a three-byte distance cut short
        "05000000 08000000 ff",                  // stored size below the header
    };
    for (const char* stream : damaged) {
        const std::vector<uint8_t> src = Hex(stream);
        std::vector<uint8_t> out(64);
        EXPECT_EQ(-1, DecodeLz(src.data(), src.size(), out.data(), out.size())) << stream;
    }
    // A destination smaller than the decoded size is refused before anything is written.
    const std::vector<uint8_t> src = Hex("0c000000 0f000000 ff  61 62 63 ff 28 02");
    std::vector<uint8_t> small(11, 0x5a);
    EXPECT_EQ(-1, DecodeLz(src.data(), src.size(), small.data(), small.size()));
    EXPECT_EQ(std::vector<uint8_t>(11, 0x5a), small);
}

TEST(ArchiveHuffman, HeaderBitsAreReadMostSignificantFirst) {
    const std::vector<uint8_t> bytes = Hex("b4 0f");
    BitReaderMsbFirst bits(bytes.data(), bytes.size());
    EXPECT_EQ(0x5u, bits.ReadBitsMsbFirst(3));   // 101
    EXPECT_EQ(0xA0u, bits.ReadBitsMsbFirst(8));  // 1010 0000
    EXPECT_EQ(0x0Fu, bits.ReadBitsMsbFirst(5));  // 01111
    EXPECT_FALSE(bits.overrun());
    bits.ReadBitsMsbFirst(1);
    EXPECT_TRUE(bits.overrun());
}

// With every weight 0, ties decide the whole tree: the lower index counts as lighter, so
// nodes pair up in index order and the tree is balanced, each byte's code being its eight bits
// from the most significant down (child 0 the lower half). Coded bits fill each byte from its
// least significant bit, so 'a' (0110 0001) is stored as 1000 0110.
TEST(ArchiveHuffman, EqualWeightsMakeTheLowerIndexLighter) {
    // Size 2 in 1 + 1 bits, coded size 2 likewise, then 256 weights of six zero bits.
    std::vector<uint8_t> stream = Hex("06 06");
    stream.resize(194, 0);
    stream.push_back(0x86);  // 'a'
    stream.push_back(0x46);  // 'b'
    ASSERT_EQ(2, DecodeHuffman(stream.data(), stream.size(), nullptr, 0));
    std::vector<uint8_t> out(2);
    ASSERT_EQ(2, DecodeHuffman(stream.data(), stream.size(), out.data(), out.size()));
    EXPECT_EQ("ab", Text(out));
}

TEST(ArchiveHuffman, WriterStreamsDecode) {
    for (const std::string& data : {std::string("ab"), std::string("abba"), std::string(300, 'x'),
                                    std::string("\x00\x01\x02\x03\xff", 5), std::string()}) {
        const std::string coded = testsupport::EncodeHuffmanForTest(data);
        const auto* src = reinterpret_cast<const uint8_t*>(coded.data());
        ASSERT_EQ(int64_t(data.size()), DecodeHuffman(src, coded.size(), nullptr, 0));
        std::vector<uint8_t> out(data.size() + 1);
        ASSERT_EQ(int64_t(data.size()), DecodeHuffman(src, coded.size(), out.data(), out.size()));
        out.resize(data.size());
        EXPECT_EQ(data, Text(out));
    }
}

TEST(ArchiveHuffman, CodesBeyondTheSourceFail) {
    const std::string data = "heart points and a date, and more heart points";
    std::string coded = testsupport::EncodeHuffmanForTest(data);
    std::vector<uint8_t> out(data.size());
    for (size_t cut = 0; cut < coded.size(); ++cut) {
        const auto* src = reinterpret_cast<const uint8_t*>(coded.data());
        ASSERT_EQ(-1, DecodeHuffman(src, cut, out.data(), out.size())) << cut;
    }
    // A destination smaller than the decoded size.
    const auto* src = reinterpret_cast<const uint8_t*>(coded.data());
    EXPECT_EQ(-1, DecodeHuffman(src, coded.size(), out.data(), out.size() - 1));
}

TEST(ArchiveCodePage, EveryCodePageMakesSearchNames) {
    const struct {
        uint32_t headerCodePage, inUse;
        std::string path;         // UTF-8
        std::string upperInPage;  // the first component's search name without padding
        bool convertible;
    } cases[] = {
        {65001, 65001, "img/bg.png", "IMG", true},
        {932, 932, "ソ\\x.png", "\x83\x5c", true},  // a 0x5C trail byte is no separator
        {932, 932, "ヂa/x",
         "\x83\x61"
         "A",
         true},                              // an a-z trail byte stays
        {32765, 932, "abc/x", "ABC", true},  // unknown pages are read as 932
        {936, 936, "中a/x",
         "\xd6\xd0"
         "A",
         true},
        {949, 949, "한a/x",
         "\xc7\xd1"
         "A",
         true},
        {950, 950, "中a/x",
         "\xa4\xa4"
         "A",
         true},
        {1252, 1252, "café/x", "CAF\xe9", true},
        {1200, 1200, "ab/x", std::string("A\0B\0", 4), true},
        {1201, 1201, "ab/x", std::string("\0A\0B", 4), true},
        {32764, 32764, "ab/x", "AB", true},
        {32766, 32766, "ab/x", "AB", true},
        {32767, 32767, "ab/x", "AB", true},
        {32767, 32767, "é/x", "", false},  // undescribed pages take ASCII only
        {1252, 1252, "ソ/x", "", false},   // no such character in the page
        {1200, 1200, "\U0001F600/x", std::string("\x3D\xD8\x00\xDE", 4), true},  // one pair
        // Bad UTF-8 names nothing in any page: it never reaches a lookup.
        {65001, 65001, "\xE0\x80\x80/x", "", false},
        {1200, 1200, "a\xC3/x", "", false},
        {932, 932, "\xED\xA0\x80/x", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " in " + std::to_string(c.headerCodePage));
        const uint32_t cp = CodePageInUse(c.headerCodePage);
        EXPECT_EQ(c.inUse, cp);
        std::string inPage;
        ASSERT_EQ(c.convertible, PathToCodePage(cp, c.path, &inPage));
        if (!c.convertible) continue;
        SearchName name;
        const auto* p = reinterpret_cast<const uint8_t*>(inPage.data());
        const int64_t length = MakeSearchName(cp, p, inPage.size(), &name);
        ASSERT_EQ(int64_t(c.upperInPage.size()), length);
        EXPECT_EQ((c.upperInPage.size() + 4) / 4, name.units);
        EXPECT_EQ(size_t(name.units) * 4, name.upper.size());
        EXPECT_EQ(c.upperInPage, std::string(name.upper.begin(), name.upper.begin() + length));
        for (size_t i = size_t(length); i < name.upper.size(); ++i) EXPECT_EQ(0, name.upper[i]);
        uint16_t parity = 0;
        for (unsigned char b : c.upperInPage) parity = uint16_t(parity + b);
        EXPECT_EQ(parity, name.parity);
        EXPECT_TRUE(IsSeparator(cp, p + length, inPage.size() - size_t(length)));
    }
}

TEST(ArchiveCodePage, ComponentsOverTheLimitAreRefusedNotCut) {
    SearchName name;
    const std::string fits(kMaxComponentBytes, 'a'), over(kMaxComponentBytes + 1, 'a');
    EXPECT_EQ(
        int64_t(fits.size()),
        MakeSearchName(65001, reinterpret_cast<const uint8_t*>(fits.data()), fits.size(), &name));
    EXPECT_EQ(-1, MakeSearchName(65001, reinterpret_cast<const uint8_t*>(over.data()), over.size(),
                                 &name));
}

}  // namespace
