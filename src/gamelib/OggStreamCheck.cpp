// Reads every page of an Ogg file, follows each stream's headers as the Vorbis library would read
// them, and weighs what they ask for before the library sees them.
#include "gamelib/OggStreamCheck.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "gamelib/ByteOrder.h"
#include "gamelib/SoundSource.h"
#include "gamelib/System.h"

namespace gamelib {
namespace {

// The largest page: its fixed header, 255 lacing values and 255 segments of 255 bytes.
constexpr int64_t kPageHeaderBytes = 27;
constexpr int64_t kMaxPageBody = 255 * 255;
constexpr int64_t kMaxPageBytes = kPageHeaderBytes + 255 + kMaxPageBody;
// A packet that runs over pages begins on one page and ends on another, and fills every page
// between; so when no more pages than this in a row of one stream are filled by its packet, no
// packet a reader could gather is larger than kMaxOggPacketBytes. The count is a stream's own:
// the pages of the others, and the packets that end before, take nothing from it.
constexpr int kMostFilledPages = int(kMaxOggPacketBytes / kMaxPageBody) - 2;
// Bytes looked through for page beginnings at a time; a page found near the end of them is
// checked whole, so the buffer holds this and one largest page.
constexpr int64_t kSearchBytes = int64_t(1) << 20;

int ILog(uint64_t v) {
    int bits = 0;
    for (; v; v >>= 1) ++bits;
    return bits;
}

// The file read forward through a window that holds the bytes from a given offset on.
class Window {
  public:
    explicit Window(DataStream& stream) : stream_(stream), size_(stream.Size()) {}
    int64_t size() const { return size_; }
    // Makes the bytes [from, from + n) present, or as many of them as the file has; false when a
    // read failed or a quit signal arrived. Offsets only grow from call to call.
    bool Cover(int64_t from, int64_t n) {
        if (std::min(size_, from + n) <= at_ + int64_t(bytes_.size())) return true;
        // What lies before `from` is not wanted again; a search block more than asked is read,
        // so that the window moves on only once a block.
        const int64_t drop = std::min<int64_t>(from - at_, int64_t(bytes_.size()));
        bytes_.erase(bytes_.begin(), bytes_.begin() + drop);
        at_ += drop;
        const int64_t end = std::min(size_, from + n + kSearchBytes);
        if (stream_.Seek(at_ + int64_t(bytes_.size()), kSeekFromStart) != 0) return false;
        while (at_ + int64_t(bytes_.size()) < end) {
            if (QuitSignalArrived()) return false;
            const size_t have = bytes_.size();
            const size_t want = size_t(std::min<int64_t>(end - at_ - int64_t(have), kSearchBytes));
            bytes_.resize(have + want);
            const size_t got = stream_.Read(bytes_.data() + have, want);
            bytes_.resize(have + got);
            if (got == 0) return false;
        }
        return true;
    }
    const uint8_t* At(int64_t offset) const { return bytes_.data() + (offset - at_); }

