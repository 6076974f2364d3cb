// Writes data archives for the tests: the layout, the per-file keys, the LZ coder (greedy, with
// hash chains) and the Huffman coder with the tree the format prescribes.
#include "support/ArchiveWriter.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace testsupport {
namespace {

// Marks an entry field as not applying: directories, and files that were not LZ- or Huffman-coded,
// keep all ones in their lzSize and huffmanSize fields.
constexpr uint64_t kAllOnes = ~uint64_t(0);

// Appends the low `bytes` bytes of value, least significant first; PutLe(out, 0x1234, 2) appends
// 0x34 then 0x12, and any higher bytes are dropped.
void PutLe(std::string* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(char((value >> (8 * i)) & 0xFF));
}

// Overwrites in place, so the string must already hold at + bytes bytes, as with the stored-size
// placeholder in Lz and the zero-filled file table in Build.
void SetLe(std::string* out, size_t at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) (*out)[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Bit-at-a-time CRC-32, the reflected 0xEDB88320 form.
uint32_t Crc(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only after shifting out a one bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// ---- Names ----------------------------------------------------------------------------------
bool DoubleByteLead(uint32_t codePage, unsigned char b) {
    // In code pages other than these four, no byte starts a pair, so every byte is upper-cased on
    // its own.
    if (codePage == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (codePage == 936 || codePage == 949 || codePage == 950) return b >= 0x81 && b <= 0xFE;
    return false;
}

// Upper-cases ASCII letters only and keeps the length unchanged, which NameRecord relies on to pad
// both copies to the same size.
std::string UpperName(uint32_t codePage, const std::string& name) {
    std::string up = name;
    if (codePage == 1200 || codePage == 1201) {
        // Code pages 1200 and 1201 take the name as two-byte units, low byte first for 1200 and
        // second for 1201; a letter changes only when its partner byte is zero, so "a\0" under
        // 1200 becomes "A\0". A final odd byte is left alone.
        for (size_t i = 0; i + 1 < up.size(); i += 2) {
            const size_t low = codePage == 1200 ? i : i + 1;
            // Since i is even, low ^ 1 is always the other byte of the same pair.
            if (up[low ^ 1] == 0 && up[low] >= 'a' && up[low] <= 'z') up[low] -= 32;
        }
        return up;
    }
    for (size_t i = 0; i < up.size(); ++i) {
        // Skipping the trail byte keeps a trail byte that happens to fall in 'a'..'z' from being
        // changed; a lead byte in the last position is checked alone.
        if (DoubleByteLead(codePage, up[i]) && i + 1 < up.size()) {
            ++i;  // the trail byte stays as it is
            continue;
        }
        if (up[i] >= 'a' && up[i] <= 'z') up[i] -= 32;
    }
    return up;
}

// units, parity, the upper-case name and the name as written, each padded to units * 4.
std::string NameRecord(uint32_t codePage, const std::string& name) {
    const std::string up = UpperName(codePage, name);
    // At least one zero byte always follows the name: 3 bytes give one unit (4 bytes), 4 bytes
    // give two units (8 bytes). The record is 4 + 8 * units bytes.
    const uint64_t units = (name.size() + 4) / 4;
    uint16_t parity = 0;
    // The parity is the sum of the upper-case bytes, wrapping at 16 bits.
    for (unsigned char b : up) parity = uint16_t(parity + b);
    std::string r;
    PutLe(&r, units, 2);
    PutLe(&r, parity, 2);
    r += up + std::string(units * 4 - up.size(), '\0');
    r += name + std::string(units * 4 - name.size(), '\0');
    return r;
}

// ---- LZ ---------------------------------------------------------------------------------------
constexpr size_t kMinMatch = 4;
// 8195: extra = length - 4 keeps its low five bits in the code byte and the rest in one follow
// byte, so extra tops out at 31 + 255 * 32.
constexpr size_t kMaxMatch = 4 + 31 + 255 * 32;
// Distances up to 2^20 give distance values below 2^24, which the widest form writes in three
// bytes.
constexpr size_t kWindow = size_t(1) << 20;
// At most this many earlier positions are compared per position, bounding the work on repetitive
// input.
constexpr int kChain = 24;

// Output: 4-byte original size, 4-byte size of the whole output, the escape byte, then literal
// bytes, the escape written twice for a literal escape, or the escape followed by a match code
// byte.
std::string Lz(const std::string& in) {
    // The rarest byte value escapes.
    std::array<size_t, 256> counts{};
    for (unsigned char b : in) ++counts[b];
    // min_element returns the first least count, so ties go to the lowest byte value.
    const unsigned char escape =
        (unsigned char)(std::min_element(counts.begin(), counts.end()) - counts.begin());

    std::string out;
    PutLe(&out, in.size(), 4);
    PutLe(&out, 0, 4);  // stored size, set at the end
    out.push_back(char(escape));

    // The map key is the exact four bytes at a position, so each chain through previous only holds
    // positions that start with the same four bytes, newest first.
    std::unordered_map<uint32_t, size_t> head;
    std::vector<size_t> previous(in.size(), SIZE_MAX);
    auto hashAt = [&](size_t i) {
        uint32_t h;
        std::memcpy(&h, in.data() + i, 4);
        return h;
    };
    auto insert = [&](size_t i) {
        // Positions with fewer than four bytes left are never entered, so the 4-byte memcpy in
        // hashAt stays inside the input.
        if (i + kMinMatch > in.size()) return;
        auto it = head.find(hashAt(i));
        previous[i] = it == head.end() ? SIZE_MAX : it->second;
        head[hashAt(i)] = i;
    };
    uint64_t lastDistance = 0;
    size_t i = 0;
    while (i < in.size()) {
        size_t bestLength = 0, bestDistance = 0;
        if (i + kMinMatch <= in.size()) {
            auto it = head.find(hashAt(i));
            size_t candidate = it == head.end() ? SIZE_MAX : it->second;
            // Candidates get older along the chain, so once one is past kWindow all the rest are
            // too.
            for (int tries = 0; candidate != SIZE_MAX && tries < kChain && i - candidate <= kWindow;
                 ++tries, candidate = previous[candidate]) {
                size_t n = 0;
                // The match may run past i into bytes it copies itself: nine 'a's become a literal
                // 'a' and a match of length 8 at distance 1.
                const size_t limit = std::min(kMaxMatch, in.size() - i);
                while (n < limit && in[candidate + n] == in[i + n]) ++n;
                // The strict comparison keeps the nearest candidate among equally long matches.
                if (n > bestLength) {
                    bestLength = n;
                    bestDistance = i - candidate;
                }
            }
        }
        if (bestLength >= kMinMatch) {
            const uint64_t extra = bestLength - 4;
            // Bits 3-7 take the low five bits of extra and bit 2 flags a follow byte; length 100
            // gives extra 96, code 4 and follow byte 3.
            uint32_t code = uint32_t((extra & 31) << 3) | (extra >= 32 ? 4u : 0u);
            // A repeat of the previous distance plus one needs no distance bytes.
            int kind = bestDistance == lastDistance + 1 ? 3 : 0;
            // A kind 3 code with all extra bits and the follow flag set would be 255, which the
            // shift past the escape below cannot hold, so such a match falls back to written
            // distance bytes.
            if (kind == 3 && (code | 3u) == 255u) kind = 0;
            const uint64_t value = bestDistance - 1;
            // The distance is stored minus one in kind + 1 bytes; distance 300 gives value 299,
            // kind 1, two bytes.
            if (kind != 3) kind = value < 0x100 ? 0 : value < 0x10000 ? 1 : 2;
            code |= uint32_t(kind);
            out.push_back(char(escape));
            // Codes at or above the escape move up by one so a code byte never equals the escape,
            // which keeps a match apart from an escaped literal.
            out.push_back(char(code < escape ? code : code + 1));
            if (extra >= 32) out.push_back(char(extra >> 5));
            if (kind != 3) PutLe(&out, value, kind + 1);
            lastDistance = bestDistance;
            // Every position the match covers goes into the chains, so later matches can start
            // inside it.
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            out.push_back(in[i]);
            if ((unsigned char)in[i] == escape) out.push_back(char(escape));
            insert(i);
            ++i;
        }
    }
    // The stored size includes the nine header bytes.
    SetLe(&out, 4, out.size(), 4);
    return out;
}

// ---- Huffman ----------------------------------------------------------------------------------
class MsbBits {
  public:
    // Writes count bits, most significant first, filling each byte from its top bit: Put(5, 3) on
    // an empty writer gives the byte 0xA0.
    void Put(uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() = char(bytes_.back() | (0x80 >> (used_ % 8)));
            ++used_;
        }
    }
    // Public so Huffman can read the bytes directly; an unfinished last byte is padded with zero
    // bits.
    std::string bytes_;

  private:
    uint64_t used_ = 0;
};

int BitLength(uint64_t v) {
    // Starting at 1 gives zero a one-bit width; 5 gives 3.
    int n = 1;
    while (n < 64 && (v >> n) != 0) ++n;
    return n;
}

// The smallest k with v < 2^(2k+2).
int WeightClass(uint64_t v) {
    // Weights fit 16 bits, so k is at most 7 and fits the 3-bit field Huffman writes; 5 gives k =
    // 1 and a 4-bit magnitude.
    int k = 0;
    while (v >= (uint64_t(1) << (2 * k + 2))) ++k;
    return k;
}

std::string Huffman(const std::string& in) {
    std::array<uint64_t, 256> counts{};
    for (unsigned char b : in) ++counts[b];
    const uint64_t most = *std::max_element(counts.begin(), counts.end());
    std::array<uint16_t, 256> weight{};
    for (int v = 0; v < 256; ++v) {
        uint64_t w = counts[v];
        // Counts are scaled to fit 16 bits only when the largest exceeds 0xFFFF, and a nonzero
        // count never scales to zero: with most = 131070, a count of 1 becomes 0 and is raised to
        // 1.
        if (most > 0xFFFF && w > 0) w = std::max<uint64_t>(1, w * 0xFFFF / most);
        weight[v] = uint16_t(w);
    }
    // Nodes 0..255 the byte values, then one new node per join; the lighter of two equal
    // weights is the one with the lower index.
    std::vector<uint64_t> w(weight.begin(), weight.end());
    // Zero-weight values join the tree too, so all 256 bytes get a code; 255 joins leave the root
    // at node 510.
    std::vector<int> parent(511, -1), side(511, 0);
    for (int node = 256; node < 511; ++node) {
        int a = -1, b = -1;
        for (int j = 0; j < node; ++j) {
            if (parent[j] != -1) continue;
            // Because j ascends and the comparisons are strict, a ends as the lightest free node
            // and b as the next; a takes bit 0 and b bit 1.
            if (a < 0 || w[j] < w[a]) {
                b = a;
                a = j;
            } else if (b < 0 || w[j] < w[b]) {
                b = j;
            }
        }
        w.push_back(w[a] + w[b]);
        parent[a] = parent[b] = node;
        side[a] = 0;
        side[b] = 1;
    }
    std::array<std::vector<int>, 256> code;
    for (int v = 0; v < 256; ++v) {
        // Bits are collected from leaf to root and reversed so each code starts at the root.
        for (int n = v; n != 510; n = parent[n]) code[v].push_back(side[n]);
        std::reverse(code[v].begin(), code[v].end());
    }
    std::string coded;
    uint64_t bits = 0;
    for (unsigned char b : in) {
        for (int bit : code[b]) {
            if (bits % 8 == 0) coded.push_back(0);
            // Coded bits fill each byte from its lowest bit, unlike the header's MsbBits.
            if (bit) coded.back() = char(coded.back() | (1 << (bits % 8)));
            ++bits;
        }
    }

    MsbBits header;
    const int sizeBits = BitLength(in.size());
    // Each size is preceded by its bit width minus one in six bits; 1000 input bytes write 9, then
    // 1000 in ten bits.
    header.Put(uint64_t(sizeBits - 1), 6);
    header.Put(in.size(), sizeBits);
    const int codedBits = BitLength(coded.size());
    header.Put(uint64_t(codedBits - 1), 6);
    header.Put(coded.size(), codedBits);
    for (int v = 0; v < 256; ++v) {
        // Weights are stored as differences from the previous value's weight, with a sign bit and
        // a 2k+2-bit magnitude, so a reader can rebuild the same weights and with them the same
        // tree.
        const int delta = v == 0 ? weight[0] : int(weight[v]) - int(weight[v - 1]);
        const uint64_t magnitude = uint64_t(delta < 0 ? -delta : delta);
        const int k = WeightClass(magnitude);
        header.Put(uint64_t(k), 3);
        header.Put(delta < 0 ? 1 : 0, 1);
        header.Put(magnitude, 2 * k + 2);
    }
    return header.bytes_ + coded;
}

// ---- Keys -----------------------------------------------------------------------------------
std::string Key(std::string s) {
    // Strings shorter than four bytes are extended with kArchiveWriterKeyString before hashing.
    if (s.size() < 4) s += kArchiveWriterKeyString;
    std::string even, odd;
    for (size_t i = 0; i < s.size(); ++i) (i % 2 ? odd : even).push_back(s[i]);
    const uint32_t a = Crc(even), b = Crc(odd);
    std::string key;
    // The key is seven bytes: the CRC of the even-indexed bytes, then the low three bytes of the
    // odd-indexed CRC.
    PutLe(&key, a, 4);
    PutLe(&key, b, 3);
    return key;
}

void Scramble(std::string* bytes, uint64_t position, const std::string& key) {
    // The key index depends on position + i, so a stretch scrambled at position p matches what
    // scrambling the whole stream from p would give.
    for (size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] ^= key[(position + i) % 7];
}

}  // namespace

std::string EncodeLzForTest(const std::string& data) {
    return Lz(data);
}
std::string EncodeHuffmanForTest(const std::string& data) {
    return Huffman(data);
}

// Builds an LZ stream of size bytes, the start bytes then zeros, without building the input. The
// escape is fixed, so start bytes equal to it are doubled.
std::string EncodeLzZerosForTest(uint64_t size, const std::string& start) {
    constexpr unsigned char kEscape = 0xFF;
    std::string out;
    PutLe(&out, size, 4);
    PutLe(&out, 0, 4);  // stored size, set at the end
    out.push_back(char(kEscape));
    for (unsigned char b : start) {
        out.push_back(char(b));
        if (b == kEscape) out.push_back(char(kEscape));
    }
    uint64_t left = size - std::min<uint64_t>(size, start.size());
    if (left > 0) {
        // Needed even when start ends in another byte, since every copy below is at distance 1.
        out.push_back('\0');  // what the copies repeat
        --left;
    }
    // Size 10 with an empty start gives a literal zero, then one copy with extra 5 (code 0x28,
    // distance byte 0), leaving nothing; fewer than four bytes left are written as literals.
    while (left >= kMinMatch) {
        const uint64_t extra = std::min<uint64_t>(left, kMaxMatch) - kMinMatch;
        // A one-byte distance value of 0, so distance 1; the code stays below the escape.
        out.push_back(char(kEscape));
        out.push_back(char(((extra & 31) << 3) | (extra >= 32 ? 4u : 0u)));
        if (extra >= 32) out.push_back(char(extra >> 5));
        out.push_back('\0');
        left -= extra + kMinMatch;
    }
    out.append(size_t(left), '\0');
    SetLe(&out, 4, out.size(), 4);
    return out;
}

std::string ArchiveWriterKey(const std::string& keyString) {
    return Key(keyString);
}
void ScrambleForTest(std::string* bytes, uint64_t position, const std::string& key) {
    Scramble(bytes, position, key);
}

// Returns an existing child with the same name and kind, so adding a path twice reuses its nodes
// and AddFile replaces a file's bytes; a file and a directory of the same name are separate nodes.
size_t ArchiveWriter::Child(size_t directory, const std::string& name, bool isDirectory) {
    for (size_t c : nodes_[directory].children)
        if (nodes_[c].name == name && nodes_[c].directory == isDirectory) return c;
    Node n;
    n.name = name;
    n.directory = isDirectory;
    n.parent = directory;
    nodes_.push_back(n);
    nodes_[directory].children.push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
}

// Empty parts are skipped, so leading, trailing or doubled slashes change nothing and an empty
// path gives node 0, which Build treats as the root.
size_t ArchiveWriter::Directory(const std::string& path) {
    size_t d = 0;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (!part.empty()) d = Child(d, part, true);
    return d;
}

void ArchiveWriter::AddDirectory(const std::string& path) {
    Directory(path);
}

void ArchiveWriter::AddStoredFile(const std::string& path, const std::string& stored,
                                  uint64_t dataSize, uint64_t lzSize, uint64_t huffmanSize) {
    const size_t slash = path.rfind('/');
    const size_t d = slash == std::string::npos ? 0 : Directory(path.substr(0, slash));
    const size_t f = Child(d, slash == std::string::npos ? path : path.substr(slash + 1), false);
    // Taken only after Child returns, because push_back inside Child can move the nodes.
    Node& node = nodes_[f];
    node.bytes = stored;
    node.storedAsGiven = true;
    // Build writes these sizes into the entry as given and scrambles from dataSize, coding
    // nothing.
    node.dataSize = dataSize;
    node.lzSize = lzSize;
    node.huffmanSize = huffmanSize;
}

void ArchiveWriter::AddFile(const std::string& path, const std::string& bytes,
                            ArchiveCoding coding) {
    const size_t slash = path.rfind('/');
    const size_t d = slash == std::string::npos ? 0 : Directory(path.substr(0, slash));
    const size_t f = Child(d, slash == std::string::npos ? path : path.substr(slash + 1), false);
    nodes_[f].bytes = bytes;
    nodes_[f].coding = coding;
}

std::string ArchiveWriter::Build() const {
    const uint32_t cp = options_.codePage;
    const std::string archiveKey = Key(options_.keyString);

    // Directories in breadth-first order; each one's entries follow one another in the
    // file table, after the root's own entry.
    std::vector<size_t> dirs{0};
    // Indexes instead of iterators, because dirs grows while it is walked.
    for (size_t i = 0; i < dirs.size(); ++i)
        for (size_t c : nodes_[dirs[i]].children)
            if (nodes_[c].directory) dirs.push_back(c);
    std::vector<uint64_t> dirOffset(nodes_.size()), entryOffset(nodes_.size()),
        nameOffset(nodes_.size()), firstChild(nodes_.size());
    std::string names;
    // Every node, the root included, gets a name record, in node order.
    for (size_t n = 0; n < nodes_.size(); ++n) {
        nameOffset[n] = names.size();
        names += NameRecord(cp, nodes_[n].name);
    }
    // Each directory record holds four 8-byte fields (see the loop at the end), so 32 bytes.
    for (size_t i = 0; i < dirs.size(); ++i) dirOffset[dirs[i]] = i * 32;
    // Each entry is 72 bytes. Every node other than the root is the child of exactly one
    // directory, so every node gets an entry and nextEntry ends at 72 times the node count.
    uint64_t nextEntry = 72;  // the root's own entry is the first
    entryOffset[0] = 0;
    for (size_t d : dirs) {
        firstChild[d] = nextEntry;
        for (size_t c : nodes_[d].children) {
            entryOffset[c] = nextEntry;
            nextEntry += 72;
        }
    }

    // The stored data of every file, scrambled with its own key from its data size on.
    std::string data;
    std::vector<uint64_t> dataOffset(nodes_.size()), lzSize(nodes_.size(), kAllOnes),
        huffmanSize(nodes_.size(), kAllOnes);
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const Node& node = nodes_[n];
        if (node.directory) continue;
        std::string stored = node.bytes;
        const uint64_t dataSize = node.storedAsGiven ? node.dataSize : node.bytes.size();
        if (node.storedAsGiven) {
            lzSize[n] = node.lzSize;
            huffmanSize[n] = node.huffmanSize;
        } else if (node.coding == ArchiveCoding::kLz || node.coding == ArchiveCoding::kLzHuffman) {
            stored = Lz(stored);
            lzSize[n] = stored.size();
        }
        if (!node.storedAsGiven &&
            (node.coding == ArchiveCoding::kHuffman || node.coding == ArchiveCoding::kLzHuffman)) {
            // With huffmanKb 1 and 5000 stored bytes, the first and last 1024 bytes are coded
            // together and the middle 2952 follow uncoded; huffmanSize counts only the coded part.
            // 255 codes everything.
            const uint64_t end = uint64_t(options_.huffmanKb) * 1024;
            if (options_.huffmanKb != 255 && stored.size() > 2 * end) {
                const std::string ends = stored.substr(0, end) + stored.substr(stored.size() - end);
                const std::string coded = Huffman(ends);
                huffmanSize[n] = coded.size();
                stored = coded + stored.substr(end, stored.size() - 2 * end);
            } else {
                stored = Huffman(stored);
                huffmanSize[n] = stored.size();
            }
        }
        if (options_.keyed) {
            // The key string is the archive key string, the file's upper-case name, then each
            // enclosing directory's upper-case name up to, but not including, the root.
            std::string keyString = options_.keyString + UpperName(cp, node.name);
            for (size_t d = node.parent; d != 0; d = nodes_[d].parent)
                keyString += UpperName(cp, nodes_[d].name);
            Scramble(&stored, dataSize, Key(keyString));
        }
        dataOffset[n] = data.size();
        data += stored;
    }

    // Zero-filled, so the bytes at offsets 16-39 of each entry stay zero.
    std::string files(nextEntry, '\0');
    auto writeEntry = [&](size_t n) {
        const size_t at = entryOffset[n];
        const Node& node = nodes_[n];
        SetLe(&files, at, nameOffset[n], 8);
        // The field at +8 tells directories from files, and +40 then points into the directory
        // table or the data.
        SetLe(&files, at + 8, node.directory ? 0x10 : 0x20, 8);
        SetLe(&files, at + 40, node.directory ? dirOffset[n] : dataOffset[n], 8);
        SetLe(&files, at + 48,
              node.directory       ? 0
              : node.storedAsGiven ? node.dataSize
                                   : node.bytes.size(),
              8);
        SetLe(&files, at + 56, lzSize[n], 8);
        SetLe(&files, at + 64, huffmanSize[n], 8);
    };
    for (size_t n = 0; n < nodes_.size(); ++n) writeEntry(n);
    std::string directories;
    for (size_t d : dirs) {
        PutLe(&directories, entryOffset[d], 8);
        // A directory's parent is given as the parent's directory-record offset; the root has none
        // and gets all ones.
        PutLe(&directories, d == 0 ? kAllOnes : dirOffset[nodes_[d].parent], 8);
        PutLe(&directories, nodes_[d].children.size(), 8);
        PutLe(&directories, firstChild[d], 8);
    }

    const std::string tables =
        options_.directoriesFirst ? directories + files : files + directories;
    // Both offsets are within the uncoded head, after the name records.
    const uint64_t filesAt = names.size() + (options_.directoriesFirst ? directories.size() : 0);
    const uint64_t directoriesAt = names.size() + (options_.directoriesFirst ? 0 : files.size());
    std::string head = names + tables;
    // Taken before coding, so the archive header gives the uncoded head size.
    const uint64_t headSize = head.size();
    // The head is LZ-coded and then Huffman-coded, and after that scrambled from position 0 with
    // the archive key.
    if (!options_.rawHead) head = Huffman(Lz(head));
    if (options_.keyed) Scramble(&head, 0, archiveKey);

    // The header fields add up to 64 bytes, which is why the data starts at offset 64.
    std::string out;
    PutLe(&out, 0x5844, 2);
    PutLe(&out, 8, 2);
    PutLe(&out, headSize, 4);
    PutLe(&out, 64, 8);                // data start
    PutLe(&out, 64 + data.size(), 8);  // head position
    PutLe(&out, filesAt, 8);
    PutLe(&out, directoriesAt, 8);
    PutLe(&out, cp, 4);
    // Bit 0 is set when the archive is not keyed; bit 1 is set when the head is raw.
    PutLe(&out, (options_.keyed ? 0 : 1) | (options_.rawHead ? 2 : 0), 4);
    out.push_back(char(options_.huffmanKb));
    out += std::string(15, '\0');
    return out + data + head;
}

// Walks the folder depth-first through a stack of relative paths and throws when a directory
// cannot be opened.
std::string BuildArchiveFromFolder(const std::string& folder, ArchiveCoding coding,
                                   const ArchiveOptions& options) {
    ArchiveWriter writer(options);
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        const std::string rel = pending.back();
        pending.pop_back();
        DIR* dir = opendir((folder + "/" + rel).c_str());
        if (!dir) throw std::runtime_error("cannot list " + folder + "/" + rel);
        std::vector<std::string> names;
        while (dirent* e = readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        closedir(dir);
        // Sorting makes the child order, and with it the table layout, independent of readdir
        // order.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = rel.empty() ? name : rel + "/" + name;
            struct stat st {};
            // Entries whose stat fails are skipped, and stat follows symbolic links.
            if (stat((folder + "/" + path).c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                writer.AddDirectory(path);
                pending.push_back(path);
            } else {
                std::ifstream in(folder + "/" + path, std::ios::binary);
                std::stringstream bytes;
                bytes << in.rdbuf();
                writer.AddFile(path, bytes.str(), coding);
            }
        }
    }
    return writer.Build();
}

}  // namespace testsupport
