// The archive's two decoders, LZ and Huffman. Both check every length, distance and bit against
// their buffers and fail cleanly on a damaged stream, or when a quit signal arrives during a
// long decode.
#pragma once

#include <cstdint>

namespace halvenne::archive {

// The most an LZ stream's codes give for each of their bytes: the longest copy, 8194 bytes, takes
// three (the escape, the code and a length byte, with the distance kept from the copy before).
constexpr uint64_t kLzMostBytesPerCodedByte = 2732;
constexpr uint64_t kLzHeaderSize = 9;

// The longest LZ stream of `decodedSize` bytes: every byte an escaped escape, two apiece.
inline uint64_t LongestLzStream(uint64_t decodedSize) {
    return decodedSize > (~uint64_t(0) - kLzHeaderSize) / 2 ? ~uint64_t(0)
                                                            : 2 * decodedSize + kLzHeaderSize;
}

// An LZ stream: a 9-byte header (u32 decoded size, u32 stored size with the header, escape
// byte), then literals and escaped copies. Without a destination returns the decoded size
// from the header; -1 when the stored size lies outside the source or the decoded size is
// more than the stored codes can give. With one, decodes into it and returns the decoded size;
// -1 when the stream is damaged, does not fit the destination or decodes to fewer bytes than
// it promised.
int64_t DecodeLz(const uint8_t* source, uint64_t sourceLength, uint8_t* destination,
                 uint64_t destinationLength);

// A Huffman stream: a bit header (decoded size, coded size, 256 byte weights), then the codes
// from the tree those weights build. Returns like DecodeLz; -1 when the header or the codes
// run past the source, or the decoded size is more than the coded bits could give.
int64_t DecodeHuffman(const uint8_t* source, uint64_t sourceLength, uint8_t* destination,
                      uint64_t destinationLength);

// Reads bits from the most significant bit of each byte; a value's first bit is its most
// significant. Reads past the end yield zeros and set `overrun`.
class BitReaderMsbFirst {
  public:
    BitReaderMsbFirst(const uint8_t* bytes, uint64_t length) : bytes_(bytes), length_(length) {}
    // count 1..64.
    uint64_t ReadBitsMsbFirst(int count);
    // Bytes touched so far, the partly read last one included.
    uint64_t BytesUsed() const { return (bit_ + 7) / 8; }
    bool overrun() const { return overrun_; }

  private:
    const uint8_t* bytes_;
    uint64_t length_;
    uint64_t bit_ = 0;
    bool overrun_ = false;
};

}  // namespace halvenne::archive
