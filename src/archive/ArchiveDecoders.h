// The archive's two decoders, LZ and Huffman. Both check every length, distance and bit against
// their buffers and fail cleanly on a damaged stream.
#pragma once

#include <cstdint>

namespace halvenne::archive {

// An LZ stream: a 9-byte header (u32 decoded size, u32 stored size with the header, escape
// byte), then literals and escaped copies. Without a destination returns the decoded size
// from the header. With one, decodes into it and returns the decoded size; -1 when the stream
// is damaged, does not fit the destination or decodes to fewer bytes than it promised.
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