  private:
    DataStream& stream_;
    const int64_t size_;
    int64_t at_ = 0;  // the file offset of bytes_[0]
    std::vector<uint8_t> bytes_;
};

// The largest v with v^dim <= entries: the count of quantised values a lattice codebook stores.
int64_t LatticeValues(int64_t entries, int64_t dim) {
    if (dim <= 0 || entries <= 0) return 0;
    if (dim == 1) return entries;
    const auto fits = [&](int64_t v) {
        if (v == 1) return true;
        int64_t acc = 1;
        for (int64_t i = 0; i < dim; ++i) {
            if (acc > entries / v) return false;
            acc *= v;
        }
        return acc <= entries;
    };
    int64_t v = std::max<int64_t>(1, int64_t(std::pow(double(entries), 1.0 / double(dim))));
    while (v > 1 && !fits(v)) --v;
    while (fits(v + 1)) ++v;
    return v;
}

// Walks the code tables at the start of a setup header, bit for bit as the decoder reads them,
// and adds up what the decoder would make of them. Only the tables are weighed: what follows
// them is small whatever it says.
bool CheckSetupHeader(const uint8_t* packet, long bytes, std::string* problem) {
    const auto damaged = [problem] {
        *problem = "its setup header is damaged";
        return false;
    };
    const auto tooLarge = [problem] {
        *problem = "its setup header asks for code tables too large to build";
        return false;
    };
    oggpack_buffer b;
    oggpack_readinit(&b, const_cast<unsigned char*>(packet), int(bytes));
    oggpack_adv(&b, 7 * 8);  // the packet type and "vorbis"
    const long books = oggpack_read(&b, 8) + 1;
    if (books <= 0) return damaged();
    int64_t entriesTotal = 0, valuesTotal = 0, quantTotal = 0;
    for (long book = 0; book < books; ++book) {
        if (oggpack_read(&b, 24) != 0x564342) return damaged();
        const long dim = oggpack_read(&b, 16);
        const long entries = oggpack_read(&b, 24);
        if (dim < 0 || entries < 0 || ILog(uint64_t(dim)) + ILog(uint64_t(entries)) > 24)
            return damaged();
        entriesTotal += entries;
        if (entriesTotal > kMaxCodebookEntries) return tooLarge();
        const long ordered = oggpack_read(&b, 1);
        if (ordered < 0) return damaged();
        if (ordered == 0) {
            const long sparse = oggpack_read(&b, 1);
            if (sparse < 0) return damaged();
            for (long i = 0; i < entries; ++i) {
                if (sparse && oggpack_read(&b, 1) == 0) continue;
                if (oggpack_read(&b, 5) < 0) return damaged();
            }
        } else {
            // Runs of entries of one code length each, the length one longer every run.
            long length = oggpack_read(&b, 5) + 1;
            for (long i = 0; i < entries; ++length) {
                const long run = oggpack_read(&b, ILog(uint64_t(entries - i)));
                if (run < 0 || length > 32 || run > entries - i) return damaged();
                i += run;
            }
        }
        const long lookup = oggpack_read(&b, 4);
        if (lookup == 1 || lookup == 2) {
            oggpack_adv(&b, 32);  // the least value
            oggpack_adv(&b, 32);  // the step between values
            const long valueBits = oggpack_read(&b, 4) + 1;
            if (oggpack_read(&b, 1) < 0 || valueBits <= 0) return damaged();
            const int64_t quantised =
                lookup == 1 ? LatticeValues(entries, dim) : int64_t(entries) * dim;
            valuesTotal += int64_t(entries) * dim;
            quantTotal += quantised;
            if (valuesTotal > kMaxCodebookValues || quantTotal > kMaxCodebookQuantValues)
                return tooLarge();
            if (oggpack_bits(&b) + quantised * valueBits > int64_t(bytes) * 8) return damaged();
            oggpack_adv(&b, int(quantised * valueBits));
        } else if (lookup != 0) {
            return damaged();
        }
        if (oggpack_bytes(&b) > bytes) return damaged();
    }
    return true;
}

// One stream's headers as the decoder gathers them: from its first page on, the pages of its own
// serial number.
struct HeaderReader {
    explicit HeaderReader(int serial) { ogg_stream_init(&stream, serial); }
    ~HeaderReader() { ogg_stream_clear(&stream); }
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    ogg_stream_state stream;
    int packets = 0;  // header packets taken
    bool vorbis = false;
    bool done = false;
};

class Checker {
  public:
    Checker(DataStream& stream, std::string* problem) : window_(stream), problem_(problem) {}

    bool Run() {
        const int64_t size = window_.size();
        if (size > kMaxOggFileBytes) return Refuse("it is larger than an Ogg file may be (64 MB)");
        // A legible file is checked once over; the rest is for page beginnings that turn out
        // not to be pages.
        const int64_t checkBudget = 2 * size + kMaxPageBytes;
        int64_t checked = 0;
        int64_t pos = 0;
        while (pos + kPageHeaderBytes <= size) {
            if (stray_ + std::max<int64_t>(0, pos - pagesEnd_) > kMaxOggStrayBytes) return Stray();
            if (!window_.Cover(pos, kSearchBytes + kMaxPageBytes)) return Stopped();
            const int64_t span = std::min(kSearchBytes, size - pos);
            const uint8_t* from = window_.At(pos);
            const void* hit = memmem(from, size_t(span), "OggS", 4);
            if (!hit) {
                pos += std::max<int64_t>(1, span - 3);
                continue;
            }
            const int64_t at = pos + (static_cast<const uint8_t*>(hit) - from);
            pos = at + 1;
            ogg_page page;
            int64_t length = 0;
            if (!PageAt(at, &page, &length)) continue;
            checked += length;
            if (checked > checkBudget) return Refuse("it holds too many false page beginnings");
            if (!Intact(page)) continue;
            // A page inside another one: a reader that jumps into the middle of the outer page
            // finds the inner one, one that reads on does not. The Vorbis file library is not
            // safe from what two such views of one file make of its state.
            if (at < pagesEnd_) return Refuse("it holds pages within pages");
            stray_ += at - pagesEnd_;
            pagesEnd_ = at + length;
            if (!Take(page)) return false;
        }
        stray_ += size - pagesEnd_;
        if (stray_ > kMaxOggStrayBytes) return Stray();
        for (const auto& reader : readers_)
            if (reader->vorbis) return Damaged();  // the file ends within its headers
        return true;
    }

