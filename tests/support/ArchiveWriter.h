// A test-only writer of data archives, made from the format's description alone (it shares no
// code with the reader): directory trees, the LZ and Huffman encoders, keys and scrambling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The game's default key string: archives are scrambled with it.
constexpr char kArchiveWriterKeyString[] = "Halvenne";

enum class ArchiveCoding { kNone, kLz, kHuffman, kLzHuffman };

struct ArchiveOptions {
    bool keyed = true;              // scrambled with the key string
    bool rawHead = false;           // the head block stored uncoded
    uint32_t codePage = 65001;      // names are given as bytes in this code page
    uint8_t huffmanKb = 255;        // KiB coded at each end of a Huffman stream; 255 = whole
    bool directoriesFirst = false;  // the directory table before the file table in the head
    std::string keyString = kArchiveWriterKeyString;
};

class ArchiveWriter {
  public:
    explicit ArchiveWriter(ArchiveOptions options = {}) : options_(std::move(options)) {}

    // Adds a file under its path ('/' between the names, bytes in the code page); the
    // folders on the way are made as needed.
    void AddFile(const std::string& path, const std::string& bytes,
                 ArchiveCoding coding = ArchiveCoding::kNone);
    void AddDirectory(const std::string& path);
    // Adds a file whose stored bytes (before scrambling) and recorded sizes are taken as
    // given, however little they agree: for archives that declare more than they hold.
    // lzSize or huffmanSize all ones: that coding is not used.
    void AddStoredFile(const std::string& path, const std::string& stored, uint64_t dataSize,
                       uint64_t lzSize, uint64_t huffmanSize);
    // The whole archive file.
    std::string Build() const;

  private:
    struct Node {
        std::string name;
        bool directory = false;
        std::string bytes;
        ArchiveCoding coding = ArchiveCoding::kNone;
        bool storedAsGiven = false;  // bytes are the stored bytes; the sizes below are recorded
        uint64_t dataSize = 0, lzSize = 0, huffmanSize = 0;
        std::vector<size_t> children;  // indices into nodes_
        size_t parent = 0;
    };
    size_t Directory(const std::string& path);
    size_t Child(size_t directory, const std::string& name, bool isDirectory);

    ArchiveOptions options_;
    std::vector<Node> nodes_{Node{"", true, "", ArchiveCoding::kNone, false, 0, 0, 0, {}, 0}};
};

// Every file below `folder` (its relative path inside the archive), each coded alike.
std::string BuildArchiveFromFolder(const std::string& folder, ArchiveCoding coding,
                                   const ArchiveOptions& options = {});

// The encoders, for the tests of the decoders.
std::string EncodeLzForTest(const std::string& data);
std::string EncodeHuffmanForTest(const std::string& data);
// An LZ stream of `start` and then zero bytes up to `size` in all (below 4 GiB), the zeros at
// the coder's best: copies from one byte back of 8195 bytes each, four stored bytes apiece.
std::string EncodeLzZerosForTest(uint64_t size, const std::string& start = std::string());
// The key bytes for a key string, and the scrambling at a stream position.
std::string ArchiveWriterKey(const std::string& keyString);
void ScrambleForTest(std::string* bytes, uint64_t position, const std::string& key);

}  // namespace testsupport
