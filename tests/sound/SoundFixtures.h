// Builds small WAV and Ogg Vorbis files in memory for the sound tests and the sound benchmark.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace soundfixtures {

namespace fixturedetail {

inline void Put32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(char((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string* s, uint16_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char(v >> 8));
}

}  // namespace fixturedetail

// Interleaved 16-bit frames of a sine tone (the same on every channel).
inline std::vector<int16_t> Tone(int64_t frames, int channels, int rate, double hz,
                                 double amplitude) {
    std::vector<int16_t> out(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate);
        for (int c = 0; c < channels; ++c) out[size_t(i * channels + c)] = int16_t(std::lround(v));
    }
    return out;
}

// A canonical PCM WAV file. With 8 bits the samples' high bytes are stored, unsigned.
inline std::string MakeWav(const std::vector<int16_t>& samples, int channels, int rate,
                           int bits = 16) {
    const uint32_t dataBytes = uint32_t(samples.size() * (bits / 8));
    std::string s = "RIFF";
    fixturedetail::Put32(&s, 36 + dataBytes);
    s += "WAVEfmt ";
    fixturedetail::Put32(&s, 16);
    fixturedetail::Put16(&s, 1);
    fixturedetail::Put16(&s, uint16_t(channels));
    fixturedetail::Put32(&s, uint32_t(rate));
    fixturedetail::Put32(&s, uint32_t(rate * channels * bits / 8));
    fixturedetail::Put16(&s, uint16_t(channels * bits / 8));
    fixturedetail::Put16(&s, uint16_t(bits));
    s += "data";
    fixturedetail::Put32(&s, dataBytes);
    for (int16_t v : samples) {
        if (bits == 8)
            s.push_back(char(uint8_t((v >> 8) + 128)));
        else
            fixturedetail::Put16(&s, uint16_t(v));
    }
    return s;
}