  private:
    bool Stray() { return Refuse("it holds more bytes outside its pages than it may (64 KB)"); }
    bool Refuse(const char* why) {
        *problem_ = why;
        return false;
    }
    bool Stopped() {
        problem_->clear();
        if (!QuitSignalArrived()) *problem_ = "it could not be read";
        return false;
    }

    // The page that begins at `at` when the file holds all of it (its checksum unchecked).
    bool PageAt(int64_t at, ogg_page* page, int64_t* length) {
        const int64_t size = window_.size();
        if (at + kPageHeaderBytes > size) return false;
        const uint8_t* p = window_.At(at);
        const int segments = p[26];
        const int64_t headerBytes = kPageHeaderBytes + segments;
        if (at + headerBytes > size) return false;
        int64_t body = 0;
        for (int i = 0; i < segments; ++i) body += p[kPageHeaderBytes + i];
        if (at + headerBytes + body > size) return false;
        page->header = const_cast<unsigned char*>(p);
        page->header_len = long(headerBytes);
        page->body = const_cast<unsigned char*>(p) + headerBytes;
        page->body_len = long(body);
        *length = headerBytes + body;
        return true;
    }

    // Whether the page's checksum holds, as the Ogg library checks it before it takes a page.
    static bool Intact(const ogg_page& page) {
        unsigned char header[kPageHeaderBytes + 255];
        std::memcpy(header, page.header, size_t(page.header_len));
        ogg_page copy = page;
        copy.header = header;
        ogg_page_checksum_set(&copy);
        return std::memcmp(header + 22, page.header + 22, 4) == 0;
    }

    // A page the library could read: a new stream's first page starts a reader of its headers,
    // and every reader takes the pages of its stream.
    bool Take(ogg_page& page) {
        if (!InOrder(page)) return Refuse("its pages are out of order");
        if (!PacketFits(page))
            return Refuse("it holds a packet larger than a packet may be (1 MB)");
        if (ogg_page_bos(&page)) {
            if (++streams_ > kMaxOggStreams)
                return Refuse("it chains more streams than a sound may (16)");
            readers_.push_back(std::make_unique<HeaderReader>(ogg_page_serialno(&page)));
        }
        for (auto& reader : readers_) {
            if (reader->done || ogg_page_serialno(&page) != reader->stream.serialno) continue;
            headerBytes_ += page.body_len;
            if (headerBytes_ > kMaxOggHeaderBytes)
                return Refuse("its stream headers are larger than they may be (1 MB)");
            if (ogg_stream_pagein(&reader->stream, &page) != 0) continue;
            ogg_packet packet;
            int got;
            while (!reader->done && (got = ogg_stream_packetout(&reader->stream, &packet)) != 0) {
                if (got < 0) return Damaged();  // a gap in the headers
                if (!CheckHeader(*reader, packet)) return false;
            }
        }
        // A reader that has its headers lets go of what it gathered.
        readers_.erase(
            std::remove_if(readers_.begin(), readers_.end(),
                           [](const std::unique_ptr<HeaderReader>& r) { return r->done; }),
            readers_.end());
        return true;
    }

