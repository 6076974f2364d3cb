// LZ and Huffman decoding of archive streams, bounded by their buffers.
#include "archive/ArchiveDecoders.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "gamelib/System.h"

namespace halvenne::archive {
namespace {

// How much a decoder writes between two looks for a quit signal: a few milliseconds of work,
// so that a long decode never holds up the game's end. Smaller decodes never look.
constexpr uint64_t kQuitCheckBytes = uint64_t(1) << 20;

// Huffman tree: leaves 0..255 are the byte values, 256..510 the joined nodes, 510 the root.
constexpr int kLeaves = 256;
constexpr int kNodes = 511;
constexpr int kRoot = 510;
constexpr int kTableBits = 9;

struct HuffmanTree {
    uint64_t weight[kNodes];
    int parent[kNodes];
    int child[kNodes][2];
};

// Joins the two lightest parentless nodes 255 times; of equal weights the lower index counts as
// lighter. Taking the two smallest (weight, index) pairs from a heap picks exactly the nodes a
// scan in index order would, replacing only on a strictly lighter weight.
void BuildTree(const uint16_t* weights, HuffmanTree* t) {
    using Node = std::pair<uint64_t, int>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> free;
    for (int i = 0; i < kNodes; ++i) {
        t->weight[i] = i < kLeaves ? weights[i] : 0;
        t->parent[i] = -1;
        t->child[i][0] = t->child[i][1] = -1;
        if (i < kLeaves) free.push({t->weight[i], i});
    }
    for (int made = kLeaves; made < kNodes; ++made) {
        const int lightest = free.top().second;
        free.pop();
        const int second = free.top().second;
        free.pop();
        t->weight[made] = t->weight[lightest] + t->weight[second];
        t->child[made][0] = lightest;
        t->child[made][1] = second;
        t->parent[lightest] = t->parent[second] = made;
        free.push({t->weight[made], made});
    }
}

}  // namespace

uint64_t BitReaderMsbFirst::ReadBitsMsbFirst(int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t bit = 0;
        if (bit_ / 8 < length_)
            bit = (bytes_[bit_ / 8] >> (7 - bit_ % 8)) & 1;
        else
            overrun_ = true;
        value = (value << 1) | bit;
        ++bit_;
    }
    return value;
}

int64_t DecodeLz(const uint8_t* src, uint64_t srcLength, uint8_t* dst, uint64_t dstLength) {
    if (!src || srcLength < kLzHeaderSize) return -1;
    const uint64_t decodedSize = ReadU32(src);
    const uint64_t storedSize = ReadU32(src + 4);
    const uint8_t escape = src[8];
    if (storedSize < kLzHeaderSize || storedSize > srcLength ||
        decodedSize / kLzMostBytesPerCodedByte > storedSize - kLzHeaderSize)
        return -1;
    if (!dst) return int64_t(decodedSize);
    if (decodedSize > dstLength) return -1;

    const uint8_t* in = src + kLzHeaderSize;
    const uint64_t inLength = storedSize - kLzHeaderSize;
    uint64_t at = 0, out = 0;
    uint64_t last = 0;  // the distance value kept across codes
    uint64_t nextQuitCheck = kQuitCheckBytes;
    while (at < inLength) {
        if (out >= nextQuitCheck) {
            if (gamelib::QuitSignalArrived()) return -1;
            nextQuitCheck = out + kQuitCheckBytes;
        }
        const uint8_t c = in[at++];
        if (c != escape) {
            if (out >= decodedSize) return -1;
            dst[out++] = c;
            continue;
        }
        if (at >= inLength) return -1;
        const uint8_t d = in[at++];
        if (d == escape) {
            if (out >= decodedSize) return -1;
            dst[out++] = escape;
            continue;
        }
        const uint32_t code = d > escape ? d - 1u : d;
        uint64_t length = code >> 3;
        if (code & 4) {
            if (at >= inLength) return -1;
            length += uint64_t(in[at++]) << 5;
        }
        length += 4;
        const int distanceBytes = int(code & 3);
        if (distanceBytes < 3) {
            if (inLength - at < uint64_t(distanceBytes) + 1) return -1;
            uint64_t value = 0;
            for (int i = 0; i <= distanceBytes; ++i) value |= uint64_t(in[at++]) << (8 * i);
            last = value;
        }
        // Read literally: a kept value is the previous distance, so a repeat reaches one
        // byte further back each time.
        const uint64_t distance = last + 1;
        last = distance;
        if (distance > out || length > decodedSize - out) return -1;
        uint8_t* to = dst + out;
        const uint8_t* from = to - distance;
        // The copy may overlap what it writes, repeating the last `distance` bytes as a copy
        // byte by byte would. What is written repeats with that period, so each piece, taken
        // from the pattern's start, can be as long as all written since it.
        for (uint64_t done = 0, piece = distance; done < length; piece = done + distance) {
            const uint64_t n = std::min(piece, length - done);
            std::memcpy(to + done, from, size_t(n));
            done += n;
        }
        out += length;
    }
    return out == decodedSize ? int64_t(decodedSize) : -1;
}