// An Ogg Vorbis file of the samples, encoded at the given VBR quality (-0.1..1), its pages laid
// out as oggenc lays them out; a comment, when given, is tagged COMMENT.
inline std::string MakeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                           float quality = 0.6f, int serial = 12345,
                           const std::string& comment = std::string()) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (!comment.empty()) vorbis_comment_add_tag(&vc, "COMMENT", comment.c_str());
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::string out;
    ogg_page og;
    auto writePage = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };
    {
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comment);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    }
    const size_t frames = samples.size() / size_t(channels);
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(4096, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// ---- Ogg files changed page by page ---------------------------------------------------

// The offsets and lengths of the pages of a well-formed Ogg file, in order.
inline std::vector<std::pair<size_t, size_t>> OggPages(const std::string& ogg) {
    std::vector<std::pair<size_t, size_t>> pages;
    for (size_t at = 0; at + 27 <= ogg.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(ogg.data() + at);
        size_t length = 27 + p[26];
        for (int i = 0; i < p[26]; ++i) length += p[27 + i];
        pages.push_back({at, length});
        at += length;
    }
    return pages;
}

// Sets the page's checksum anew after a change to it.
inline void Reseal(std::string* ogg, std::pair<size_t, size_t> page) {
    auto* p = reinterpret_cast<unsigned char*>(&(*ogg)[page.first]);
    ogg_page og;
    og.header = p;
    og.header_len = 27 + p[26];
    og.body = p + og.header_len;
    og.body_len = long(page.second) - og.header_len;
    ogg_page_checksum_set(&og);
}

// The file with every page under another serial number.
inline std::string WithSerial(std::string ogg, uint32_t serial) {
    for (const auto& page : OggPages(ogg)) {
        for (int i = 0; i < 4; ++i) ogg[page.first + 14 + i] = char((serial >> (8 * i)) & 0xFF);
        Reseal(&ogg, page);
    }
    return ogg;
}

// `count` copies of one stream chained one after another, each under a serial number of its
// own, as a tool that joins files makes them.
inline std::string Chain(const std::string& ogg, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += WithSerial(ogg, uint32_t(1000 + i));
    return out;
}

// The file with its last page's granule position, the length a player reads, set to any value.
inline std::string WithLastGranule(std::string ogg, int64_t granule) {
    const auto page = OggPages(ogg).back();
    for (int i = 0; i < 8; ++i)
        ogg[page.first + 6 + i] = char((uint64_t(granule) >> (8 * i)) & 0xFF);
    Reseal(&ogg, page);
    return ogg;
}

// An encoder's three headers (identification, comment, setup) for a stereo 44.1 kHz stream,
// for the fixtures that write packets of their own after them.
struct EncoderHeaders {
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    ogg_packet ident, comment, code;

    EncoderHeaders() {
        vorbis_info_init(&vi);
        if (vorbis_encode_init_vbr(&vi, 2, 44100, 0.5f) != 0) std::abort();
        vorbis_comment_init(&vc);
        vorbis_analysis_init(&vd, &vi);
        vorbis_analysis_headerout(&vd, &vc, &ident, &comment, &code);
    }
    ~EncoderHeaders() {
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    EncoderHeaders(const EncoderHeaders&) = delete;
    EncoderHeaders& operator=(const EncoderHeaders&) = delete;
};

// The packets as the pages of one stream: each group of packets flushed onto pages of its own.
inline std::string PagesOf(int serial,
                           std::initializer_list<std::initializer_list<const ogg_packet*>> groups) {
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::string out;
    ogg_page og;
    for (const auto& group : groups) {
        for (const ogg_packet* packet : group)
            ogg_stream_packetin(&os, const_cast<ogg_packet*>(packet));
        while (ogg_stream_flush(&os, &og) != 0) {
            out.append(reinterpret_cast<const char*>(og.header), size_t(og.header_len));
            out.append(reinterpret_cast<const char*>(og.body), size_t(og.body_len));
        }
    }
    ogg_stream_clear(&os);
    return out;
}

// An Ogg Vorbis file of headers only whose setup header, in a few kilobytes, asks the decoder
// for `books` code tables of 2^bits - 1 entries each: a byte of memory an entry, written one by
// one, before anything else of the header is read.
inline std::string CodebookBombOgg(int books, int bits) {
    const EncoderHeaders headers;
    oggpack_buffer b;
    oggpack_writeinit(&b);
    oggpack_write(&b, 5, 8);
    for (const char* c = "vorbis"; *c; ++c) oggpack_write(&b, static_cast<unsigned char>(*c), 8);
    oggpack_write(&b, unsigned(books - 1), 8);
    const unsigned long entries = (1ul << bits) - 1;
    for (int i = 0; i < books; ++i) {
        oggpack_write(&b, 0x564342, 24);  // a code table begins
        oggpack_write(&b, 1, 16);         // of one dimension
        oggpack_write(&b, entries, 24);
        oggpack_write(&b, 1, 1);                   // its code lengths given as runs
        oggpack_write(&b, unsigned(bits - 1), 5);  // the first run's length
        oggpack_write(&b, entries, bits);          // one run of all entries
        oggpack_write(&b, 0, 4);                   // no values
    }
    for (int i = 0; i < 16; ++i) oggpack_write(&b, 0, 32);
    ogg_packet setup = headers.code;
    setup.packet = oggpack_get_buffer(&b);
    setup.bytes = oggpack_bytes(&b);
    setup.e_o_s = 1;
    const std::string out = PagesOf(777, {{&headers.ident, &headers.comment, &setup}});
    oggpack_writeclear(&b);
    return out;
}

// An Ogg Vorbis file of an encoder's headers and one packet of `bytes` zero bytes, which runs
// over every page of the file.
inline std::string OnePacketOgg(size_t bytes) {
    const EncoderHeaders headers;
    const std::string zeros(bytes, '\0');
    ogg_packet packet = headers.code;
    packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(zeros.data()));
    packet.bytes = long(bytes);
    packet.b_o_s = 0;
    packet.e_o_s = 1;
    packet.granulepos = 44100;
    packet.packetno = 3;
    return PagesOf(778, {{&headers.ident, &headers.comment, &headers.code}, {&packet}});
}

// ---- WAV files larger than they are -----------------------------------------------------

// The header of a PCM WAV file whose data chunk claims `dataBytes`; the samples are for the
// caller to add, or to leave as a hole of silence (8-bit silence is 128, not 0).
inline std::string WavHeader(int channels, int rate, int bits, uint32_t dataBytes) {
    std::string s = MakeWav({}, channels, rate, bits);
    for (int i = 0; i < 4; ++i) s[40 + size_t(i)] = char((dataBytes >> (8 * i)) & 0xFF);
    return s;
}

}  // namespace soundfixtures