    // Whether the page comes where a well-made file has it. A stream's pages follow one another
    // in order, from its first page to its last, with its length never shrinking; the streams
    // that begin together make one link of a chain, and a link's streams end before the next
    // link begins. A seeking decoder takes the file by those rules, and a file that breaks them
    // has driven it out of its own bounds.
    bool InOrder(const ogg_page& page) {
        const uint32_t serial = uint32_t(ogg_page_serialno(&page));
        const long number = ogg_page_pageno(&page);
        const int64_t granule = ogg_page_granulepos(&page);
        if (ogg_page_bos(&page)) {
            // A first page after others begins the next link.
            if (!linkBeginning_) link_.clear();
            linkBeginning_ = true;
            if (number != 0 || link_.count(serial)) return false;
            link_[serial] = PageOrder{number, granule, false, 0};
            return true;
        }
        linkBeginning_ = false;
        const auto it = link_.find(serial);
        if (it == link_.end()) return false;
        PageOrder& order = it->second;
        // A damaged page that was dropped leaves a gap; nothing comes twice or goes back.
        if (order.ended || number <= order.number || (granule != -1 && granule < order.granule))
            return false;
        order.number = number;
        if (granule != -1) order.granule = granule;
        order.ended = ogg_page_eos(&page) != 0;
        return true;
    }

    // Whether the packet that runs on over this page still fits: a page on which some packet
    // ends starts the count again, one filled by the packet adds to it. A page that says it
    // begins afresh adds to it too, as the Ogg library goes on gathering over such a page.
    bool PacketFits(const ogg_page& page) {
        const int segments = page.header[26];
        int ends = 0;
        for (int i = 0; i < segments; ++i) ends += page.header[kPageHeaderBytes + i] < 255;
        int& filled = link_[uint32_t(ogg_page_serialno(&page))].filled;
        if (ends > 0)
            filled = 0;
        else if (segments > 0 && ++filled > kMostFilledPages)
            return false;
        return true;
    }

    bool CheckHeader(HeaderReader& reader, const ogg_packet& packet) {
        const int index = reader.packets++;
        if (reader.packets >= 3) reader.done = true;
        const uint8_t* p = packet.packet;
        const bool vorbis = packet.bytes >= 7 && std::memcmp(p + 1, "vorbis", 6) == 0;
        if (index == 0) {
            // A stream of another kind: the decoder passes it by.
            if (!vorbis || p[0] != 1) {
                reader.done = true;
                return true;
            }
            reader.vorbis = true;
            if (packet.bytes < 30 || LittleEndian32(p + 7) != 0) return Damaged();
            const int channels = p[11];
            const uint32_t rate = LittleEndian32(p + 12);
            if (channels < 1 || channels > kMaxSoundChannels || rate < uint32_t(kMinSoundRate) ||
                rate > uint32_t(kMaxSoundRate))
                return Refuse(
                    "it holds a stream of more channels or another rate than a "
                    "sound may have");
            // The short and long block sizes, powers of two from 64 to 8192, and the end mark.
            const int shortBlock = p[28] & 15, longBlock = p[28] >> 4;
            if (shortBlock < 6 || longBlock < shortBlock || longBlock > 13 || !(p[29] & 1))
                return Damaged();
            return true;
        }
        // The comment, then the setup.
        if (!vorbis || p[0] != (index == 1 ? 3 : 5)) return Damaged();
        return index == 1 || CheckSetupHeader(p, packet.bytes, problem_);
    }

    // A stream whose headers the decoder would not take: it would give the file up then, but
    // only after it had set up the streams before it, and not let go of all of them.
    bool Damaged() { return Refuse("its stream headers are damaged"); }

    Window window_;
    std::string* problem_;
    std::vector<std::unique_ptr<HeaderReader>> readers_;
    struct PageOrder {
        long number;      // the page's number in its stream
        int64_t granule;  // the highest granule position so far
        bool ended;
        int filled;  // pages in a row on which the stream's packet being read does not end
    };
    std::map<uint32_t, PageOrder> link_;  // the streams of the link being read, by serial
    bool linkBeginning_ = false;          // the last page began a stream
    int64_t pagesEnd_ = 0;                // where the last page found ends
    int64_t stray_ = 0;                   // bytes found outside pages
    int streams_ = 0;
    int64_t headerBytes_ = 0;
};

}  // namespace

bool CheckOggStream(DataStream& stream, std::string* problem) {
    std::string ignored;
    if (!problem) problem = &ignored;
    problem->clear();
    const bool ok = Checker(stream, problem).Run();
    if (stream.Seek(0, kSeekFromStart) != 0 && ok) {
        *problem = "it could not be read";
        return false;
    }
    return ok;
}

}  // namespace gamelib