int64_t DecodeHuffman(const uint8_t* src, uint64_t srcLength, uint8_t* dst, uint64_t dstLength) {
    if (!src) return -1;
    BitReaderMsbFirst header(src, srcLength);
    const int sizeBits = int(header.ReadBitsMsbFirst(6)) + 1;
    const uint64_t decodedSize = header.ReadBitsMsbFirst(sizeBits);
    const int codedBits = int(header.ReadBitsMsbFirst(6)) + 1;
    header.ReadBitsMsbFirst(codedBits);  // the coded size, not needed
    uint16_t weights[kLeaves];
    for (int i = 0; i < kLeaves; ++i) {
        const int k = int(header.ReadBitsMsbFirst(3));
        const bool minus = header.ReadBitsMsbFirst(1) != 0;
        const uint16_t v = uint16_t(header.ReadBitsMsbFirst(2 * k + 2));
        if (i == 0)
            weights[0] = v;  // the sign bit of the first weight means nothing
        else
            weights[i] = uint16_t(minus ? weights[i - 1] - v : weights[i - 1] + v);
    }
    // Every byte takes at least one bit, which bounds a damaged size before anything is made
    // for it.
    if (header.overrun() || decodedSize / 8 > srcLength - header.BytesUsed()) return -1;
    if (!dst) return int64_t(decodedSize);
    if (decodedSize > dstLength) return -1;
    if (decodedSize == 0) return 0;

    HuffmanTree tree;
    BuildTree(weights, &tree);
    // For each value of the next 9 bits: the node they lead to from the root and how many
    // of them that takes (fewer when a byte value is reached first).
    struct Step {
        int16_t node;
        uint8_t bits;
    } table[1 << kTableBits];
    for (int v = 0; v < (1 << kTableBits); ++v) {
        int node = kRoot, used = 0;
        while (node >= kLeaves && used < kTableBits) node = tree.child[node][(v >> used++) & 1];
        table[v] = {int16_t(node), uint8_t(used)};
    }

    const uint8_t* coded = src + header.BytesUsed();
    const uint64_t totalBits = (srcLength - header.BytesUsed()) * 8;
    uint64_t bit = 0;
    for (uint64_t out = 0; out < decodedSize; ++out) {
        if (out % kQuitCheckBytes == kQuitCheckBytes - 1 && gamelib::QuitSignalArrived()) return -1;
        int node = kRoot;
        if (totalBits - bit >= kTableBits + 7) {
            // Bits are taken from the least significant end of each byte.
            const uint64_t byte = bit / 8;
            const uint32_t window = uint32_t(coded[byte]) | (uint32_t(coded[byte + 1]) << 8);
            const Step& s = table[(window >> (bit % 8)) & ((1u << kTableBits) - 1)];
            node = s.node;
            bit += s.bits;
        }
        while (node >= kLeaves) {
            if (bit >= totalBits) return -1;
            node = tree.child[node][(coded[bit / 8] >> (bit % 8)) & 1];
            ++bit;
        }
        dst[out] = uint8_t(node);
    }
    return int64_t(decodedSize);
}

}  // namespace halvenne::archive
